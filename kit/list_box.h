#pragma once
// A list box: lines of text in a scrollable box, one of them chosen (ItemIndex, -1 for none).
// A click on a line or the arrow keys choose another one: OnClick and OnSelectionChange run for
// those, never when the program sets ItemIndex or the lines.
#include <string>

#include "kit/control.h"
#include "kit/strings.h"

namespace tsq {

enum class TListBoxStyle { lbStandard, lbOwnerDrawFixed };

struct TListRect {
  int Left = 0;
  int Top = 0;
  int Right = 0;
  int Bottom = 0;
};

class TListBox : public TControl {
public:
  explicit TListBox(TComponent* owner = nullptr);

  TStrings& Items() { return items_; }
  const TStrings& Items() const { return items_; }
  int ItemIndex() const { return itemIndex_; }
  void SetItemIndex(int index);
  int ItemHeight() const { return itemHeight_; }
  void SetItemHeight(int height);
  TListBoxStyle Style() const { return style_; }
  void SetStyle(TListBoxStyle style);
  // The rectangle of a line in the box's client coordinates.
  TListRect ItemRect(int index) const;
  // The line at a point of the client area, -1 for none.
  int ItemAtPos(int x, int y) const;

  const TNotifyEvent& OnSelectionChange() const { return onSelectionChange_; }
  void SetOnSelectionChange(TNotifyEvent handler) { onSelectionChange_ = std::move(handler); }

  void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
  void KeyDown(uint32_t& key, TShiftState shift) override;

protected:
  GtkWidget* CreateWidget() override;
  void Paint(GdkEventExpose* event) override;
  // Draws one line; owner-drawn boxes override this or set a drawing handler.
  virtual void DrawItem(GdkEventExpose* event, int index, const TListRect& rect, bool selected);

private:
  void LinesChanged();
  void UserSelects(int index);
  void ScrollIntoView(int index);

  TStrings items_;
  int itemIndex_ = -1;
  int itemHeight_ = 18;
  TListBoxStyle style_ = TListBoxStyle::lbStandard;
  GtkWidget* area_ = nullptr;
  TNotifyEvent onSelectionChange_;
};

}  // namespace tsq
