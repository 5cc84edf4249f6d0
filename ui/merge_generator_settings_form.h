#pragma once
// The settings form of the channel merge generator: its two sources and, for each result
// channel, which source channel (or the constant 0 or 1) fills it.
#include <array>

#include "ui/generator_settings_form.h"

namespace tsq {

class TComboBox;
class TEdit;

class TMergeGeneratorSettingsForm : public TGeneratorSettingsForm {
public:
  explicit TMergeGeneratorSettingsForm(TComponent* owner) : TGeneratorSettingsForm(owner) {}

  void UpdateControls() override;
  // Any channel box (its Tag is the result channel); a text typed into it changes nothing.
  void RedCBChange(TComponent* sender);
  // Either source button (its Tag is the slot).
  void Source0BtClick(TComponent* sender);

  // Indexed by TDstChannel.
  const std::array<TComboBox*, 4>& ChannelCombos() const { return channelCombos_; }
  TEdit& Source0Ed() const { return *sourceEds_[0]; }
  TEdit& Source1Ed() const { return *sourceEds_[1]; }

  static void BuildLayout(TMergeGeneratorSettingsForm& form);

protected:
  void DoCreate() override;

private:
  std::array<TComboBox*, 4> channelCombos_{};  // owned by the form, as are the edits
  std::array<TEdit*, 2> sourceEds_{};
};

extern TMergeGeneratorSettingsForm* MergeGeneratorSettingsForm;

}  // namespace tsq
