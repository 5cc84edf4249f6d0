#include "ui/form_creation.h"

#include <array>

#include "kit/application.h"
#include "ui/color_form.h"
#include "ui/item_2d_settings_form.h"
#include "ui/item_3d_settings_form.h"
#include "ui/main_form.h"
#include "ui/render_form.h"
#include "ui/select_item_form.h"
#include "ui/select_source_form.h"
#include "ui/settings_form.h"

namespace tsq {
namespace {

using TFormCreation = void (*)(TApplication& application);

// In creation order; every form lives from here to the end of the process.
constexpr std::array<TFormCreation, 8> kFormCreations{
    [](TApplication& application) { application.CreateForm(MainForm); },
    // Before any item exists: its context is the one the render thread shares.
    [](TApplication& application) { application.CreateForm(RenderForm); },
    [](TApplication& application) { application.CreateForm(SelectSourceForm); },
    [](TApplication& application) { application.CreateForm(SettingsForm); },
    [](TApplication& application) { application.CreateForm(Item2DSettingsForm); },
    [](TApplication& application) { application.CreateForm(SelectItemForm); },
    [](TApplication& application) { application.CreateForm(Item3DSettingsForm); },
    [](TApplication& application) { application.CreateForm(ColorForm); },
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
  SelectItemForm = nullptr;
  Item3DSettingsForm = nullptr;
  ColorForm = nullptr;
}

}  // namespace tsq
