#pragma once
// The base of the filters' settings forms: the filter's source, chosen with the item picker, and
// which of its channels the filter changes. A channel box is enabled only while the source's
// format has that channel; ticked, it shows that the filter changes the channel.
#include <array>

#include "ui/item_2d_settings_form.h"

namespace tsq {

class TButton;
class TCheckBox;
class TEdit;

class TFilterSettingsForm : public TItem2DSettingsForm {
public:
  explicit TFilterSettingsForm(TComponent* owner) : TItem2DSettingsForm(owner) {}

  void UpdateControls() override;

  // Any channel box (its Tag is the channel): the enabled set with that channel as ticked.
  void rChannelCBChange(TComponent* sender);
  void SourceBtClick(TComponent* sender);

  // Index = channel: 0 red, 1 green, 2 blue, 3 alpha.
  const std::array<TCheckBox*, 4>& ChannelBoxes() const { return channelBoxes_; }
  TEdit& SourceEd() const { return *sourceEd_; }

  // Where the controls of the filters' own forms begin.
  static constexpr int ContentTop = TItem2DSettingsForm::ContentTop + 104;

  static void BuildLayout(TFilterSettingsForm& form);

protected:
  void DoCreate() override;

private:
  TEdit* sourceEd_ = nullptr;  // owned by the form, as are the boxes
  std::array<TCheckBox*, 4> channelBoxes_{};
};

extern TFilterSettingsForm* FilterSettingsForm;

}  // namespace tsq
