/*
 * Checks that message boxes, input boxes and file dialogs go through a dialog service that a test
 * can replace. A scripted service is put in place by an override object for as long as that object
 * lives; it hands out prepared answers in order and records the questions. A question that does
 * not fit the next answer raises an exception, so a wrong script cannot go unnoticed. The last
 * test uses no script: a timer finds the real GTK input box, reads it and answers it from inside
 * its modal loop.
 */
#include <gtk/gtk.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "kit/application.h"
#include "kit/callback_guard.h"
#include "kit/file_dialog.h"
#include "kit/input_box.h"
#include "kit/message_dialog.h"
#include "kit_test_support.h"
#include "tests/support/kit/scripted_dialog_service.h"

namespace tsq::test {
namespace {

using DialogServiceTest = KitTest;

TEST_F(DialogServiceTest, EveryKindOfDialogIsAnsweredFromTheScriptAndItsQuestionRecorded) {
  TScriptedDialogService script;
  // Declared after the script it refers to, so it is destroyed first and the service in use does
  // not outlive its object.
  TDialogServiceOverride use(script);
  script.AnswerMessage(mrNo);
  script.AnswerInput("Bricks");
  // Answers are taken in the order they are scripted, so this cancel meets the second input box,
  // between the one that gets "Bricks" and the first file dialog.
  script.AnswerCancel();
  script.AnswerFile("/tmp/new.tga", 4);
  script.AnswerFile("/tmp/other.png");

  EXPECT_EQ(MessageDlg("Save Changes?", "Do you want to save the current project?", TMsgDlgType::mtConfirmation,
                       {TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo, TMsgDlgBtn::mbCancel}),
            mrNo);
  EXPECT_EQ(InputBox("Rename", "Please enter new name:", "Texture 1"), "Bricks");
  EXPECT_EQ(InputBox("Rename", "Please enter new name:", "Texture 1"), "Texture 1") << "Cancel keeps the default";
  TSaveDialog save;
  save.SetFilter("Portable Network Graphic (*.png)|*.png");
  EXPECT_TRUE(save.Execute());
  EXPECT_EQ(save.FileName(), "/tmp/new.tga");
  // The answer's index is taken over as it is, although the filter set above has a single entry.
  EXPECT_EQ(save.FilterIndex(), 4);
  // The same dialog object runs again, so its second question starts with the file name and filter
  // index left by the first answer.
  EXPECT_TRUE(save.Execute());
  EXPECT_EQ(save.FilterIndex(), 4) << "an answer without a filter keeps the dialog's";

  const std::vector<TDialogQuestion>& asked = script.Questions();
  ASSERT_EQ(asked.size(), 5u);
  EXPECT_EQ(asked[0].Kind, TDialogKind::dkMessage);
  EXPECT_EQ(asked[0].Caption, "Save Changes?");
  EXPECT_EQ(asked[0].Text, "Do you want to save the current project?");
  EXPECT_EQ(asked[0].MessageType, TMsgDlgType::mtConfirmation);
  EXPECT_EQ(asked[0].Buttons, (TMsgDlgButtons{TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo, TMsgDlgBtn::mbCancel}));
  EXPECT_EQ(asked[1].Kind, TDialogKind::dkInput);
  EXPECT_EQ(asked[1].Caption, "Rename");
  EXPECT_EQ(asked[1].Text, "Please enter new name:");
  EXPECT_EQ(asked[1].DefaultValue, "Texture 1");
  EXPECT_EQ(asked[3].Kind, TDialogKind::dkFile);
  EXPECT_EQ(asked[3].File.Kind, TFileDialogKind::fdSave);
  EXPECT_EQ(asked[3].File.Filter, "Portable Network Graphic (*.png)|*.png");
  EXPECT_EQ(asked[4].File.FileName, "/tmp/new.tga") << "the question as asked, before its answer";
  EXPECT_EQ(script.PendingAnswers(), 0);
}

TEST_F(DialogServiceTest, AQuestionTheScriptDidNotExpectIsAFailure) {
  TScriptedDialogService script;
  TDialogServiceOverride use(script);
  const TMsgDlgButtons yesNo{TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo};
  // One misuse of the script: what to prepare, the question to ask, and a part of the message that
  // must come back.
  struct Case {
    std::function<void()> script;
    std::function<void()> ask;
    const char* fault;
  };
  const std::vector<Case> cases{
      {[] {}, [&] { MessageDlg("File exists", "Overwrite?", TMsgDlgType::mtInformation, yesNo); },
       "no answer scripted for the message box \"File exists\": \"Overwrite?\""},
      {[&] { script.AnswerFile("x"); }, [&] { MessageDlg("A", "B", TMsgDlgType::mtInformation, yesNo); },
       "a file dialog answer was scripted for the message box"},
      {[&] { script.AnswerMessage(mrCancel); }, [&] { MessageDlg("A", "B", TMsgDlgType::mtInformation, yesNo); },
       "offers no button"},
      {[&] { script.AnswerMessage(mrOk); }, [] { InputBox("Rename", "Name:", "x"); },
       "a message box answer was scripted for the input box \"Rename\": \"Name:\""},
  };
  // All cases share one script. An answer of the wrong kind is used up when it fails, or the third
  // case would meet the file answer of the second.
  for (const Case& c : cases) {
    c.script();
    try {
      c.ask();
      // Reached when the question was answered without an exception, which is the failure this
      // test looks for.
      ADD_FAILURE() << c.fault;
    } catch (const EDialogScript& e) {
      EXPECT_NE(std::string(e.what()).find(c.fault), std::string::npos) << e.what();
    }
  }
}

TEST_F(DialogServiceTest, TheApplicationsErrorDialogGoesThroughTheServiceAndOverridesNest) {
  // Without a handler of its own, the application reports an exception in an error dialog, and
  // that dialog is what the script should receive.
  Application().SetOnException(nullptr);
  TScriptedDialogService outer;
  TDialogServiceOverride useOuter(outer);
  {
    TScriptedDialogService inner;
    TDialogServiceOverride useInner(inner);
    inner.AnswerMessage(mrOk);
    // The guard catches the exception and passes its text on as a message box, so nothing is
    // thrown into the test.
    GuardCallback([] { throw std::runtime_error("it went wrong"); });
    ASSERT_EQ(inner.Questions().size(), 1u);
    EXPECT_EQ(inner.Questions()[0].Caption, "Error");
    EXPECT_EQ(inner.Questions()[0].Text, "it went wrong");
    EXPECT_EQ(inner.Questions()[0].MessageType, TMsgDlgType::mtError);
  }
  // The inner override is gone, so questions go to the outer script again. Its count of 1 shows
  // that the error dialog did not reach it.
  outer.AnswerMessage(mrYes);
  EXPECT_EQ(MessageDlg("A", "B", TMsgDlgType::mtConfirmation, {TMsgDlgBtn::mbYes}), mrYes);
  EXPECT_EQ(outer.Questions().size(), 1u);
}

// The GTK input box: its texts as shown, and what OK (Return in the edit) and Cancel give.
struct InputProbe {
  // The test fills in typed and response; the fields after them are what AnswerInputBox read from
  // the dialog.
  std::string typed;
  gint response = GTK_RESPONSE_OK;
  std::string title;
  std::vector<std::string> labels;
  std::string shownValue;
};

// Timer callback that waits for the input box, notes what it shows and answers it. TRUE makes GLib
// call again after the interval, and FALSE ends the timer once the answer is given.
gboolean AnswerInputBox(gpointer data) {
  auto* probe = static_cast<InputProbe*>(data);
  GtkWidget* dialog = nullptr;
  // The caller frees this list but not the windows in it.
  GList* windows = gtk_window_list_toplevels();
  for (GList* it = windows; it != nullptr; it = it->next)
    if (GTK_IS_DIALOG(it->data) && gtk_widget_get_mapped(GTK_WIDGET(it->data))) dialog = GTK_WIDGET(it->data);
  g_list_free(windows);
  if (dialog == nullptr) return TRUE;
  probe->title = gtk_window_get_title(GTK_WINDOW(dialog));
  GtkWidget* entry = gtk_window_get_focus(GTK_WINDOW(dialog));
  // The dialog may be mapped before its edit has the focus, so this tries again later. The labels
  // are collected after this point, so a retry does not add them twice.
  if (!GTK_IS_ENTRY(entry)) return TRUE;
  probe->shownValue = gtk_entry_get_text(GTK_ENTRY(entry));
  // The prompt is found among the widgets that share the edit's container.
  GList* children = gtk_container_get_children(GTK_CONTAINER(gtk_widget_get_parent(entry)));
  for (GList* it = children; it != nullptr; it = it->next)
    if (GTK_IS_LABEL(it->data)) probe->labels.push_back(gtk_label_get_text(GTK_LABEL(it->data)));
  g_list_free(children);
  gtk_entry_set_text(GTK_ENTRY(entry), probe->typed.c_str());
  if (probe->response == GTK_RESPONSE_OK)
    gtk_widget_activate(entry);  // Return in the edit
  else
    gtk_dialog_response(GTK_DIALOG(dialog), probe->response);
  return FALSE;
}

TEST_F(DialogServiceTest, TheGtkInputBoxShowsCaptionPromptAndDefaultAndAnswersOkOrCancel) {
  struct Case {
    gint response;
    const char* result;
  };
  for (const Case& c : {Case{GTK_RESPONSE_OK, "Bricks"}, Case{GTK_RESPONSE_CANCEL, "Texture 1"},
                        Case{GTK_RESPONSE_DELETE_EVENT, "Texture 1"}}) {
    // A fresh probe for each case, because the labels are appended and would pile up.
    InputProbe probe;
    probe.typed = "Bricks";
    probe.response = c.response;
    // InputBox blocks, so the timer is set before the call and fires in the dialog's own loop. The
    // probe is a local, which works because the timer ends itself in the same call that answers
    // the dialog.
    g_timeout_add(10, AnswerInputBox, &probe);
    EXPECT_EQ(InputBox("Rename", "Please enter new name:", "Texture 1"), c.result);
    EXPECT_EQ(probe.title, "Rename");
    EXPECT_EQ(probe.labels, std::vector<std::string>{"Please enter new name:"});
    EXPECT_EQ(probe.shownValue, "Texture 1");
  }
}

}  // namespace
}  // namespace tsq::test
