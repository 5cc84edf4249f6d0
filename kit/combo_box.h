#pragma once
// A combo box. As a drop-down list (csDropDownList, the default) the user can only choose one of
// its lines; csDropDown adds a text field in which the user may type something else, which
// selects no line. Each line carries an object (TStrings). OnChange runs when the user chooses
// a line or edits the text, never when the program fills the lines or sets ItemIndex or Text.
#include <string>

#include "kit/control.h"
#include "kit/strings.h"

namespace tsq {

enum class TComboBoxStyle { csDropDown, csDropDownList };

class TComboBox : public TControl {
public:
  explicit TComboBox(TComponent* owner = nullptr);

  TComboBoxStyle Style() const { return style_; }
  // Set before the widget exists (the stored layout does so).
  void SetStyle(TComboBoxStyle style);
  TStrings& Items() { return items_; }
  const TStrings& Items() const { return items_; }
  // The chosen line, -1 for none.
  int ItemIndex() const { return itemIndex_; }
  void SetItemIndex(int index);
  // The chosen line's text, or what was typed into a csDropDown box.
  std::string Text() const;
  void SetText(const std::string& text);
  const TNotifyEvent& OnChange() const { return onChange_; }
  void SetOnChange(TNotifyEvent handler) { onChange_ = std::move(handler); }

  void HandleChanged();

protected:
  GtkWidget* CreateWidget() override;
  void ConnectSignals() override;

private:
  void FillWidget();
  GtkWidget* Entry() const;

  TComboBoxStyle style_ = TComboBoxStyle::csDropDownList;
  TStrings items_;
  int itemIndex_ = -1;
  std::string text_;
  bool settingFromCode_ = false;
  TNotifyEvent onChange_;
};

}  // namespace tsq
