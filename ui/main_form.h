#pragma once
// The main window.
#include "kit/form.h"

namespace tsq {

class TMainForm : public TForm {
public:
  explicit TMainForm(TComponent* owner) : TForm(owner) {}

  static void BuildLayout(TMainForm& form);
};

extern TMainForm* MainForm;

}  // namespace tsq
