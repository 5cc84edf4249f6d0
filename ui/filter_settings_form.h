#pragma once
// The base of the filters' settings forms: the filter's source, chosen with the item picker, and
// which of its channels the filter changes. A channel box is enabled only while the source's
// format has that channel; ticked, it shows that the filter changes the channel. Unlike most
// settings forms it follows its filter while bound: a source that is set, goes away (deleted) or
// changes its format elsewhere shows at once in the source row and the channel boxes.
#include <array>
#include <cstdint>

#include "items/item_status.h"
#include "ui/item_2d_settings_form.h"

namespace tsq {

class TButton;
class TCheckBox;
class TEdit;
class TFilterItem;

class TFilterSettingsForm : public TItem2DSettingsForm {
public:
  explicit TFilterSettingsForm(TComponent* owner) : TItem2DSettingsForm(owner) {}
  ~TFilterSettingsForm() override;

  void SetItem(TItem* item) override;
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
  void Watch(TFilterItem* filter);
  void FilterSourceChanged(TItem* sender, int32_t index);
  void FilterStatusChanged(TItem* sender, TItemStatus newStatus, TItemStatus oldStatus);
  // The source row and the channel boxes, from the filter's source as it is now.
  void ShowSource(TFilterItem& filter);

  TFilterItem* watched_ = nullptr;  // the bound filter while the form listens to it
  TEdit* sourceEd_ = nullptr;  // owned by the form, as are the boxes
  std::array<TCheckBox*, 4> channelBoxes_{};
};

extern TFilterSettingsForm* FilterSettingsForm;

}  // namespace tsq
