#pragma once
// The base of the generators' settings forms. It adds nothing to the 2D settings form; the
// generators' forms derive from it, so that they share one place in the tree.
#include "ui/item_2d_settings_form.h"

namespace tsq {

class TGeneratorSettingsForm : public TItem2DSettingsForm {
public:
  explicit TGeneratorSettingsForm(TComponent* owner) : TItem2DSettingsForm(owner) {}

  static void BuildLayout(TGeneratorSettingsForm& form);
};

extern TGeneratorSettingsForm* GeneratorSettingsForm;

}  // namespace tsq
