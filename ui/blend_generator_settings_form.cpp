/*
 * Lets the user edit the layers of a TBlendGenerator. BuildLayout places the controls and binds
 * their events, and DoCreate fills the three combo boxes. The list, its buttons and the source row
 * belong to entries_, which gets this form as its ISourceEntries and so reaches the generator
 * through the Entry overrides. ShowEntry joins the two halves: it stores the chosen layer in
 * currentBlendItem_ and loads the boxes from it, and the two combo handlers write their choice
 * back through that pointer.
 */
#include "ui/blend_generator_settings_form.h"

#include "gl/gl_enum_names.h"
#include "items/blend_generator.h"
#include "kit/combo_box.h"
#include "kit/form_layout.h"
#include "kit/panel.h"
#include "ui/settings_form_controls.h"

namespace tsq {

TBlendGeneratorSettingsForm* BlendGeneratorSettingsForm = nullptr;

namespace {

using namespace settings_layout;

const TFormLayoutRegistration<TBlendGeneratorSettingsForm> kLayout(&TBlendGeneratorSettingsForm::BuildLayout);

// Builds two parallel lists, where the name and the object at one position belong together. The
// enum value travels as the line's object, so a handler reads the factor itself and does not
// depend on the order of the lines.
void FillFactors(TComboBox& box) {
  std::vector<std::string> names;
  std::vector<TStrings::TObject> objects;
  for (GLenum factor : TglcBlendFactorH::Values()) {
    names.push_back(TglcBlendFactorH::ToString(factor));
    objects.push_back(static_cast<TStrings::TObject>(factor));
  }
  FillLines(box, names, objects);
}

void FillScales(TComboBox& box) {
  std::vector<std::string> names;
  std::vector<TStrings::TObject> objects;
  for (TBlendItemScale scale : TutlEnumHelper<TBlendItemScale>::Values()) {
    names.push_back(TutlEnumHelper<TBlendItemScale>::ToString(scale));
    objects.push_back(scale);
  }
  FillLines(box, names, objects);
}

}  // namespace

void TBlendGeneratorSettingsForm::BuildLayout(TBlendGeneratorSettingsForm& form) {
  TGeneratorSettingsForm::BuildLayout(form);
  form.SetName("BlendGeneratorSettingsForm");
  form.SetCaption("BlendGeneratorSettingsForm");
  // The list part is built before the boxes below, because they go into its item panel and its
  // returned bottom edge sets the height of the form.
  const int bottom = form.entries_.Build("BlendItemsLB", TGeneratorSettingsForm::ContentTop, 4,
                                         {Bind(form, &TBlendGeneratorSettingsForm::BlendItemsLBSelectionChange),
                                          Bind(form, &TBlendGeneratorSettingsForm::AddItemBtClick),
                                          Bind(form, &TBlendGeneratorSettingsForm::DeleteItemBtClick),
                                          Bind(form, &TBlendGeneratorSettingsForm::SourceBtClick)});
  TPanel* panel = &form.entries_.ItemCtrlPanel();
  int row = kRowHeight;  // under the source row
  // One handler serves both factor boxes and tells them apart by Tag: 0 for source, 1 for
  // destination. The scale box also carries Tag 0, which does no harm because it has a handler of
  // its own.
  const THandler onFactor = Bind(form, &TBlendGeneratorSettingsForm::DestFactorCBChange);
  form.sourceFactorCB_ =
      PlaceComboBox(form, panel, "SourceFactorCB", "SourceFactorLab", "Source Factor:", 0, row, true, onFactor);
  row += kRowHeight;
  form.destFactorCB_ =
      PlaceComboBox(form, panel, "DestFactorCB", "DestFactorLab", "Destination Factor:", 1, row, true, onFactor);
  row += kRowHeight;
  form.scaleCB_ = PlaceComboBox(form, panel, "ScaleCB", "ScaleLab", "Scale:", 0, row, true,
                                Bind(form, &TBlendGeneratorSettingsForm::ScaleCBChange));
  form.SetBounds(form.Left(), form.Top(), kFormWidth, bottom + kMargin);
}

// The boxes must hold their lines before a layer is shown, since ShowEntry selects among existing
// lines. No layer is chosen at the start.
void TBlendGeneratorSettingsForm::DoCreate() {
  TGeneratorSettingsForm::DoCreate();
  FillFactors(*sourceFactorCB_);
  FillFactors(*destFactorCB_);
  FillScales(*scaleCB_);
  entries_.ForgetEntry();
}

void TBlendGeneratorSettingsForm::SetItem(TItem* item) {
  // The chosen layer belongs to the generator that is being let go, so it is forgotten first.
  // UpdateControls could not do this later, because it returns early when there is no item.
  if (item == nullptr) entries_.ForgetEntry();
  TGeneratorSettingsForm::SetItem(item);
}

void TBlendGeneratorSettingsForm::UpdateControls() {
  TGeneratorSettingsForm::UpdateControls();
  if (Item() == nullptr) return;
  ItemAs<TBlendGenerator>();
  entries_.Refill();
}

int32_t TBlendGeneratorSettingsForm::EntryCount() { return ItemAs<TBlendGenerator>().GetBlendItemCount(); }

std::string TBlendGeneratorSettingsForm::EntrySlotName(int32_t index) {
  return ItemAs<TBlendGenerator>().GetSourceName(index);
}

TItem2D* TBlendGeneratorSettingsForm::EntrySource(int32_t index) {
  return ItemAs<TBlendGenerator>().GetBlendItem(index)->Source();
}

void TBlendGeneratorSettingsForm::SetEntrySource(int32_t index, TItem2D* source) {
  ItemAs<TBlendGenerator>().GetBlendItem(index)->SetSource(source);
}

int32_t TBlendGeneratorSettingsForm::AddEntry() { return ItemAs<TBlendGenerator>().AddBlendItem(); }

void TBlendGeneratorSettingsForm::DeleteEntry(int32_t index) { ItemAs<TBlendGenerator>().DeleteBlendItem(index); }

// A negative index means that no layer is chosen. The pointer is then cleared, which turns both
// combo handlers into no-ops. For a real index the pointer is borrowed from the generator, so it
// has to be fetched anew whenever the choice changes.
void TBlendGeneratorSettingsForm::ShowEntry(int32_t index) {
  if (index < 0) {
    currentBlendItem_ = nullptr;
    return;
  }
  currentBlendItem_ = ItemAs<TBlendGenerator>().GetBlendItem(index);
  // Lines are found by the enum value stored as their object, the same value that FillFactors and
  // FillScales put there.
  SelectObject(*sourceFactorCB_, static_cast<TStrings::TObject>(currentBlendItem_->SrcFactor()));
  SelectObject(*destFactorCB_, static_cast<TStrings::TObject>(currentBlendItem_->DstFactor()));
  SelectObject(*scaleCB_, currentBlendItem_->Scale());
}

void TBlendGeneratorSettingsForm::BlendItemsLBSelectionChange(TComponent*) { entries_.SelectionChanged(); }

void TBlendGeneratorSettingsForm::AddItemBtClick(TComponent*) { entries_.AddItem(); }

void TBlendGeneratorSettingsForm::DeleteItemBtClick(TComponent*) { entries_.DeleteItem(); }

void TBlendGeneratorSettingsForm::SourceBtClick(TComponent*) { entries_.PickSource(); }

// Takes the factor from whichever box sent the event. A choice in the box with Tag 1, for example,
// ends in SetDstFactor and leaves the source factor alone.
void TBlendGeneratorSettingsForm::DestFactorCBChange(TComponent* sender) {
  ItemAs<TBlendGenerator>();
  auto* box = dynamic_cast<TComboBox*>(sender);
  TStrings::TObject factor = 0;
  // The order of the tests matters: the cast result is checked before the box is dereferenced.
  // Without a layer or a chosen line the generator stays as it is.
  if (currentBlendItem_ == nullptr || box == nullptr || !ChosenObject(*box, factor)) return;
  if (box->Tag() == 0)
    currentBlendItem_->SetSrcFactor(static_cast<TglcBlendFactor>(factor));
  else if (box->Tag() == 1)
    currentBlendItem_->SetDstFactor(static_cast<TglcBlendFactor>(factor));
}

void TBlendGeneratorSettingsForm::ScaleCBChange(TComponent*) {
  ItemAs<TBlendGenerator>();
  TStrings::TObject scale = 0;
  // Needs no look at the sender, because this handler is bound to the scale box alone.
  if (currentBlendItem_ == nullptr || !ChosenObject(*scaleCB_, scale)) return;
  currentBlendItem_->SetScale(static_cast<TBlendItemScale>(scale));
}

}  // namespace tsq
