#pragma once
// A list of equally sized pictures, shared by menus, tool bars and buttons that show them by
// index. The list holds one reference to each picture.
#include <vector>

#include "kit/component.h"

typedef struct _GdkPixbuf GdkPixbuf;

namespace tsq {

class TImageList : public TComponent {
public:
  explicit TImageList(TComponent* owner = nullptr);
  ~TImageList() override;

  int Width() const { return width_; }
  int Height() const { return height_; }
  // Set while the list is empty.
  void SetSize(int width, int height);
  int Count() const { return static_cast<int>(images_.size()); }
  // Adds a picture, scaled to the list's size when it has another; returns its index.
  int Add(GdkPixbuf* picture);
  // Adds a GTK stock icon at the list's size.
  int AddStock(const char* stockId);
  // The picture at index (the list keeps it); EOutOfRange for a bad index.
  GdkPixbuf* Picture(int index) const;
  void Clear();

private:
  int width_ = 16;
  int height_ = 16;
  std::vector<GdkPixbuf*> images_;
};

}  // namespace tsq
