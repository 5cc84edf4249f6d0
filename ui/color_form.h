#pragma once
// The modal colour dialog of the settings forms: a colour selector above the buttons OK and
// Abort. The caller loads a colour, shows the form modally and on OK reads the colour back.
#include "gl/vector.h"
#include "kit/form.h"

namespace tsq {

class TColorSelector;

class TColorForm : public TForm {
public:
  explicit TColorForm(TComponent* owner) : TForm(owner) {}

  void SetColor(const TGLVectorf4& color);
  void GetColor(TGLVectorf4& color) const;

  TColorSelector& ColorSelector() const { return *colorSelector_; }

  static void BuildLayout(TColorForm& form);

private:
  TColorSelector* colorSelector_ = nullptr;  // owned by the form
};

extern TColorForm* ColorForm;

}  // namespace tsq
