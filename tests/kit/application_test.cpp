/*
 * Runs the kit's application object, timers and callback guard on a real GLib main loop. Handlers
 * count their calls in local variables, and the tests turn the loop until a count is reached,
 * either by single non-blocking iterations or through ProcessUntil. The loop is shared by the
 * process, so a source that points at a test's locals has to be gone before the test returns. The
 * last test hands the loop over to Run, which leaves the application terminated.
 */
#include <gtk/gtk.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <stdexcept>

#include "foundation/thread_util.h"
#include "kit/widget_set.h"

#include "kit/application.h"
#include "kit/application_properties.h"
#include "kit/callback_guard.h"
#include "kit/form.h"
#include "kit/timer.h"
#include "kit_test_support.h"

namespace tsq::test {
namespace {

using ApplicationTest = KitTest;

TEST(WidgetSet, KeepsTheCLocaleWhateverTheUsersLocale) {
  if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "no X display: run under xvfb-run";
  // Only effective when this process has not opened the widget set yet (ctest runs each test
  // alone); otherwise it still checks that nothing switched the locale since.
  setenv("LC_ALL", "de_DE.UTF-8", 1);
  InitializeWidgetSet();
  // GTK's start-up normally adopts the locale of the environment. Under a German LC_NUMERIC the
  // "%.1f" below would give "1,5", and numbers written as text would change with the user.
  EXPECT_STREQ(setlocale(LC_NUMERIC, nullptr), "C");
  char text[32];
  std::snprintf(text, sizeof text, "%.1f", 1.5);
  EXPECT_STREQ(text, "1.5");
  EXPECT_TRUE(IsMainThread()) << "the thread that opened the widget set is the GUI thread";
  unsetenv("LC_ALL");
}

// TRUE keeps a GLib source installed, so this one is ready again on every turn of the loop.
gboolean AlwaysAgain(gpointer data) {
  ++*static_cast<int*>(data);
  return TRUE;
}

TEST_F(ApplicationTest, ProcessMessagesHandlesPendingWorkAndReturnsDespiteAnAlwaysAgainIdleSource) {
  int spins = 0;
  guint spinner = g_idle_add(AlwaysAgain, &spins);
  bool timeoutRan = false;
  g_timeout_add(0, [](gpointer data) -> gboolean {
    *static_cast<bool*>(data) = true;
    return FALSE;
  }, &timeoutRan);
  // Draining the loop until nothing is pending would never end here, because the spinner is always
  // pending. The timeout has a higher GLib priority than an idle source, so the spinner cannot
  // starve it.
  Application().ProcessMessages();
  EXPECT_TRUE(timeoutRan) << "pending work is handled";
  Application().ProcessMessages();
  g_source_remove(spinner);
}

TEST_F(ApplicationTest, IdleHandlersRunAgainWhileNotDone) {
  int calls = 0;
  int id = Application().AddOnIdleHandler([&](TComponent*, bool& done) {
    ++calls;
    done = calls >= 3;
  });
  // The turns do not block and are limited to 1000, so a handler that is not called again fails
  // the count instead of hanging the test. Calls 1 and 2 leave done false; call 3 sets it.
  for (int i = 0; i < 1000 && calls < 3; ++i) g_main_context_iteration(nullptr, FALSE);
  Application().RemoveOnIdleHandler(id);
  EXPECT_EQ(calls, 3);
}

TEST_F(ApplicationTest, ApplicationPropertiesCallItsIdleHandlerUntilFreed) {
  int calls = 0;
  auto properties = std::make_unique<TApplicationProperties>();
  TComponent* sender = nullptr;
  properties->SetOnIdle([&](TComponent* s, bool& done) {
    sender = s;
    ++calls;
    done = false;  // always again, as a continuous redraw
  });
  for (int i = 0; i < 1000 && calls < 5; ++i) g_main_context_iteration(nullptr, FALSE);
  EXPECT_EQ(calls, 5);
  EXPECT_EQ(sender, properties.get());
  properties.reset();
  int before = calls;
  for (int i = 0; i < 20; ++i) g_main_context_iteration(nullptr, FALSE);
  EXPECT_EQ(calls, before) << "a freed component's handler must not run";
}

TEST_F(ApplicationTest, TimerTicksWhileEnabledAndMayFreeItselfInItsHandler) {
  int ticks = 0;
  TTimer timer;
  timer.SetInterval(1);
  timer.SetOnTimer([&](TComponent* sender) {
    EXPECT_EQ(sender, &timer);
    if (++ticks == 3) timer.SetEnabled(false);
  });
  ASSERT_TRUE(ProcessUntil([&] { return ticks >= 3; })) << "the timer did not tick";
  EXPECT_EQ(ticks, 3);

  auto* owned = new TTimer(nullptr);
  bool freed = false;
  owned->SetInterval(1);
  owned->SetOnTimer([&](TComponent*) {
    // freed is written after the delete, so the running handler has to outlive its timer.
    delete owned;
    freed = true;
  });
  ASSERT_TRUE(ProcessUntil([&] { return freed; })) << "the self-freeing timer did not tick";
}

TEST_F(ApplicationTest, TheGuardKeepsAnExceptionFromCrossingTheCallback) {
  TForm form;
  form.SetBounds(0, 0, 200, 100);
  int resizes = 0;
  form.SetOnResize([&](TComponent*) {
    ++resizes;
    throw std::runtime_error("resize failed");
  });
  form.Show();
  ASSERT_TRUE(ProcessUntil([&] { return resizes == 1; })) << "OnResize was never called";
  ASSERT_EQ(callbackExceptions_, std::vector<std::string>{"resize failed"});
  form.SetBounds(0, 0, 250, 100);
  ASSERT_TRUE(ProcessUntil([&] { return resizes == 2; })) << "the loop must go on after the exception";

  // A thrown int carries no message: the guard returns the fallback 7 and the fixture records
  // fixed text.
  EXPECT_EQ(GuardCallbackOr(7, []() -> int { throw 42; }), 7);
  EXPECT_EQ(callbackExceptions_.back(), "unknown exception");
}

TEST_F(ApplicationTest, RunShowsTheMainWindowAndReturnsWhenItCloses) {
  TForm* mainForm = nullptr;
  Application().CreateForm(mainForm);
  if (Application().MainForm() != mainForm) GTEST_SKIP() << "another test of this process made the main window";
  bool shown = false;
  mainForm->SetOnShow([&](TComponent*) { shown = true; });
  TTimer closer;
  closer.SetInterval(1);
  closer.SetOnTimer([&](TComponent*) {
    // Ticks may come before the window is on screen; closing waits until it is mapped.
    if (gtk_widget_get_mapped(mainForm->Handle())) mainForm->Close();
  });
  Application().Run();
  EXPECT_TRUE(shown);
  EXPECT_TRUE(Application().Terminated());
}

}  // namespace
}  // namespace tsq::test
