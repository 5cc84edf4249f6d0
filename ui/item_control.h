#pragma once
// The node window of one item on the canvas: a small borderless form with the item's caption in
// a bar to drag it by and a close button, a 100 x 75 preview (the window is 100 pixels wide at
// the layout's font, and as much wider as a larger desktop font), and a line that describes the
// item's state. Clicking it makes its item the active one (the activate event); it has a context
// menu with the item commands; a 2D item's preview can be dragged onto another window to make
// the item a source of that window's item. While the item is recomputed the preview shows the
// loading animation. From the keyboard the window takes the focus (its caption bar turns dark):
// the arrow keys move the focus to the nearest window that way, Return or Space make its item
// the active one as a click does, and Shift+F10 or the Menu key open its context menu. Closing the window (its close event) deletes the item; a window also
// closes itself when its item is destroyed.
#include <cstdint>
#include <memory>

#include "items/item.h"
#include "items/item_consumer.h"
#include "kit/form.h"
#include "kit/rect.h"
#include "ui/load_anim_ticker.h"

namespace tsq {

class TCanvas;
class TLabel;
class TMenuItem;
class TPaintBox;
class TPanel;
class TPopupMenu;
class TSpeedButton;
class TItemControl;

// The class of a node window, as the main window's item table names it: its virtual constructor.
using TItemControlClass = TItemControl* (*)(TControl* owner, TItem* item);

class TItemControl : public TForm, private ILoadAnimView {
public:
  // What dragging a 2D item's preview carries: the item.
  class TItemDragObject : public TDragObjectEx {
  public:
    TItemDragObject(TControl* control, TItem* item) : TDragObjectEx(control), item_(item) {}
    TItem* Item() const { return item_; }

  private:
    TItem* item_;
  };

  explicit TItemControl(TComponent* owner) : TForm(owner) {}
  ~TItemControl() override;

  // The shown node window for `item`, a child of `owner` (the canvas), which owns it.
  static TItemControl* Create(TControl* owner, TItem* item);
  static void BuildLayout(TItemControl& form);

  // nullptr once the window has let its item go.
  TItem* Item() const { return item_; }
  void SetItem(TItem* item);

  // The item commands, also run by the main window's menus.
  void Rename();
  void LoadTexture();
  void SaveTexture();
  void UpdateTexture();

  // Caption bar, preview and info line.
  int GetControlHeight() const;

  // Where an item's position (its window's centre at the layout's font, as projects keep it)
  // lies on the canvas, and back: the canvas spreads by the ratio that the windows widen by, so
  // that windows that stood apart at the layout's font stand apart at a larger one.
  TPoint CanvasPointOf(const TItemPosition& position) const;
  TItemPosition ItemPositionAt(TPoint canvasPoint) const;

  bool Animating() const { return animating_; }
  const TRect& AnimRect() const { return animRect_; }
  // The one timer that drives the animation of every busy window (TLoadAnimTicker).
  TTimer* AnimationTimer() const { return &TLoadAnimTicker::Instance().Timer(); }
  TPoint DragStartPos() const { return dragStartPos_; }
  TPoint DragMousePos() const { return dragMousePos_; }
  // A drag by the caption bar is under way (the window is never a drag and drop source itself).
  bool Dragging() const { return dragging_; }
  bool Closing() const { return closing_; }

  // Runs after a rename changed the item's caption, which the project stores.
  void SetOnRename(TNotifyEvent handler) { onRename_ = std::move(handler); }

  // Handlers bound in the stored layout.
  void PreviewPBPaint(TComponent* sender);
  void PreviewPBMouseDown(TComponent* sender, TMouseButton button, TShiftState shift, int x, int y);
  void PreviewPBMouseUp(TComponent* sender, TMouseButton button, TShiftState shift, int x, int y);
  void PreviewPBStartDrag(TComponent* sender, std::unique_ptr<TDragObject>& dragObject);
  void PreviewPBDragOver(TComponent* sender, TDragObject* source, int x, int y, TDragState state, bool& accept);
  void PreviewPBDragDrop(TComponent* sender, TDragObject* source, int x, int y);
  void MainPMPopup(TComponent* sender);
  void RenameMIClick(TComponent* sender);
  void CloseSpdBtClick(TComponent* sender);
  void CaptionPanMouseDown(TComponent* sender, TMouseButton button, TShiftState shift, int x, int y);
  void CaptionPanMouseMove(TComponent* sender, TShiftState shift, int x, int y);
  void CaptionPanMouseUp(TComponent* sender, TMouseButton button, TShiftState shift, int x, int y);

protected:
  // Makes a window of class T for `item`: the stored layout, then Setup.
  template <class T>
  static T* CreateOf(TControl* owner, TItem* item) {
    auto* control = new T(owner);
    try {
      control->InitializeForm();
      static_cast<TItemControl*>(control)->Setup(owner, item);
    } catch (...) {
      control->BeforeDestruction();
      delete control;
      throw;
    }
    return control;
  }
  // The steps of creation after the stored layout: binding, placing and showing the window.
  virtual void Setup(TControl* owner, TItem* item);
  // Paints the item into the preview box when no animation runs.
  virtual void DrawPreview(TCanvas& canvas);
  // Called by the kit on every move or resize that the program or the layout makes.
  void BoundsChanged() override;
  void Resize() override;
  void DoClose(TCloseAction& action) override;

public:
  void KeyDown(uint32_t& key, TShiftState shift) override;
  void FocusChanged(bool focused) override;

protected:

private:
  void ItemStatusChanged(TItem* item, TItemStatus newStatus, TItemStatus oldStatus);
  void ItemSourcesChanged(TItem* item, int32_t index);
  bool LoadAnimInView() override;
  void RedrawLoadAnim() override;
  void SetAnimating(bool animating);
  // Shows the item's caption as the window's caption and in its caption bar, as much of it as
  // the bar can show; the item keeps it whole.
  void ShowCaption(const std::string& caption);
  void UpdateAnimRect();
  void ListenToSources(TItem* item, bool listen);
  // The canvas files the arrows of its windows by where they lie: it hears of every change of
  // this window's place, item or sources, each of which moves arrows from or to it.
  void TellCanvasOfArrows();
  void InvalidateParent();
  // Raises the window over the others and records that in its item, which a save keeps.
  void ComeToTop();
  // The nearest node window beside this one in the direction of an arrow key; nullptr for none.
  TItemControl* NeighbourTowards(int dx, int dy) const;
  void ShowContextMenu();
  // What a click on the preview does: the item becomes the active one, the window the focused.
  void ActivateByPointer();
  void ShowFocus(bool focused);
  // The dragged item, when it may become a source of this window's item.
  TItem2D* DroppableItem(TDragObject* source) const;
  TStatusChangedEvent StatusHandler() { return TStatusChangedEvent(this, &TItemControl::ItemStatusChanged); }
  TSourceChangedEvent SourcesHandler() { return TSourceChangedEvent(this, &TItemControl::ItemSourcesChanged); }

  TPanel* contentWrapper_ = nullptr;
  TPanel* captionPan_ = nullptr;
  TLabel* captionLab_ = nullptr;
  TSpeedButton* closeSpdBt_ = nullptr;
  TPaintBox* previewPB_ = nullptr;
  TPanel* infoPanel_ = nullptr;
  TPopupMenu* mainPM_ = nullptr;
  TMenuItem* loadTextureMI_ = nullptr;
  TMenuItem* saveTextureMI_ = nullptr;
  TMenuItem* updateTextureMI_ = nullptr;

  TItem* item_ = nullptr;
  bool animating_ = false;
  TRect animRect_;
  TPoint dragStartPos_;
  TPoint dragMousePos_;
  bool dragging_ = false;
  bool closing_ = false;
  // The desktop font's scale when the window was laid out.
  double placeScale_ = 1.0;
  TNotifyEvent onRename_;
};

}  // namespace tsq
