// The settings forms get their widgets while the program idles after its window shows, so that
// adding an item only shows its form: without a test of timing, the form of the first custom
// shader item is docked with its widgets before the item exists, and adding the item keeps them.
#include <glib.h>
#include <gtest/gtest.h>

#include "kit/scroll_box.h"
#include "program_forms_fixture.h"
#include "tests/support/kit/menu_driver.h"
#include "tests/support/poll_until.h"
#include "ui/custom_shader_settings_form.h"
#include "ui/item_infos.h"
#include "ui/main_form.h"
#include "ui/settings_form.h"

namespace tsq::test {
namespace {

class SettingsFormsPreparedTest : public ProgramFormsTest {};

bool EveryFormDocked() {
  for (const TItemInfo& info : ItemInfos()) {
    TSettingsForm* form = info.SettingsForm != nullptr ? info.SettingsForm() : nullptr;
    if (form != nullptr && form->Parent() != MainForm->SettingsPanel()) return false;
  }
  return true;
}

TEST_F(SettingsFormsPreparedTest, EverySettingsFormIsDockedHiddenWithItsWidgetsBeforeItsFirstItem) {
  ASSERT_TRUE(PollUntil(EveryFormDocked, [] { g_main_context_iteration(nullptr, TRUE); }));
  for (const TItemInfo& info : ItemInfos()) {
    TSettingsForm* form = info.SettingsForm != nullptr ? info.SettingsForm() : nullptr;
    if (form == nullptr) continue;
    EXPECT_TRUE(form->HandleAllocated()) << form->Name();
    EXPECT_FALSE(form->Visible()) << form->Name() << ": no item is active";
    EXPECT_EQ(form->Item(), nullptr) << form->Name();
  }
  EXPECT_EQ(MainForm->ActiveSettingsForm(), nullptr);

  GtkWidget* widget = CustomShaderSettingsForm->Handle();
  TMenuDriver::Choose(*MainForm, "&Items/&Add Item/Custom");
  EXPECT_EQ(MainForm->ActiveSettingsForm(), CustomShaderSettingsForm);
  EXPECT_TRUE(CustomShaderSettingsForm->Visible());
  EXPECT_EQ(CustomShaderSettingsForm->Handle(), widget) << "shown, not built again";
}

}  // namespace
}  // namespace tsq::test
