/*
 * Builds the program's forms once for the whole run and gives each test an empty project, scripted
 * dialogs and a record of exceptions. SetUp creates the forms on first use, then installs the
 * exception handler and the dialog override before it resets the project; TearDown undoes these in
 * reverse. The tests share one MainForm and one item list, hence the reset at both ends.
 */
#include "program_forms_fixture.h"

#include <chrono>
#include <thread>

#include "render/background_renderer.h"
#include "items/item_release.h"
#include "items/item_2d.h"
#include "items/item_classes.h"
#include "items/item_list.h"
#include "kit/application.h"
#include "kit/form_layout.h"
#include "tests/gl/gl_test_fixture.h"
#include "tests/support/kit/menu_driver.h"
#include "ui/gif_formats.h"
#include "ui/form_creation.h"
#include "ui/item_control.h"
#include "ui/item_control_panel.h"
#include "ui/main_form.h"
#include "ui/startup.h"

namespace tsq::test {
namespace {

// The program's forms live for the whole test run, as in the program; they go at its end,
// after the items and the render thread.
class TProgramForms : public ::testing::Environment {
public:
  static bool Create() {
    if (created_) return true;
    if (!glTestEnvironment->DisplayAvailable()) return false;
    SetRequireFormLayouts(true);
    RegisterItemClasses();
    RegisterAnimatedGifFormats();
    MountDataArchive(std::string(TSQ_BINARY_DIR) + "/bin/tsq.data");
    CreateProgramForms(Application());
    MainForm->Show();
    // Set last, so that TearDown leaves alone forms that were never completed.
    created_ = true;
    return true;
  }
  void TearDown() override {
    if (!created_) return;
    ItemList().Clear();
    ShutdownItemRendering();
    FreeProgramForms(Application());
    Application().ProcessMessages();
  }

private:
  static inline bool created_ = false;
};
[[maybe_unused]] auto* const kProgramForms = ::testing::AddGlobalTestEnvironment(new TProgramForms);

}  // namespace

void ProgramFormsTest::SetUp() {
  TSQ_SKIP_WITHOUT_DISPLAY();
  ASSERT_TRUE(TProgramForms::Create());
  Application().SetOnException([this](TComponent*, const std::exception& e) { errors_.push_back(e.what()); });
  override_ = std::make_unique<TDialogServiceOverride>(dialogs_);
  ResetProject();
}

void ProgramFormsTest::TearDown() {
  // No override means SetUp stopped early, perhaps before MainForm existed, so a reset could not
  // run.
  if (!override_) return;
  ResetProject();
  override_.reset();
  Application().SetOnException(nullptr);
}

void ProgramFormsTest::ResetProject() {
  // The reset's dialogs go to this local script, so answers that a test queued in dialogs_ are not
  // used up.
  TScriptedDialogService quiet;
  TDialogServiceOverride over(quiet);
  if (MainForm->Modified()) quiet.AnswerMessage(mrNo);
  TMenuDriver::Choose(*MainForm, "&File/&New Project");
}

std::vector<TItemControl*> NodeWindows() {
  std::vector<TItemControl*> windows;
  TItemControlPanel& panel = *MainForm->ItemControlPanel();
  for (int i = 0; i < panel.ControlCount(); ++i)
    if (auto* w = dynamic_cast<TItemControl*>(panel.Controls(i)); w != nullptr && !w->Closing()) windows.push_back(w);
  return windows;
}

bool AllItemsSettled() {
  for (int32_t i = 0; i < ItemList().GetCount(); ++i) {
    auto* item = dynamic_cast<TItem2D*>(ItemList().GetItem(i));
    if (item == nullptr) continue;
    // The first unsettled or failed item decides: error then busy gives true, busy then error
    // gives false. An empty list is settled.
    if (item->Status() == isError) return true;
    if (item->Status() != isNormal || item->UpdateCount() != 0) return false;
  }
  return true;
}

}  // namespace tsq::test
