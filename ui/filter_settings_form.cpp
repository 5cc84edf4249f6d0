/*
 * Shows and edits a filter's source and its set of affected channels, and keeps both current
 * through handlers registered on the bound filter. SetItem moves those handlers to the new filter
 * before the base class gets the item. A source change or a return to normal status then leads to
 * ShowSource, which UpdateControls uses as well. Edits go the other way, from a box or the source
 * button into the filter. DoCreate has to fill channelBoxes_ before any of these paths runs.
 */
#include "ui/filter_settings_form.h"

#include "items/color_channel.h"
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
  // Ends the form where a derived form's rows would begin; a derived layout that adds rows sets
  // the bounds again.
  form.SetBounds(form.Left(), form.Top(), kFormWidth, ContentTop + kMargin);
}

void TFilterSettingsForm::DoCreate() {
  TItem2DSettingsForm::DoCreate();
  for (int i = 0; i < 4; ++i) {
    // BuildLayout keeps no pointers to the boxes, so they are found by the names it gave them. The
    // tag set here is what rChannelCBChange reads to tell the boxes apart.
    channelBoxes_[i] = dynamic_cast<TCheckBox*>(FindComponent(kChannelBoxNames[i]));
    channelBoxes_[i]->SetTag(i);
  }
}

// Takes the handlers off the filter, which would otherwise go on calling a form that no longer
// exists.
TFilterSettingsForm::~TFilterSettingsForm() { Watch(nullptr); }

void TFilterSettingsForm::SetItem(TItem* item) {
  // An item that is not a filter casts to nullptr, which ends the watching of the previous one.
  Watch(dynamic_cast<TFilterItem*>(item));
  TItem2DSettingsForm::SetItem(item);
}

void TFilterSettingsForm::Watch(TFilterItem* filter) {
  // Binding the same filter again must not register the handlers a second time.
  if (filter == watched_) return;
  const TSourceChangedEvent sources(this, &TFilterSettingsForm::FilterSourceChanged);
  const TStatusChangedEvent status(this, &TFilterSettingsForm::FilterStatusChanged);
  if (watched_ != nullptr) {
    watched_->RemoveSourceChangedHandler(sources);
    watched_->RemoveStatusChangedHandler(status);
  }
  watched_ = filter;
  if (watched_ != nullptr) {
    watched_->AddSourceChangedHandler(sources);
    watched_->AddStatusChangedHandler(status);
  }
}

void TFilterSettingsForm::FilterSourceChanged(TItem*, int32_t) {
  // SetItem changes watched_ before it calls the base class, so watched_ and Item() can differ for
  // a while; the controls are redrawn only when they agree.
  if (watched_ != nullptr && Item() == watched_) ShowSource(*watched_);
}

// A source whose format changed reaches the filter through its recomputation, which ends with
// the filter's return to normal.
void TFilterSettingsForm::FilterStatusChanged(TItem*, TItemStatus newStatus, TItemStatus) {
  if (newStatus == isDestroy) {
    // Watch still calls the filter to remove the handlers, so this has to happen during the
    // notification, not after it.
    Watch(nullptr);
    return;
  }
  if (newStatus == isNormal && watched_ != nullptr && Item() == watched_) ShowSource(*watched_);
}

void TFilterSettingsForm::UpdateControls() {
  TItem2DSettingsForm::UpdateControls();
  if (Item() == nullptr) return;
  ShowSource(ItemAs<TFilterItem>());
}

// The filter keeps its channel choice when its source goes, but only a source's format has
// channels to offer: without a source every box is disabled.
void TFilterSettingsForm::ShowSource(TFilterItem& filter) {
  TItem2D* source = filter.GetSource(0);
  const TColorChannels available = source != nullptr ? ChannelsOfFormat(source->GetFormat()) : TColorChannels();
  // Enabled and ticked are independent: a channel the filter has chosen but the source's format
  // lacks shows as a ticked, disabled box.
  const TColorChannels enabled = filter.EnabledChannels();
  for (TColorChannel channel : kColorChannels) {
    channelBoxes_[channel]->SetEnabled(available.Contains(channel));
    channelBoxes_[channel]->SetChecked(enabled.Contains(channel));
  }
  sourceEd_->SetText(SourceCaption(source));
}

void TFilterSettingsForm::rChannelCBChange(TComponent* sender) {
  auto& filter = ItemAs<TFilterItem>();
  const int channel = sender->Tag();
  // The tag indexes channelBoxes_, which has exactly four entries.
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
