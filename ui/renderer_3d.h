#pragma once
// The 3D view of the preview window: a 3D preview item's lit mesh in a perspective projection,
// turned, moved and zoomed with the mouse. The view itself is the item's model matrix, so every
// item keeps its own view (also in the project file); only an invalidation (a double click)
// gives the item its default view again. The renderer owns the built-in meshes, read from the
// data archive at creation with the window's context current.
#include <array>
#include <memory>
#include <string>

#include "items/item_3d.h"
#include "ui/renderer.h"

namespace tsq {

class TresStaticMesh;

// The built-in mesh files by mesh type; none for mtCustom.
extern const std::array<const char*, kMeshTypeCount> MeshFiles;

class TRenderer3D : public TRenderer {
public:
  // Reads every built-in mesh that the data archive has; one that is missing leaves its slot
  // empty, one that is damaged raises the reader's error.
  explicit TRenderer3D(TControl* panel);
  ~TRenderer3D() override;

  // With an item, its default view.
  void UpdateView() override;
  // Left button alone moves, right alone turns, both zoom with the vertical move.
  void MouseMove(TPoint pos, TPoint delta, TMouseButtons buttons) override;
  // A notch of 120 away from the user zooms in by 1.12.
  void MouseWheel(float delta) override;
  // Draws nothing without an item. A step that raises leaves GL's state as the 2D view expects
  // it; a failure that repeats at every frame is logged once.
  void Render() override;

  // Keeps the item's own view.
  void SetItem(TItem3D* item);
  // Pans in the view plane by pixels, faster when zoomed in.
  void Move(float x, float y);
  // Turns the object in place by one degree per pixel about the axis (y, x, 0).
  void Rotate(float x, float y);
  // Scales the object in place by 1 - factor. Not limited: 1 or more collapses or mirrors it.
  void Zoom(float factor);

  TItem3D* Item() const { return item_; }
  const TMeshArray& Meshes() const { return meshPointers_; }

private:
  void LoadMeshes();
  void DrawItem();
  // The item's view changed: the project stores it, and the window draws again.
  void ViewChanged();

  TItem3D* item_ = nullptr;
  std::array<std::unique_ptr<TresStaticMesh>, kMeshTypeCount> meshes_;
  TMeshArray meshPointers_{};
  // The message of the last failure logged, so that a failure repeated at every frame is logged
  // only once; cleared by a frame that succeeds.
  std::string lastFailure_;
};

}  // namespace tsq
