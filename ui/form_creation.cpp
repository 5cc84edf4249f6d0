#include "ui/form_creation.h"

#include <array>
#include <string>

#include "kit/application.h"
#include "kit/first_map.h"
#include "ui/blend_generator_settings_form.h"
#include "ui/blur_generator_settings_form.h"
#include "ui/brigh_cont_filter_settings_form.h"
#include "ui/color_form.h"
#include "ui/custom_shader_settings_form.h"
#include "ui/error_form.h"
#include "ui/filter_settings_form.h"
#include "ui/generator_settings_form.h"
#include "ui/hue_sat_filter_settings_form.h"
#include "ui/item_2d_settings_form.h"
#include "ui/item_3d_settings_form.h"
#include "ui/level_filter_settings_form.h"
#include "ui/main_form.h"
#include "ui/merge_generator_settings_form.h"
#include "ui/mono_gen_settings_form.h"
#include "ui/normal_map_gen_settings_form.h"
#include "ui/normal_map_merge_gen_settings_form.h"
#include "ui/render_form.h"
#include "ui/select_item_form.h"
#include "ui/select_source_form.h"
#include "ui/settings_form.h"
#include "ui/single_source_item_settings_form.h"
#include "ui/startup_timeline.h"

namespace tsq {
namespace {

template <auto& kFormVariable>
void Create(TApplication& application) {
  application.CreateForm(kFormVariable);
}

struct TFormCreation {
  const char* name;
  void (*create)(TApplication& application);
};

// In creation order; every form lives from here to the end of the process.
constexpr std::array<TFormCreation, 22> kFormCreations{{
    {"MainForm", Create<MainForm>},
    // Before any item exists: its context is the one the render thread shares.
    {"RenderForm", Create<RenderForm>},
    {"SelectSourceForm", Create<SelectSourceForm>},
    {"SettingsForm", Create<SettingsForm>},
    {"Item2DSettingsForm", Create<Item2DSettingsForm>},
    {"FilterSettingsForm", Create<FilterSettingsForm>},
    {"SelectItemForm", Create<SelectItemForm>},
    {"HueSatFilterSettingsForm", Create<HueSatFilterSettingsForm>},
    {"BrighContFilterSettingsForm", Create<BrighContFilterSettingsForm>},
    {"LevelFilterSettingsForm", Create<LevelFilterSettingsForm>},
    {"MonoGenSettingsForm", Create<MonoGenSettingsForm>},
    {"GeneratorSettingsForm", Create<GeneratorSettingsForm>},
    {"SingleSourceItemSettingsForm", Create<SingleSourceItemSettingsForm>},
    {"BlurGeneratorSettingsForm", Create<BlurGeneratorSettingsForm>},
    {"BlendGeneratorSettingsForm", Create<BlendGeneratorSettingsForm>},
    {"MergeGeneratorSettingsForm", Create<MergeGeneratorSettingsForm>},
    {"NormalMapGenSettingsForm", Create<NormalMapGenSettingsForm>},
    {"NormalMapMergeGenSettingsForm", Create<NormalMapMergeGenSettingsForm>},
    {"Item3DSettingsForm", Create<Item3DSettingsForm>},
    {"ColorForm", Create<ColorForm>},
    {"CustomShaderSettingsForm", Create<CustomShaderSettingsForm>},
    {"ErrorForm", Create<ErrorForm>},
}};

// The main window and the preview window come first.
constexpr size_t kShownFormCount = 2;

void CreateForms(TApplication& application, size_t first, size_t end) {
  for (size_t i = first; i < end; ++i) {
    kFormCreations[i].create(application);
    LogStartupStep(std::string(kFormCreations[i].name) + " created");
  }
}

}  // namespace

void CreateProgramForms(TApplication& application) {
  CreateShownForms(application);
  CreateHiddenForms(application);
}

void CreateShownForms(TApplication& application) {
  CreateForms(application, 0, 1);
  // The main window's sizes are worked out now, while the GL driver still loads on a thread of
  // its own, rather than when it is shown after the preview window, whose context waits for the
  // driver: they take the tool bar's and the menus' stock icons, and the first of these reads the
  // icon theme, most of what showing the window costs.
  if (MainForm != nullptr) MeasureBeforeFirstMap(*MainForm);
  CreateForms(application, 1, kShownFormCount);
}

void CreateHiddenForms(TApplication& application) {
  CreateForms(application, kShownFormCount, kFormCreations.size());
  if (MainForm != nullptr && MainForm->Visible()) MainForm->PrepareSettingsFormsWhenIdle();
}

void FreeProgramForms(TApplication& application) {
  for (int i = application.ComponentCount() - 1; i >= 0; --i) {
    if (i >= application.ComponentCount()) continue;
    TComponent* component = application.Components(i);
    if (dynamic_cast<TForm*>(component) != nullptr) application.FreeComponent(component);
  }
  MainForm = nullptr;
  RenderForm = nullptr;
  SelectSourceForm = nullptr;
  SettingsForm = nullptr;
  Item2DSettingsForm = nullptr;
  FilterSettingsForm = nullptr;
  SelectItemForm = nullptr;
  HueSatFilterSettingsForm = nullptr;
  BrighContFilterSettingsForm = nullptr;
  LevelFilterSettingsForm = nullptr;
  MonoGenSettingsForm = nullptr;
  GeneratorSettingsForm = nullptr;
  SingleSourceItemSettingsForm = nullptr;
  BlurGeneratorSettingsForm = nullptr;
  BlendGeneratorSettingsForm = nullptr;
  MergeGeneratorSettingsForm = nullptr;
  NormalMapGenSettingsForm = nullptr;
  NormalMapMergeGenSettingsForm = nullptr;
  Item3DSettingsForm = nullptr;
  ColorForm = nullptr;
  CustomShaderSettingsForm = nullptr;
  ErrorForm = nullptr;
}

}  // namespace tsq
