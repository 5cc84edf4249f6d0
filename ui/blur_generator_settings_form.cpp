/*
 * Edits the kernel type and four numeric values of a TBlurGenerator. BuildLayout creates the
 * controls, DoCreate fills the type box, and UpdateControls copies the generator's state into
 * them. A change by the user goes to the generator first and then through UpdateControls, so the
 * form shows what the generator holds. The bars are known by their Tag, which is also their index
 * in bars_.
 */
#include "ui/blur_generator_settings_form.h"

#include "items/blur_generator.h"
#include "kit/combo_box.h"
#include "kit/form_layout.h"
#include "ui/settings_form_controls.h"

namespace tsq {

TBlurGeneratorSettingsForm* BlurGeneratorSettingsForm = nullptr;

namespace {

using namespace settings_layout;

const TFormLayoutRegistration<TBlurGeneratorSettingsForm> kLayout(&TBlurGeneratorSettingsForm::BuildLayout);

// The names, caption, range and first value of one track bar. A row's position in kRows becomes
// the bar's Tag, so moving a row also means changing the value array in UpdateControls, the switch
// in RadiusTBChange and the accessors in the header.
struct TBarRow {
  const char* name;
  const char* labelName;
  const char* caption;
  double minValue;
  double maxValue;
  double startValue;
};

// In Tag order.
constexpr TBarRow kRows[] = {
    {"RadiusTB", "RadiusLab", "Radius:", 1, 20, 1},
    {"StepSizeTB", "StepSizeLab", "Step Size:", 0.1, 10, 0.1},
    {"VarianceTB", "VarianceLab", "Variance:", 0.25, 10, 0.25},
    {"ValueExpTB", "ValueExpLab", "Value Exponent:", 0, 3, 0.25},
};

}  // namespace

void TBlurGeneratorSettingsForm::BuildLayout(TBlurGeneratorSettingsForm& form) {
  TSingleSourceItemSettingsForm::BuildLayout(form);
  form.SetName("BlurGeneratorSettingsForm");
  form.SetCaption("BlurGeneratorSettingsForm");
  int top = TSingleSourceItemSettingsForm::ContentTop;
  form.blurTypeCB_ = PlaceComboBox(form, &form, "BlurTypeCB", "BlurTypeLab", "Blur Type:", 0, top, false,
                                   Bind(form, &TBlurGeneratorSettingsForm::BlurTypeCBChange));
  top += kRowHeight;
  const THandler onChange = Bind(form, &TBlurGeneratorSettingsForm::RadiusTBChange);
  for (int tag = 0; tag < 4; ++tag) {
    const TBarRow& row = kRows[tag];
    form.bars_[tag] = PlaceFloatTrackBar(form, &form, row.name, row.labelName, row.caption, tag, top, row.minValue,
                                         row.maxValue, onChange);
    // Gives the bar a value inside its range before any item is loaded; UpdateControls replaces it
    // later.
    form.bars_[tag]->SetValue(row.startValue);
    top += kRowHeight;
  }
  // By now top has passed one combo row and four bar rows, so it equals ContentTop + 5 *
  // kRowHeight.
  form.SetBounds(form.Left(), form.Top(), kFormWidth, top + kMargin);
}

void TBlurGeneratorSettingsForm::DoCreate() {
  TSingleSourceItemSettingsForm::DoCreate();
  std::vector<std::string> names;
  std::vector<TStrings::TObject> objects;
  for (TBlurType type : TutlEnumHelper<TBlurType>::Values()) {
    names.push_back(TutlEnumHelper<TBlurType>::ToString(type));
    // The enum value is the line's object; UpdateControls and BlurTypeCBChange find and read the
    // type by it.
    objects.push_back(type);
  }
  FillLines(*blurTypeCB_, names, objects);
}

void TBlurGeneratorSettingsForm::UpdateControls() {
  TSingleSourceItemSettingsForm::UpdateControls();
  if (Item() == nullptr) return;
  auto& blur = ItemAs<TBlurGenerator>();
  SelectObject(*blurTypeCB_, blur.BlurType());
  // Listed in Tag order, to match bars_: index 2 is the variance.
  const float values[] = {blur.Radius(), blur.StepSize(), blur.Variance(), blur.ValueExp()};
  for (int tag = 0; tag < 4; ++tag) bars_[tag]->SetValue(values[tag]);
  // Depends on the current kernel, which is why BlurTypeCBChange has to run UpdateControls after a
  // new choice.
  bars_[2]->SetEnabled(blur.BlurType() == btGaussian);
}

void TBlurGeneratorSettingsForm::RadiusTBChange(TComponent* sender) {
  auto& blur = ItemAs<TBlurGenerator>();
  auto* bar = dynamic_cast<TExtFloatTrackBar*>(sender);
  if (bar == nullptr) return;
  const auto value = static_cast<float>(bar->Value());
  switch (bar->Tag()) {
    case 0: blur.SetRadius(value); break;
    case 1: blur.SetStepSize(value); break;
    case 2: blur.SetVariance(value); break;
    case 3: blur.SetValueExp(value); break;
    // A bar with an unknown Tag changes nothing and skips the refresh below.
    default: return;
  }
  // Reads all values back, so that the bars agree with the generator even if a setter stored
  // something other than the value given.
  UpdateControls();
}

void TBlurGeneratorSettingsForm::BlurTypeCBChange(TComponent*) {
  auto& blur = ItemAs<TBlurGenerator>();
  TStrings::TObject type = 0;
  if (!ChosenObject(*blurTypeCB_, type)) return;
  blur.SetBlurType(static_cast<TBlurType>(type));
  UpdateControls();
}

}  // namespace tsq
