/*
 * Lays out a colour selector with two buttons below it and passes colours between the caller's
 * vector and the selector. The form keeps no colour of its own: the selector's track bars hold it,
 * so a colour read back is rounded to their steps.
 */
#include "ui/color_form.h"

#include "kit/button.h"
#include "kit/form_layout.h"
#include "ui/color_selector.h"

namespace tsq {

TColorForm* ColorForm = nullptr;

namespace {

constexpr int kWidth = 353;
constexpr int kHeight = 393;
constexpr int kMargin = 6;
constexpr int kButtonWidth = 75;
constexpr int kButtonHeight = 28;
// The buttons sit one margin above the lower edge: 393 - 28 - 6 = 359.
constexpr int kButtonsTop = kHeight - kButtonHeight - kMargin;

const TFormLayoutRegistration<TColorForm> kLayout(&TColorForm::BuildLayout);

TButton* PlaceButton(TColorForm& form, const char* name, const char* caption, TModalResult result, int left) {
  auto* button = PlaceControl<TButton>(form, name, &form, left, kButtonsTop, kButtonWidth, kButtonHeight);
  button->SetCaption(caption);
  button->SetModalResult(result);
  // Anchored right and bottom, the buttons keep to their corner when the form is resized, while
  // the selector, anchored on four sides, takes up the change.
  button->SetAnchors({TAnchorKind::akRight, TAnchorKind::akBottom});
  return button;
}

}  // namespace

void TColorForm::BuildLayout(TColorForm& form) {
  form.SetName("ColorForm");
  form.SetCaption("Color Selector");
  form.SetBounds(form.Left(), form.Top(), kWidth, kHeight);
  form.colorSelector_ =
      PlaceControl<TColorSelector>(form, "ColorSelector", &form, 0, 0, kWidth, kButtonsTop - kMargin);
  form.colorSelector_->SetBevelOuter(TPanelBevel::bvNone);
  form.colorSelector_->SetAnchors({TAnchorKind::akLeft, TAnchorKind::akTop, TAnchorKind::akRight,
                                   TAnchorKind::akBottom});
  // OK starts at 353 - 2 * 81 = 191 and ends at 266; Abort starts at 353 - 81 = 272 and ends at
  // 347. That leaves 6 pixels between them and 6 at the right edge.
  form.SetDefaultControl(PlaceButton(form, "OkBt", "OK", mrOk, kWidth - 2 * (kButtonWidth + kMargin)));
  form.SetCancelControl(PlaceButton(form, "AbortBt", "Abort", mrAbort, kWidth - (kButtonWidth + kMargin)));
}

void TColorForm::SetColor(const TGLVectorf4& color) {
  colorSelector_->SetColor(color.x, color.y, color.z, color.w);
}

void TColorForm::GetColor(TGLVectorf4& color) const {
  colorSelector_->GetColor(color.x, color.y, color.z, color.w);
}

}  // namespace tsq
