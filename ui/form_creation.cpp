#include "ui/form_creation.h"

#include <array>

#include "kit/application.h"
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

namespace tsq {
namespace {

using TFormCreation = void (*)(TApplication& application);

// In creation order; every form lives from here to the end of the process.
constexpr std::array<TFormCreation, 22> kFormCreations{
    [](TApplication& application) { application.CreateForm(MainForm); },
    // Before any item exists: its context is the one the render thread shares.
    [](TApplication& application) { application.CreateForm(RenderForm); },
    [](TApplication& application) { application.CreateForm(SelectSourceForm); },
    [](TApplication& application) { application.CreateForm(SettingsForm); },
    [](TApplication& application) { application.CreateForm(Item2DSettingsForm); },
    [](TApplication& application) { application.CreateForm(FilterSettingsForm); },
    [](TApplication& application) { application.CreateForm(SelectItemForm); },
    [](TApplication& application) { application.CreateForm(HueSatFilterSettingsForm); },
    [](TApplication& application) { application.CreateForm(BrighContFilterSettingsForm); },
    [](TApplication& application) { application.CreateForm(LevelFilterSettingsForm); },
    [](TApplication& application) { application.CreateForm(MonoGenSettingsForm); },
    [](TApplication& application) { application.CreateForm(GeneratorSettingsForm); },
    [](TApplication& application) { application.CreateForm(SingleSourceItemSettingsForm); },
    [](TApplication& application) { application.CreateForm(BlurGeneratorSettingsForm); },
    [](TApplication& application) { application.CreateForm(BlendGeneratorSettingsForm); },
    [](TApplication& application) { application.CreateForm(MergeGeneratorSettingsForm); },
    [](TApplication& application) { application.CreateForm(NormalMapGenSettingsForm); },
    [](TApplication& application) { application.CreateForm(NormalMapMergeGenSettingsForm); },
    [](TApplication& application) { application.CreateForm(Item3DSettingsForm); },
    [](TApplication& application) { application.CreateForm(ColorForm); },
    [](TApplication& application) { application.CreateForm(CustomShaderSettingsForm); },
    [](TApplication& application) { application.CreateForm(ErrorForm); },
};

}  // namespace

void CreateProgramForms(TApplication& application) {
  for (TFormCreation create : kFormCreations) create(application);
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
