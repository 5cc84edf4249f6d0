#pragma once
// A control: one GTK widget with a parent, bounds, visibility and the mouse and key events that
// the program handles. The widget (the handle) is made on first use, so a control can be set up
// completely, parent included, before anything exists on the X server.
#include <cstdint>
#include <vector>

#include "kit/color.h"
#include "kit/component.h"
#include "kit/control_events.h"
#include "kit/cursor.h"
#include "kit/drag_object.h"
#include "kit/control_font.h"

typedef struct _GtkWidget GtkWidget;
typedef struct _GdkEventButton GdkEventButton;
typedef struct _GdkEventMotion GdkEventMotion;
typedef struct _GdkEventScroll GdkEventScroll;
typedef struct _GdkEventKey GdkEventKey;
typedef struct _GdkEventCrossing GdkEventCrossing;
typedef struct _GdkEventExpose GdkEventExpose;
typedef struct _GdkRectangle GdkRectangle;
typedef struct _GdkDrawable GdkWindow;

namespace tsq {

class TPopupMenu;

// Aligned children fill the parent's client area from its edges inwards (top, bottom, left, right,
// then the client rest), in the order they were parented. Anchors keep the distance to the
// parent's client edges they name when the parent's client area changes size: left and right
// together stretch the control.
enum class TAlign { alNone, alTop, alBottom, alLeft, alRight, alClient };
enum class TAnchorKind { akLeft, akTop, akRight, akBottom };
using TAnchors = TEnumSet<TAnchorKind>;

class TControl : public TComponent {
public:
  explicit TControl(TComponent* owner = nullptr);
  ~TControl() override;

  // The widget; created (with the parent's, and placed into it) on first use.
  GtkWidget* Handle();
  bool HandleAllocated() const { return widget_ != nullptr; }
  void HandleNeeded();
  // Creates the widget and realises it, so that it has an X window even while hidden.
  void RealizeHandle();

  // The control that a widget belongs to: the nearest one among the widget and its ancestors.
  static TControl* ControlOfWidget(GtkWidget* widget);

  // A windowless control has no GDK window of its own: it draws into the window of its nearest
  // ancestor that has one, which hands it the pointer events of its area. Thousands of such
  // controls side by side cost GDK nothing, where every window of its own makes GDK recompute the
  // clip of all its siblings on each show, move or raise. The children of a windowless control
  // are windowless too. Set before the widget is made.
  void SetWindowless(bool windowless) { windowless_ = windowless; }
  bool Windowless() const;
  // The windowless control deepest under a point of window (in its coordinates), topmost first;
  // this control when none is there or window is not the one this control's children lie in.
  TControl* WindowlessControlAt(GdkWindow* window, int x, int y);
  // Puts the windowless controls raised since the last call above their siblings, in the order
  // they were raised; the main loop calls it before it lays out or draws again.
  static void ApplyPendingRaises();

  TControl* Parent() const { return parent_; }
  virtual void SetParent(TControl* parent);
  int ControlCount() const { return static_cast<int>(children_.size()); }
  TControl* Controls(int index) const;
  // The child's index among Controls, -1 when it is no child of this control.
  int IndexOfControl(const TControl& child) const;

  int Left() const { return left_; }
  int Top() const { return top_; }
  int Width() const { return width_; }
  int Height() const { return height_; }
  void SetTop(int top) { SetBounds(left_, top, width_, height_); }
  void SetWidth(int width) { SetBounds(left_, top_, width, height_); }
  void SetHeight(int height) { SetBounds(left_, top_, width_, height); }
  virtual void SetBounds(int left, int top, int width, int height);
  // The area that children and drawing use; the whole control unless a subclass has a frame.
  virtual int ClientWidth() const { return width_; }
  virtual int ClientHeight() const { return height_; }
  void SetClientHeight(int height) { SetHeight(height + height_ - ClientHeight()); }

  TAlign Align() const { return align_; }
  void SetAlign(TAlign align);
  TAnchors Anchors() const { return anchors_; }
  void SetAnchors(TAnchors anchors);
  // Space kept free around the control when its parent aligns it.
  int BorderSpacing() const { return borderSpacing_; }
  void SetBorderSpacing(int around);
  // A control with AutoSize fits its size to its children (see AdjustSize).
  bool AutoSize() const { return autoSize_; }
  void SetAutoSize(bool autoSize);
  // The size last set through SetBounds, before any alignment changed it: what the control
  // would like to be, which an auto-sized parent fits around.
  int PreferredWidth() const { return preferredWidth_; }
  int PreferredHeight() const { return preferredHeight_; }
  // The size GTK asks for the control when nothing fixes it: what its text, lines, font and
  // theme need, whatever bounds the program gave it.
  int NaturalWidth();
  int NaturalHeight();
  // Lays out the aligned and anchored children in the client area.
  void AlignControls();

  bool Visible() const { return visible_; }
  virtual void SetVisible(bool visible);
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  void SetCanFocus(bool canFocus);
  // Gives the control the keyboard focus of its window; a control made of several widgets
  // focuses the one that stands for its value.
  virtual void SetFocus();
  // Whether the control's own widget holds the keyboard focus of its window.
  bool Focused() const;
  TColor Color() const { return color_; }
  void SetColor(TColor color);
  // Asks for a repaint.
  void Invalidate();
  // Repaints the control's window at once instead of when the event loop next runs.
  void PaintNow();
  // Puts the control's window above its siblings' windows.
  void BringToFront();
  // The context menu that a right click on the control opens.
  TPopupMenu* PopupMenu() const { return popupMenu_; }
  void SetPopupMenu(TPopupMenu* menu);
  TCursor Cursor() const { return cursor_; }
  void SetCursor(TCursor cursor);
  TControlFont& Font() { return font_; }
  const TControlFont& Font() const { return font_; }
  // Sends the pointer's events to this control until released, wherever the pointer is.
  void SetMouseCapture(bool capture);
  bool MouseCapture() const { return captured_; }

  // Screen coordinates of a point of the client area and back.
  TPoint ClientToScreen(TPoint point);
  TPoint ScreenToClient(TPoint point);

  TDragMode DragMode() const { return dragMode_; }
  void SetDragMode(TDragMode mode) { dragMode_ = mode; }
  // Starts a drag from this control at once (immediate) or after the pointer moved a few pixels
  // with the left button held.
  void BeginDrag(bool immediate);
  bool Dragging() const;

  const TNotifyEvent& OnResize() const { return onResize_; }
  void SetOnResize(TNotifyEvent handler) { onResize_ = std::move(handler); }
  const TNotifyEvent& OnClick() const { return onClick_; }
  void SetOnClick(TNotifyEvent handler) { onClick_ = std::move(handler); }
  const TNotifyEvent& OnDblClick() const { return onDblClick_; }
  void SetOnDblClick(TNotifyEvent handler) { onDblClick_ = std::move(handler); }
  void SetOnMouseDown(TMouseEvent handler) { onMouseDown_ = std::move(handler); }
  void SetOnMouseUp(TMouseEvent handler) { onMouseUp_ = std::move(handler); }
  void SetOnMouseMove(TMouseMoveEvent handler) { onMouseMove_ = std::move(handler); }
  void SetOnMouseWheel(TMouseWheelEvent handler) { onMouseWheel_ = std::move(handler); }
  void SetOnKeyDown(TKeyEvent handler) { onKeyDown_ = std::move(handler); }
  const TKeyPressEvent& OnKeyPress() const { return onKeyPress_; }
  void SetOnKeyPress(TKeyPressEvent handler) { onKeyPress_ = std::move(handler); }
  void SetOnMouseEnter(TNotifyEvent handler) { onMouseEnter_ = std::move(handler); }
  void SetOnMouseLeave(TNotifyEvent handler) { onMouseLeave_ = std::move(handler); }
  const TStartDragEvent& OnStartDrag() const { return onStartDrag_; }
  void SetOnStartDrag(TStartDragEvent handler) { onStartDrag_ = std::move(handler); }
  const TDragOverEvent& OnDragOver() const { return onDragOver_; }
  void SetOnDragOver(TDragOverEvent handler) { onDragOver_ = std::move(handler); }
  const TDragDropEvent& OnDragDrop() const { return onDragDrop_; }
  void SetOnDragDrop(TDragDropEvent handler) { onDragDrop_ = std::move(handler); }
  const TEndDragEvent& OnEndDrag() const { return onEndDrag_; }
  void SetOnEndDrag(TEndDragEvent handler) { onEndDrag_ = std::move(handler); }

  // The input entry points. The widget's events arrive here; a control laid over another (the GL
  // surface over its owner's control) forwards its input by calling these on its target.
  virtual void MouseDown(TMouseButton button, TShiftState shift, int x, int y);
  virtual void MouseUp(TMouseButton button, TShiftState shift, int x, int y);
  virtual void MouseMove(TShiftState shift, int x, int y);
  // Returns whether the wheel was handled.
  virtual bool MouseWheel(TShiftState shift, int wheelDelta, TPoint mousePos);
  virtual void Click();
  virtual void DblClick();
  virtual void KeyDown(uint32_t& key, TShiftState shift);
  virtual void KeyPressed(char& key);
  virtual void MouseEnter();
  virtual void MouseLeave();
  // The control's own widget got or lost the keyboard focus of its window.
  virtual void FocusChanged(bool focused) {}
  // Drag and drop: the start of a drag from this control, the question whether this control
  // takes what is dragged over it, the drop, and the end of a drag from this control.
  virtual void DoStartDrag(std::unique_ptr<TDragObject>& dragObject);
  virtual void DragOver(TDragObject* source, int x, int y, TDragState state, bool& accept);
  virtual void DragDrop(TDragObject* source, int x, int y);
  virtual void DoEndDrag(TControl* target, int x, int y);

  // The widget's event callbacks; public only so that the C callbacks can reach them.
  bool HandleButtonEvent(GdkEventButton* event);
  bool HandleMotionEvent(GdkEventMotion* event);
  bool HandleScrollEvent(GdkEventScroll* event);
  bool HandleKeyEvent(GdkEventKey* event, bool requireFocus);
  void HandleSizeAllocate(const GdkRectangle& allocation);
  bool HandleCrossingEvent(GdkEventCrossing* event);
  bool HandleExposeEvent(GdkEventExpose* event);
  void HandleRealize();

protected:
  // Makes the control's widget. The default is a container with an X window of its own, which
  // places children at exact positions.
  virtual GtkWidget* CreateWidget();
  // The widget that children are put into (a GtkFixed) and whose X window gets the input: the
  // widget itself unless CreateWidget named another one with SetClientWidget.
  GtkWidget* ClientWidget() const { return client_; }
  void SetClientWidget(GtkWidget* client) { client_ = client; }
  // Connects the widget's signals; subclasses that add signals call this first.
  virtual void ConnectSignals();
  // Moves the widget to the stored bounds.
  virtual void ApplyBounds();
  // Called when the size changed (from the widget's allocation); runs OnResize.
  virtual void Resize();
  // Updates the stored size from an allocation; the form overrides it for the window's frame.
  void StoreAllocatedSize(int width, int height);
  // False while an allocation may be one that the control no longer wants (a window waiting for
  // the answer to its latest size request): such an allocation does not change the stored size.
  virtual bool AllocationSettled() const { return true; }
  void ConnectInputSignals(GtkWidget* widget);
  GtkWidget* Widget() const { return widget_; }
  // Called after the widget exists and the stored state has been applied to it.
  virtual void HandleCreated() {}
  // Destroys the widget (children keep theirs and are put into the next one); the next use of
  // the handle makes a new widget from the stored state.
  void DestroyHandle();
  // Whether an event of this GDK window is the control's own (not one of a child control's).
  virtual bool OwnsEventWindow(GdkWindow* window) const;
  // Paints the client area before GTK draws the widget's children and contents; the default
  // paints nothing.
  virtual void Paint(GdkEventExpose* event) {}
  // The widget that shows the control's text, for the font.
  virtual GtkWidget* TextWidget() const { return client_; }
  virtual void ApplyFont();
  // Fits the size to the children when AutoSize is on; the default keeps the size.
  virtual void AdjustSize() {}
  // Called after the stored bounds changed, by the program or by the parent's layout; controls
  // that keep companions beside them move those along.
  virtual void BoundsChanged() {}
  // Called after SetEnabled changed the state; composite controls pass it to their parts.
  virtual void EnabledChanged() {}
  // Called when a child's bounds, visibility or parent changed.
  void ChildLayoutChanged();
  // Called after a child left this control (given another parent, or freed).
  virtual void ChildRemoved(TControl& child) {}

  // Native widgets (buttons, entries, scales) handle their own input: the control reports the
  // events and lets GTK go on with them.
  bool nativeInput_ = false;
  // Click comes from the widget's own signal (a button's "clicked"), not from press and release.
  bool clickFromEvents_ = true;

  int left_ = 0;
  int top_ = 0;
  int width_ = 0;
  int height_ = 0;
  bool visible_ = true;

  // Called when the client area's size may have changed; lays the children out anew.
  void ClientSizeChanged();

  // Where the client area lies in the window the control draws in: (0, 0) for a control with a
  // window of its own, its place in the ancestor's window for a windowless one.
  TPoint WindowOffset() const;
  // Whether the widget was made without a window of its own.
  bool MadeWindowless() const { return madeWindowless_; }

private:
  // The event handling of a control once the pointer event is known to be its own, at a point
  // of its client area.
  bool DispatchButton(GdkEventButton* event, int x, int y);
  bool DispatchMotion(GdkEventMotion* event, int x, int y);
  bool DispatchScroll(GdkEventScroll* event, int x, int y);
  // Hand a pointer event of the client widget's window to the control it is for: this one, or
  // the windowless descendant under the pointer (or pressed).
  bool RouteButton(GdkEventButton* event);
  bool RouteMotion(GdkEventMotion* event);
  bool RouteScroll(GdkEventScroll* event);
  // The control that takes a pointer event at (x, y) of the client widget's window, and the
  // point in that control's client area; nullptr when the event is no one's here (a windowless
  // descendant that holds a grab had it already, or the target is disabled).
  TControl* PointerTarget(double x, double y, TPoint& local);
  // The nearest of the control and its ancestors that has a window of its own.
  TControl* WindowedHost();
  // Follows the windowless control under the pointer: its enter and leave, and its cursor.
  void TrackWindowlessHover(TControl* target);
  // The same for the windowless control under a point of the client widget's window.
  void TrackWindowlessHoverAt(GdkWindow* window, double x, double y);
  void ForgetWindowlessPointer();
  bool HoveredWindowless() const;
  void RaiseWindowless();
  void FillWindowlessBackground(GdkEventExpose* event);
  // Whether the control paints every pixel of its area (a windowless container fills its own
  // background), so that nothing beneath it needs painting.
  bool PaintsWholeArea() const;
  // A windowless label's font and colour as Pango attributes of its text: a modifier style per
  // widget would make GTK keep one more style combination for every node window.
  void ApplyFontAsAttributes(GtkWidget* label);
  // The root of a windowless tree keeps the layout of its parts to itself: a new text in one of
  // them lays out that tree, within the bounds the program gave it, not every sibling of it.
  void KeepLayoutInside();

  // Ends this control's part in a drag in progress, as its source or its target.
  void WithdrawFromDrag();
  void CreateHandle();
  void SetBoundsFromLayout(int left, int top, int width, int height);
  void UpdateAnchorGaps();
  // The align engine's last step: the children without Align keep the gaps that their anchors
  // hold to the right and bottom edges of a client area of this size.
  void PlaceAnchoredChildren(int clientWidth, int clientHeight);
  void ParentLayoutChanged();
  void PlaceChild(TControl& child);
  void RemoveChildWidget(TControl& child);
  void ApplyColor();
  void ApplyCursor();
  void ConnectCrossingSignals(GtkWidget* widget);

  bool windowless_ = false;
  bool madeWindowless_ = false;
  bool raisePending_ = false;
  int64_t raiseOrder_ = 0;  // when it was raised last, of all windowless controls
  GtkWidget* widget_ = nullptr;  // one reference held by this control
  GtkWidget* client_ = nullptr;  // widget_ or a widget inside it
  TControl* parent_ = nullptr;
  std::vector<TControl*> children_;  // not owned: owners free controls
  bool enabled_ = true;
  bool canFocus_ = false;
  TColor color_ = clDefault;
  TPopupMenu* popupMenu_ = nullptr;  // not owned
  int allocatedWidth_ = -1;
  int allocatedHeight_ = -1;
  bool leftPressed_ = false;
  TAlign align_ = TAlign::alNone;
  TAnchors anchors_{TAnchorKind::akLeft, TAnchorKind::akTop};
  int rightGap_ = 0;  // distance to the parent's client edges, kept by the anchors
  int bottomGap_ = 0;
  bool aligning_ = false;
  int borderSpacing_ = 0;
  bool autoSize_ = false;
  int preferredWidth_ = 0;
  int preferredHeight_ = 0;
  TCursor cursor_ = TCursor::crDefault;
  TControlFont font_;
  bool captured_ = false;
  TDragMode dragMode_ = TDragMode::dmManual;

  TNotifyEvent onResize_;
  TNotifyEvent onClick_;
  TNotifyEvent onDblClick_;
  TMouseEvent onMouseDown_;
  TMouseEvent onMouseUp_;
  TMouseMoveEvent onMouseMove_;
  TMouseWheelEvent onMouseWheel_;
  TKeyEvent onKeyDown_;
  TKeyPressEvent onKeyPress_;
  TNotifyEvent onMouseEnter_;
  TNotifyEvent onMouseLeave_;
  TStartDragEvent onStartDrag_;
  TDragOverEvent onDragOver_;
  TDragDropEvent onDragDrop_;
  TEndDragEvent onEndDrag_;
};

}  // namespace tsq
