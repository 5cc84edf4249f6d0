/*
 * Lays out and runs the form that edits a merge generator: two source rows and four channel boxes.
 * BuildLayout creates the controls, which DoCreate needs in place to fill the boxes. From then on
 * the generator holds the state: UpdateControls copies it into the controls, and the handlers
 * write a choice to the generator and call UpdateControls to show what it now holds.
 */
#include "ui/merge_generator_settings_form.h"

#include "items/merge_generator.h"
#include "kit/combo_box.h"
#include "kit/edit.h"
#include "kit/form_layout.h"
#include "ui/settings_form_controls.h"

namespace tsq {

TMergeGeneratorSettingsForm* MergeGeneratorSettingsForm = nullptr;

namespace {

using namespace settings_layout;

// Its constructor registers BuildLayout during static initialisation, so no code has to call for
// it.
const TFormLayoutRegistration<TMergeGeneratorSettingsForm> kLayout(&TMergeGeneratorSettingsForm::BuildLayout);

struct TRow {
  const char* name;
  const char* labelName;
  const char* caption;
};

// Indexed by TDstChannel.
constexpr TRow kChannelRows[] = {
    {"RedCB", "RedLab", "Red Source:"},
    {"GreenCB", "GreenLab", "Green Source:"},
    {"BlueCB", "BlueLab", "Blue Source:"},
    {"AlphaCB", "AlphaLab", "Alpha Source:"},
};

// Indexed by TSrcChannel.
const std::vector<std::string> kChannelLines{"None",           "Source 1 Red",   "Source 1 Green", "Source 1 Blue",
                                             "Source 1 Alpha", "Source 2 Red",   "Source 2 Green", "Source 2 Blue",
                                             "Source 2 Alpha", "Fill"};

}  // namespace

void TMergeGeneratorSettingsForm::BuildLayout(TMergeGeneratorSettingsForm& form) {
  TGeneratorSettingsForm::BuildLayout(form);
  form.SetName("MergeGeneratorSettingsForm");
  form.SetCaption("MergeGeneratorSettingsForm");
  int top = TGeneratorSettingsForm::ContentTop;
  // One handler serves both buttons; the 0 and 1 passed to the rows below tell it which source is
  // meant.
  const THandler onClick = Bind(form, &TMergeGeneratorSettingsForm::Source0BtClick);
  form.sourceEds_[0] =
      PlaceSourceRow(form, &form, "Source0Ed", "Source0Bt", "Source0Lab", "Source 1:", 0, top, onClick).Edit;
  top += kRowHeight;
  form.sourceEds_[1] =
      PlaceSourceRow(form, &form, "Source1Ed", "Source1Bt", "Source1Lab", "Source 2:", 1, top, onClick).Edit;
  top += kRowHeight;
  const THandler onChange = Bind(form, &TMergeGeneratorSettingsForm::RedCBChange);
  for (TDstChannel channel : kDstChannels) {
    const TRow& row = kChannelRows[channel];
    form.channelCombos_[channel] =
        PlaceComboBox(form, &form, row.name, row.labelName, row.caption, channel, top, false, onChange);
    top += kRowHeight;
  }
  form.SetBounds(form.Left(), form.Top(), kFormWidth, top + kMargin);
}

void TMergeGeneratorSettingsForm::DoCreate() {
  TGeneratorSettingsForm::DoCreate();
  std::vector<TStrings::TObject> objects;
  // Each line carries its source channel as its object, so the values must come in the order of
  // kChannelLines. Selecting and reading back then go by value, not by text.
  for (TSrcChannel channel : TutlEnumHelper<TSrcChannel>::Values()) objects.push_back(channel);
  for (TDstChannel channel : kDstChannels) {
    channelCombos_[channel]->SetTag(channel);
    FillLines(*channelCombos_[channel], kChannelLines, objects);
  }
}

void TMergeGeneratorSettingsForm::UpdateControls() {
  TGeneratorSettingsForm::UpdateControls();
  // Without an item the inherited part is still updated, and the controls here keep what they
  // show.
  if (Item() == nullptr) return;
  auto& merge = ItemAs<TMergeGenerator>();
  sourceEds_[0]->SetText(SourceCaption(merge.GetSource(0)));
  sourceEds_[1]->SetText(SourceCaption(merge.GetSource(1)));
  for (TDstChannel channel : kDstChannels) SelectObject(*channelCombos_[channel], merge.GetChannel(channel));
}

void TMergeGeneratorSettingsForm::RedCBChange(TComponent* sender) {
  auto& merge = ItemAs<TMergeGenerator>();
  auto* box = dynamic_cast<TComboBox*>(sender);
  // The Tag is cast to a result channel below, so a sender that is no combo box or has a Tag
  // outside red to alpha is turned away first.
  if (box == nullptr || box->Tag() < dcRed || box->Tag() > dcAlpha) return;
  TStrings::TObject channel = 0;
  if (!ChosenObject(*box, channel)) return;
  merge.SetChannel(static_cast<TDstChannel>(box->Tag()), static_cast<TSrcChannel>(channel));
  UpdateControls();
}

void TMergeGeneratorSettingsForm::Source0BtClick(TComponent* sender) {
  auto& merge = ItemAs<TMergeGenerator>();
  const auto slot = static_cast<int32_t>(sender->Tag());
  if (slot < 0 || slot > 1) return;
  TItem2D* chosen = nullptr;
  // When no pick is made, the generator and the form stay as they are.
  if (!PickSource(merge.GetSource(slot), &merge, true, chosen)) return;
  merge.SetSource(slot, chosen);
  UpdateControls();
}

}  // namespace tsq
