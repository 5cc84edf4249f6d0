#pragma once
// The text viewer of the custom shader settings form: a stage's error text or its generated
// GLSL, in a fixed-pitch font, shown modally; Escape closes it, as it closes every modal form.
#include <string>

#include "kit/form.h"

namespace tsq {

class TMemo;

class TErrorForm : public TForm {
public:
  explicit TErrorForm(TComponent* owner) : TForm(owner) {}

  // Shows text modally, centred on the main window; returns when the viewer is closed.
  void ShowText(const std::string& text);

  TMemo& ErrorMemo() const { return *errorMemo_; }

  static void BuildLayout(TErrorForm& form);

private:
  TMemo* errorMemo_ = nullptr;  // owned by the form
};

extern TErrorForm* ErrorForm;

}  // namespace tsq
