#pragma once
// A multi-line text box with scroll bars as the text needs them. The program sets its text; the
// user can read, select and copy it, and type into it unless it is read-only.
#include <string>

#include "kit/control.h"

namespace tsq {

class TMemo : public TControl {
public:
  explicit TMemo(TComponent* owner = nullptr);

  // The whole text, lines separated by "\n".
  std::string Text() const;
  void SetText(const std::string& text);
  bool ReadOnly() const { return readOnly_; }
  void SetReadOnly(bool readOnly);
  // The number of lines the box holds ("" is one empty line).
  int LineCount() const;

protected:
  GtkWidget* CreateWidget() override;
  GtkWidget* TextWidget() const override { return view_; }

private:
  std::string text_;
  bool readOnly_ = false;
  GtkWidget* view_ = nullptr;
};

}  // namespace tsq
