// A key that the user presses while a preset or a project loads: the load keeps input out of the
// windows until it has ended, and then the key acts, once, on the loaded project. The key is
// pressed at once after the open, as the load posts its first render job, so that it arrives
// while the load still waits for the render thread.
#include <gdk/gdkkeysyms.h>
#include <gtk/gtk.h>

#include <functional>
#include <string>

#include "items/item_list.h"
#include "render/render_job_hook.h"
#include "kit/dialog_service.h"
#include "program_forms_fixture.h"
#include "save_as_key_watch.h"
#include "tests/support/kit/input_driver.h"
#include "tests/support/kit/menu_driver.h"
#include "tests/support/kit/scripted_dialog_service.h"
#include "ui/main_form.h"

namespace tsq::test {
namespace {

using M = TMenuDriver;

int SaveQuestions(const TScriptedDialogService& dialogs) {
  int count = 0;
  for (const TDialogQuestion& question : dialogs.Questions())
    if (question.Kind == TDialogKind::dkFile && question.File.Kind == TFileDialogKind::fdSave) ++count;
  return count;
}

class KeysDuringLoadTest : public ProgramFormsTest {
protected:
  // Opens the project with open while Ctrl+Shift+S is pressed at once; what became of the key.
  // Whether the first Ctrl+Shift+S came while the project was still being built: its items
  // there, their node windows not yet (the load makes them last).
  TSaveAsKeyWatch OpenPressingSaveAs(const std::function<void()>& open) {
    TSaveAsKeyWatch watch{[] { return ItemList().GetCount() > 0 && NodeWindows().empty(); }};
    const guint snooper = gtk_key_snooper_install(&SeeSaveAsKey, &watch);
    bool pressed = false;
    TRenderJobHook previous = SetRenderJobHook([&pressed](TRenderJobPoster, const char*) {
      if (pressed) return;
      pressed = true;
      TInputDriver::QueueKey(*MainForm, GDK_S, {TShiftStateEnum::ssCtrl, TShiftStateEnum::ssShift});
    });
    open();
    SetRenderJobHook(std::move(previous));
    // What the load left for the main loop, the held key among it, is handled now.
    TInputDriver::ProcessEvents();
    gtk_key_snooper_remove(snooper);
    EXPECT_TRUE(pressed) << "the load posted no render job";
    return watch;
  }
};

TEST_F(KeysDuringLoadTest, ASaveAsPressedWhileAPresetOrAProjectLoadsActsOnceWhenTheLoadHasEnded) {
  const std::string project = std::string(TSQ_BINARY_DIR) + "/generated/presets/heightmap.tsqp";
  struct TCase {
    const char* what;
    bool asksForTheFile;
    std::function<void()> open;
  };
  const TCase cases[] = {
      {"the preset \"Heightmap\"", false, [] { M::Choose(*MainForm, "&File/Presets/Heightmap"); }},
      {"a project opened with Ctrl+O", true, [] { M::PressShortCut(*MainForm, "Ctrl+O"); }},
  };
  for (const TCase& c : cases) {
    ResetProject();
    TScriptedDialogService dialogs;
    TDialogServiceOverride answering(dialogs);
    if (c.asksForTheFile) dialogs.AnswerFile(project);
    dialogs.AnswerCancel();  // the save dialog
    const TSaveAsKeyWatch watch = OpenPressingSaveAs(c.open);
    EXPECT_GT(ItemList().GetCount(), 0) << c.what << " loaded nothing";
    ASSERT_TRUE(watch.stateAtFirst) << c.what << ": the key did not arrive during the load";
    EXPECT_EQ(SaveQuestions(dialogs), 1)
        << c.what << ": the Ctrl+Shift+S pressed during the load was lost (or acted more than once)";
  }
  EXPECT_TRUE(errors_.empty()) << errors_.front();
}

}  // namespace
}  // namespace tsq::test
