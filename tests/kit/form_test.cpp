/*
 * Checks the life of a form on a real X display: showing it at exact bounds, closing, freeing,
 * creating it from a stored layout and running it modally. Handlers set on the forms record what
 * happens, and the tests run the main loop wherever an effect comes later. Application, main form
 * and the switch that requires layouts are shared by the process, so the tests compare with the
 * state they found and the fixture resets the switch.
 */
#include "kit_test_support.h"  // before Xlib, whose macros clash with GoogleTest

#include <gdk/gdkx.h>
#include <gtk/gtk.h>

#include <memory>

#include "foundation/exception.h"
#include "kit/application.h"
#include "kit/form.h"
#include "kit/form_layout.h"
#include "tests/support/glib_log_check.h"

namespace tsq::test {
namespace {

class TLaidOutForm : public TForm {
public:
  using TForm::TForm;
  static void BuildLayout(TLaidOutForm& form) {
    // Notes whether CreateForm had already filled in the variable when the layout ran, because a
    // layout or its handlers may reach the form through it.
    form.steps_.push_back(variable_ == &form ? "layout, variable set" : "layout");
    form.SetName("LaidOutForm");
    form.SetCaption("Laid Out");
    form.SetOnCreate([&form](TComponent*) { form.steps_.push_back("create"); });
  }
  std::vector<std::string> steps_;
  static TLaidOutForm* variable_;
};
TLaidOutForm* TLaidOutForm::variable_ = nullptr;
// The registration happens when the program starts, before any test runs, so the layout is known
// wherever a TLaidOutForm is created.
const TFormLayoutRegistration<TLaidOutForm> kLaidOutLayout(&TLaidOutForm::BuildLayout);

class TFormWithoutLayout : public TForm {
public:
  using TForm::TForm;
};

class FormTest : public KitTest {
protected:
  void TearDown() override {
    // The switch holds for the whole process. Resetting it here also covers a test that stopped
    // early, so later tests can again make forms without a layout.
    SetRequireFormLayouts(false);
    KitTest::TearDown();
  }
};

TEST_F(FormTest, ShowsAtExactlyThePositionAndSizeSet) {
  TForm form;
  form.SetCaption("Exact");
  form.SetBounds(123, 77, 333, 222);
  form.Show();
  ASSERT_TRUE(ProcessUntil([&] { return gtk_widget_get_mapped(form.Handle()) && form.ClientWidth() == 333; }))
      << "the form was never mapped at its size";
  GdkWindow* window = gtk_widget_get_window(form.Handle());
  Window root, child;
  int x, y;
  unsigned width, height, border, depth;
  XGetGeometry(GDK_WINDOW_XDISPLAY(window), GDK_WINDOW_XID(window), &root, &x, &y, &width, &height, &border, &depth);
  EXPECT_EQ(width, 333u);
  EXPECT_EQ(height, 222u);
  // XGetGeometry gives the position relative to the parent window, so x and y are overwritten here
  // with the place on the root window.
  XTranslateCoordinates(GDK_WINDOW_XDISPLAY(window), GDK_WINDOW_XID(window), root, 0, 0, &x, &y, &child);
  EXPECT_EQ(x, 123);
  EXPECT_EQ(y, 77);
  EXPECT_STREQ(gtk_window_get_title(GTK_WINDOW(form.Handle())), "Exact");
  EXPECT_EQ(form.Width(), 333);
  EXPECT_EQ(form.ClientHeight(), 222);
}

TEST_F(FormTest, CloseAsksCloseQueryThenRunsOnCloseWithItsAction) {
  TForm form;
  bool allow = false;
  std::vector<TCloseAction> actions;
  form.SetOnCloseQuery([&](TComponent*, bool& canClose) { canClose = allow; });
  form.SetOnClose([&](TComponent*, TCloseAction& action) {
    actions.push_back(action);
    // The first close that passes the query is turned into caNone. The next one keeps the default
    // action, so the form hides.
    if (actions.size() == 1) action = TCloseAction::caNone;
  });
  form.Show();
  form.Close();
  EXPECT_TRUE(actions.empty()) << "a refused close query stops the close";
  allow = true;
  form.Close();
  ASSERT_EQ(actions.size(), 1u);
  EXPECT_EQ(actions[0], TCloseAction::caHide) << "a form that is not the main window hides by default";
  EXPECT_TRUE(form.Visible()) << "caNone keeps the form open";
  form.Close();
  EXPECT_FALSE(form.Visible());
}

TEST_F(FormTest, CloseWithCaFreeFreesTheFormFromTheLoop) {
  TComponent owner;
  // The form belongs to owner, whose component count shows when it has been freed. The pointer
  // must not be used after that.
  auto* form = new TForm(&owner);
  bool destroyed = false;
  form->SetOnDestroy([&](TComponent*) { destroyed = true; });
  form->SetOnClose([](TComponent*, TCloseAction& action) { action = TCloseAction::caFree; });
  form->Show();
  form->Close();
  EXPECT_EQ(owner.ComponentCount(), 1) << "freed only after the callback returned";
  // The form is freed by a later turn of the main loop, so the loop has to run before the count
  // drops to 0.
  ASSERT_TRUE(ProcessUntil([&] { return owner.ComponentCount() == 0; })) << "the form was never freed";
  EXPECT_TRUE(destroyed);
}

// The X window is destroyed directly, past GTK. The form has to treat this as a request to close
// and, when its handler answers caNone, come back with a new window.
TEST_F(FormTest, WindowDestroyedFromOutsideIsACloseRequest) {
  TForm form;
  int closes = 0;
  form.SetOnClose([&](TComponent*, TCloseAction& action) {
    ++closes;
    action = TCloseAction::caNone;
  });
  form.Show();
  ASSERT_TRUE(ProcessUntil([&] { return gtk_widget_get_mapped(form.Handle()); }));
  // GDK says so when a window of its own goes away behind its back.
  const TExpectedLogMessage destroyed("unexpectedly destroyed");
  GdkWindow* window = gtk_widget_get_window(form.Handle());
  XDestroyWindow(GDK_WINDOW_XDISPLAY(window), GDK_WINDOW_XID(window));
  // Xlib keeps requests in a buffer. Without the flush the destroy request could stay there while
  // the loop waits for its event.
  XFlush(GDK_WINDOW_XDISPLAY(window));
  ASSERT_TRUE(ProcessUntil([&] { return closes == 1; })) << "the destroyed window did not ask to close";
  // Each turn may block until there is an event, and the limit of 1000 turns ends the wait when
  // events keep coming without a new window.
  for (int i = 0; i < 1000 && !gtk_widget_get_mapped(form.Handle()); ++i) g_main_context_iteration(nullptr, TRUE);
  EXPECT_TRUE(gtk_widget_get_mapped(form.Handle())) << "a form that refused to close must get a new window";
}

TEST_F(FormTest, CreateFormRunsTheStoredLayoutThenOnCreate) {
  SetRequireFormLayouts(true);
  // Another test in this process may already have made the main window, so the last check applies
  // only if there was none.
  bool firstForm = Application().MainForm() == nullptr;
  // The static variable itself is passed, so that BuildLayout can compare it with the form it is
  // given.
  Application().CreateForm(TLaidOutForm::variable_);
  ASSERT_NE(TLaidOutForm::variable_, nullptr);
  EXPECT_EQ(TLaidOutForm::variable_->steps_, (std::vector<std::string>{"layout, variable set", "create"}));
  EXPECT_EQ(TLaidOutForm::variable_->Caption(), "Laid Out");
  EXPECT_EQ(Application().FindComponent("LaidOutForm"), TLaidOutForm::variable_) << "the application owns it";
  if (firstForm) {
    EXPECT_EQ(Application().MainForm(), TLaidOutForm::variable_) << "the first form is the main window";
  }
}

TEST_F(FormTest, CreatingAFormWithoutStoredLayoutFailsWhenLayoutsAreRequired) {
  TFormWithoutLayout* variable = nullptr;
  SetRequireFormLayouts(true);
  // Count and main form are noted first, so the test can tell that the failed form left nothing
  // behind in the application.
  int before = Application().ComponentCount();
  TForm* mainForm = Application().MainForm();
  try {
    Application().CreateForm(variable);
    FAIL() << "EResNotFound expected";
  } catch (const EResNotFound& e) {
    EXPECT_STREQ(e.ClassName(), "EResNotFound");
    EXPECT_EQ(e.Message(), "Form layout TFormWithoutLayout not found");
  }
  EXPECT_EQ(variable, nullptr);
  EXPECT_EQ(Application().ComponentCount(), before);
  EXPECT_EQ(Application().MainForm(), mainForm) << "a failed form never becomes the main window";

  SetRequireFormLayouts(false);
  // The form is made without an owner, so the unique_ptr is the one to free it.
  std::unique_ptr<TFormWithoutLayout> free(NewForm<TFormWithoutLayout>(nullptr));
  EXPECT_NE(free, nullptr) << "without the switch a form may have no layout";
}

TEST_F(FormTest, ShowModalRunsUntilTheModalResultIsSet) {
  TForm form;
  form.SetOnShow([&](TComponent*) {
    // The idle callback is queued while the form is being shown and runs once the modal loop
    // turns, so the result is set from inside that loop. It returns FALSE to run just once, and
    // gets the form through the data pointer because a C callback cannot capture.
    g_idle_add([](gpointer data) -> gboolean {
      static_cast<TForm*>(data)->SetModalResult(mrOk);
      return FALSE;
    }, &form);
  });
  EXPECT_EQ(form.ShowModal(), mrOk);
  EXPECT_FALSE(form.Visible());
  form.SetOnShow([&](TComponent*) {
    g_idle_add([](gpointer data) -> gboolean {
      static_cast<TForm*>(data)->Close();
      return FALSE;
    }, &form);
  });
  EXPECT_EQ(form.ShowModal(), mrCancel) << "closing a modal form cancels it";
}

TEST_F(FormTest, AShowModalThatRaisesLeavesTheFormNeitherModalNorShown) {
  TForm form;
  // The exception leaves ShowModal half way through showing the form, so the modal state and the
  // visibility have to be undone on the way out.
  form.SetOnShow([](TComponent*) { throw Exception("the form cannot show its contents"); });
  EXPECT_THROW(form.ShowModal(), Exception);
  // Both the GTK window and the form's own Visible are checked, since the two could disagree after
  // an interrupted show.
  EXPECT_FALSE(gtk_window_get_modal(GTK_WINDOW(form.Handle())));
  EXPECT_FALSE(gtk_widget_get_visible(form.Handle()));
  EXPECT_FALSE(form.Visible());

  // Replaces the handler that throws, so the second run ends normally with mrOk and shows that no
  // modal state was left over.
  form.SetOnShow([&](TComponent*) {
    g_idle_add([](gpointer data) -> gboolean {
      static_cast<TForm*>(data)->SetModalResult(mrOk);
      return FALSE;
    }, &form);
  });
  EXPECT_EQ(form.ShowModal(), mrOk) << "the form can be shown modally again";
}

}  // namespace
}  // namespace tsq::test
