#include "ui/filter_settings_form.h"

#include "items/filter_item.h"
#include "kit/check_box.h"
#include "kit/edit.h"
#include "kit/form_layout.h"
#include "ui/settings_form_controls.h"

namespace tsq {

TFilterSettingsForm* FilterSettingsForm = nullptr;

namespace {

using namespace settings_layout;

const TFormLayoutRegistration<TFilterSettingsForm> kLayout(&TFilterSettingsForm::BuildLayout);

constexpr const char* kChannelBoxNames[] = {"rChannelCB", "gChannelCB", "bChannelCB", "aChannelCB"};
constexpr const char* kChannelCaptions[] = {"red", "green", "blue", "alpha"};

}  // namespace

void TFilterSettingsForm::BuildLayout(TFilterSettingsForm& form) {
  TItem2DSettingsForm::BuildLayout(form);
  form.SetName("FilterSettingsForm");
  form.SetCaption("FilterSettingsForm");
  int top = TItem2DSettingsForm::ContentTop;
  form.sourceEd_ = PlaceSourceRow(form, &form, "SourceEd", "SourceBt", "SourceLab", "Source:", 0, top,
                                  Bind(form, &TFilterSettingsForm::SourceBtClick))
                       .Edit;
  top += kRowHeight;
  PlaceLabel(form, &form, "ChannelsLab", "Affected Channels:", top);
  const int boxWidth = (kFormWidth - 2 * kMargin) / 4;
  for (int i = 0; i < 4; ++i)
    PlaceCheckBox(form, &form, kChannelBoxNames[i], kChannelCaptions[i], kMargin + i * boxWidth, top + kLabelHeight,
                  boxWidth, Bind(form, &TFilterSettingsForm::rChannelCBChange));
  form.SetBounds(form.Left(), form.Top(), kFormWidth, ContentTop + kMargin);
}

void TFilterSettingsForm::DoCreate() {
  TItem2DSettingsForm::DoCreate();
  for (int i = 0; i < 4; ++i) {
    channelBoxes_[i] = dynamic_cast<TCheckBox*>(FindComponent(kChannelBoxNames[i]));
    channelBoxes_[i]->SetTag(i);
  }
}

void TFilterSettingsForm::UpdateControls() {
  TItem2DSettingsForm::UpdateControls();
  if (Item() == nullptr) return;
  auto& filter = ItemAs<TFilterItem>();
  const TColorChannels available = filter.AvailableChannels();
  const TColorChannels enabled = filter.EnabledChannels();
  for (TColorChannel channel : kColorChannels) {
    channelBoxes_[channel]->SetEnabled(available.Contains(channel));
    channelBoxes_[channel]->SetChecked(enabled.Contains(channel));
  }
  sourceEd_->SetText(SourceCaption(filter.GetSource(0)));
}

void TFilterSettingsForm::rChannelCBChange(TComponent* sender) {
  auto& filter = ItemAs<TFilterItem>();
  const int channel = sender->Tag();
  if (channel < 0 || channel > 3) return;
  TColorChannels channels = filter.EnabledChannels();
  if (channelBoxes_[channel]->Checked())
    channels.Include(static_cast<TColorChannel>(channel));
  else
    channels.Exclude(static_cast<TColorChannel>(channel));
  filter.SetEnabledChannels(channels);
}

void TFilterSettingsForm::SourceBtClick(TComponent*) {
  auto& filter = ItemAs<TFilterItem>();
  TItem2D* chosen = nullptr;
  if (!PickSource(filter.GetSource(0), &filter, true, chosen)) return;
  filter.SetSource(0, chosen);
  UpdateControls();
}

}  // namespace tsq
