/*
 * Registers the main window's basic layout, which sets its name, caption, size and colour but
 * keeps the position it already has.
 */
#include "ui/main_form.h"

#include "kit/form_layout.h"

namespace tsq {

TMainForm* MainForm = nullptr;

namespace {

constexpr int kWidth = 652;
constexpr int kHeight = 477;

const TFormLayoutRegistration<TMainForm> kLayout(&TMainForm::BuildLayout);

}  // namespace

void TMainForm::BuildLayout(TMainForm& form) {
  form.SetName("MainForm");
  form.SetCaption("Tessolit");
  form.SetBounds(form.Left(), form.Top(), kWidth, kHeight);
  form.SetColor(clWhite);
}

}  // namespace tsq
