#include "ui/select_source_form.h"

#include <algorithm>

#include "foundation/exceptions.h"
#include "items/item_2d.h"
#include "items/item_consumer.h"
#include "kit/button.h"
#include "kit/form_layout.h"
#include "kit/form_placement.h"
#include "kit/panel.h"
#include "kit/radio_group.h"

namespace tsq {

TSelectSourceForm* SelectSourceForm = nullptr;

namespace {

constexpr int kWidth = 320;
constexpr int kHeight = 109;
constexpr int kMargin = 8;
constexpr int kButtonPanelHeight = 32;

const TFormLayoutRegistration<TSelectSourceForm> kLayout(&TSelectSourceForm::BuildLayout);

TButton* AddButton(TSelectSourceForm& form, TPanel* panel, const char* name, const char* caption, int left,
                   TModalResult result) {
  auto* button = new TButton(&form);
  button->SetName(name);
  button->SetCaption(caption);
  button->SetBounds(left, 2, 75, 28);
  button->SetAnchors({TAnchorKind::akRight, TAnchorKind::akTop});
  button->SetModalResult(result);
  button->SetParent(panel);
  return button;
}

// What slot index of consumer holds: its name, then the item's caption and description.
std::string SlotLine(IItemConsumer& consumer, int32_t index) {
  std::string line = consumer.GetSourceName(index) + ": ";
  if (TItem2D* source = consumer.GetSource(index))
    return line + source->Caption() + " (" + source->GetDescription() + ")";
  return line + "[empty]";
}

}  // namespace

void TSelectSourceForm::BuildLayout(TSelectSourceForm& form) {
  form.SetName("SelectSourceForm");
  form.SetCaption("Select Source");
  form.SetBounds(form.Left(), form.Top(), kWidth, kHeight);

  auto* buttons = new TPanel(&form);
  buttons->SetName("ButtonPanel");
  buttons->SetBounds(0, kHeight - kButtonPanelHeight, kWidth, kButtonPanelHeight);
  buttons->SetAlign(TAlign::alBottom);
  buttons->SetBevelOuter(TPanelBevel::bvNone);
  buttons->SetParent(&form);
  form.buttonPanel_ = buttons;
  TButton* ok = AddButton(form, buttons, "OkBt", "OK", kWidth - 2 * (75 + kMargin), mrOk);
  TButton* abort = AddButton(form, buttons, "AbortBt", "Abort", kWidth - (75 + kMargin), mrAbort);

  auto* sources = new TRadioGroup(&form);
  sources->SetName("SourceRBG");
  sources->SetCaption("Sources:");
  sources->SetColumns(1);
  sources->SetBorderSpacing(kMargin);
  sources->SetAlign(TAlign::alClient);
  sources->SetOnSelectionChanged([&form](TComponent* sender) { form.SourceRBGSelectionChanged(sender); });
  sources->SetParent(&form);
  form.sourceRBG_ = sources;
  // The keyboard chooses among the slots: the arrows move the choice, Return takes it, Escape
  // aborts; a double click on a slot takes it too.
  form.SetDefaultControl(ok);
  form.SetCancelControl(abort);
  form.SetActiveControl(sources);
  sources->SetOnDblClick([ok](TComponent*) { ok->Click(); });
}

TModalResult TSelectSourceForm::ShowForConsumer(IItemConsumer* consumer) {
  if (consumer == nullptr) throw EArgumentNil("aConsumer");
  consumer_ = consumer;
  struct TRelease {
    IItemConsumer*& consumer;
    ~TRelease() { consumer = nullptr; }
  } release{consumer_};
  ListSlots();
  FitSlots();
  return ShowModalOverMainForm(*this);
}

void TSelectSourceForm::ListSlots() {
  TStrings& lines = sourceRBG_->Items();
  lines.Clear();
  const int32_t count = consumer_->GetSourceCount();
  for (int32_t i = 0; i < count; ++i) lines.Add(SlotLine(*consumer_, i));
  selectedIndex_ = count > 0 ? 0 : -1;
  sourceRBG_->SetItemIndex(selectedIndex_);
}

// The radio group gets the room GTK asks for its caption, frame and lines, in the theme's font,
// and the dialog the width of its layout (which grew with a larger font) unless a line needs
// more.
void TSelectSourceForm::FitSlots() {
  const int margins = 2 * sourceRBG_->BorderSpacing();
  const int width = std::max(LayoutWidth(), sourceRBG_->NaturalWidth() + margins);
  SetBounds(Left(), Top(), width, Height());
  SetClientHeight(buttonPanel_->Height() + sourceRBG_->NaturalHeight() + margins);
}

void TSelectSourceForm::SourceRBGSelectionChanged(TComponent*) { selectedIndex_ = sourceRBG_->ItemIndex(); }

}  // namespace tsq
