#pragma once
// A framed group of radio buttons, one per line of Items, in Columns columns filled top to
// bottom. ItemIndex is the chosen line, -1 for none. OnClick and then OnSelectionChanged run
// when the user chooses another line, never when the program sets ItemIndex or the lines; a
// double click on a line runs OnDblClick once the line is chosen. Return on a line is left to
// the form, whose default button it presses.
#include <string>

#include "kit/control.h"
#include "kit/strings.h"

namespace tsq {

class TRadioGroup : public TControl {
public:
  explicit TRadioGroup(TComponent* owner = nullptr);
  ~TRadioGroup() override;

  const std::string& Caption() const { return caption_; }
  void SetCaption(std::string caption);
  TStrings& Items() { return items_; }
  const TStrings& Items() const { return items_; }
  int ItemIndex() const { return itemIndex_; }
  void SetItemIndex(int index);
  int Columns() const { return columns_; }
  void SetColumns(int columns);
  // The radio button of a line, for the input driver.
  GtkWidget* LineWidget(int index) const;
  // Focuses the chosen line's button (the first line's while none is chosen), from which the
  // arrow keys move the choice.
  void SetFocus() override;

  const TNotifyEvent& OnSelectionChanged() const { return onSelectionChanged_; }
  void SetOnSelectionChanged(TNotifyEvent handler) { onSelectionChanged_ = std::move(handler); }

  void HandleToggled(GtkWidget* button);
  // A second press of a line's button in a row: OnDblClick, after the first chose the line.
  void HandleDoublePress(GtkWidget* button);

protected:
  GtkWidget* CreateWidget() override;
  GtkWidget* TextWidget() const override;

private:
  void BuildButtons();
  void ApplyItemIndex();

  std::string caption_;
  TStrings items_;
  int itemIndex_ = -1;
  int columns_ = 1;
  GtkWidget* table_ = nullptr;
  GtkWidget* noneButton_ = nullptr;  // active while no line is chosen
  std::vector<GtkWidget*> buttons_;
  bool settingFromCode_ = false;
  TNotifyEvent onSelectionChanged_;
};

}  // namespace tsq
