#pragma once
// A list box: lines of text in a scrollable box, one of them chosen (ItemIndex, -1 for none).
// An owner-drawn box (lbOwnerDrawFixed) leaves drawing each line of fixed height to OnDrawItem,
// on a canvas set to the box's font. A line is as high as its layout asks, but never lower than
// a line of the box's font needs: on a desktop with a larger font the lines grow with it.
// A click on a line or the arrow keys choose another one: OnClick and OnSelectionChange run for
// those, never when the program sets ItemIndex or the lines.
#include <string>

#include "kit/control.h"
#include "kit/control_canvas.h"
#include "kit/rect.h"
#include "kit/strings.h"

typedef struct _GtkStyle GtkStyle;

namespace tsq {

enum class TListBoxStyle { lbStandard, lbOwnerDrawFixed };

enum class TOwnerDrawStateType { odSelected, odFocused };
using TOwnerDrawState = TEnumSet<TOwnerDrawStateType>;
// Draws line index into rect on the box's Canvas.
using TDrawItemEvent = std::function<void(TComponent* sender, int index, const TRect& rect, TOwnerDrawState state)>;

class TListBox : public TControl {
public:
  explicit TListBox(TComponent* owner = nullptr);

  TStrings& Items() { return items_; }
  const TStrings& Items() const { return items_; }
  int ItemIndex() const { return itemIndex_; }
  void SetItemIndex(int index);
  // The height the layout asks for each line; ItemHeight is what a line gets at the box's font.
  void SetItemHeight(int height);
  int ItemHeight() const;
  TListBoxStyle Style() const { return style_; }
  void SetStyle(TListBoxStyle style);
  // The rectangle of a line in the box's client coordinates.
  TRect ItemRect(int index) const;
  // The line at a point of the client area, -1 for none.
  int ItemAtPos(int x, int y) const;

  // The canvas, valid while OnDrawItem runs.
  TCanvas& Canvas() { return canvas_.Canvas(); }
  const TDrawItemEvent& OnDrawItem() const { return onDrawItem_; }
  void SetOnDrawItem(TDrawItemEvent handler) { onDrawItem_ = std::move(handler); }

  const TNotifyEvent& OnSelectionChange() const { return onSelectionChange_; }
  void SetOnSelectionChange(TNotifyEvent handler) { onSelectionChange_ = std::move(handler); }

  void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
  void KeyDown(uint32_t& key, TShiftState shift) override;

protected:
  void FocusChanged(bool focused) override;
  GtkWidget* CreateWidget() override;
  void Paint(GdkEventExpose* event) override;
  // Draws one line: OnDrawItem for an owner-drawn box, the text otherwise.
  virtual void DrawItem(int index, const TRect& rect, TOwnerDrawState state);

private:
  void PaintFocus(GdkEventExpose* event);
  void LinesChanged();
  void MeasureFont();
  void UseFontOnCanvas(TCanvas& canvas) const;
  static void StyleSetCallback(GtkWidget* area, GtkStyle* previous, void* self);
  void UserSelects(int index);
  void ScrollIntoView(int index);
  static void AreaAllocatedCallback(GtkWidget* area, GdkRectangle* allocation, void* self);

  TStrings items_;
  int itemIndex_ = -1;
  // The line that ScrollIntoView could not reach yet, -1 for none.
  int lineToShow_ = -1;
  int itemHeight_ = 18;
  // The height of a line of text in the box's font with the room DrawItem leaves around it; 0
  // before the box has a widget.
  int fontLineHeight_ = 0;
  TListBoxStyle style_ = TListBoxStyle::lbStandard;
  GtkWidget* area_ = nullptr;
  TControlCanvas canvas_;
  TDrawItemEvent onDrawItem_;
  TNotifyEvent onSelectionChange_;
};

}  // namespace tsq
