/*
 * Builds a form filled by a single memo and shows it modally with the text the caller hands over.
 */
#include "ui/error_form.h"

#include "kit/form_layout.h"
#include "kit/form_placement.h"
#include "kit/memo.h"

namespace tsq {

TErrorForm* ErrorForm = nullptr;

namespace {

constexpr int kWidth = 595;
constexpr int kHeight = 380;
constexpr int kFontHeight = 13;

const TFormLayoutRegistration<TErrorForm> kLayout(&TErrorForm::BuildLayout);

}  // namespace

void TErrorForm::BuildLayout(TErrorForm& form) {
  form.SetName("ErrorForm");
  form.SetCaption("ErrorForm");
  form.SetBounds(form.Left(), form.Top(), kWidth, kHeight);
  form.errorMemo_ = PlaceControl<TMemo>(form, "ErrorMemo", &form, 0, 0, kWidth, kHeight);
  // The memo starts at the form's full size, and client alignment then makes it follow when the
  // form is resized.
  form.errorMemo_->SetAlign(TAlign::alClient);
  form.errorMemo_->Font().SetName("Monospace");
  form.errorMemo_->Font().SetHeight(kFontHeight);
}

void TErrorForm::ShowText(const std::string& text) {
  errorMemo_->SetText(text);
  ShowModalOverMainForm(*this);
}

}  // namespace tsq
