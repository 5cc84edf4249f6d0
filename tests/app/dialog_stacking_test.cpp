// Every dialog of the program under a window manager stays above the main window, centred over
// it: a user who clicks the main window (or its button on a task bar) while a modal dialog is
// open gets the dialog brought up with it, never the main window over the dialog that blocks
// it. The window manager knows a dialog's main window from the dialog's WM_TRANSIENT_FOR, and
// that it is a dialog from its _NET_WM_WINDOW_TYPE.
#include <gtk/gtk.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "items/item.h"
#include "items/item_consumer.h"
#include "kit/dialog_service.h"
#include "kit/file_dialog.h"
#include "kit/form_placement.h"
#include "kit/input_box.h"
#include "kit/message_dialog.h"
#include "dialog_watch.h"
#include "program_forms_fixture.h"
#include "program_run.h"
#include "tests/support/kit/menu_driver.h"
#include "tests/support/kit/window_manager_round_trip.h"
#include "ui/color_form.h"
#include "ui/error_form.h"
#include "ui/item_control.h"
#include "ui/main_form.h"
#include "ui/select_item_form.h"
#include "ui/select_source_form.h"

// Last: Xlib's macros clash with the names above.
#include <X11/Xatom.h>
#include <gdk/gdkx.h>

namespace tsq::test {
namespace {

Window XidOf(GtkWidget* window) { return GDK_WINDOW_XID(gtk_widget_get_window(window)); }

// The managed windows from the bottom of the stack to its top, as the window manager has them.
std::vector<Window> StackingOrder() {
  Display* display = GDK_DISPLAY_XDISPLAY(gdk_display_get_default());
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  std::vector<Window> order;
  if (XGetWindowProperty(display, DefaultRootWindow(display), XInternAtom(display, "_NET_CLIENT_LIST_STACKING", False),
                         0, 1024, False, XA_WINDOW, &type, &format, &count, &after, &data) == Success &&
      data != nullptr) {
    const auto* windows = reinterpret_cast<const Window*>(data);
    order.assign(windows, windows + count);
  }
  if (data != nullptr) XFree(data);
  return order;
}

// The atoms' names in a property of the window (a list of atoms); empty when it has none.
std::vector<std::string> AtomsOf(Window window, const char* property) {
  Display* display = GDK_DISPLAY_XDISPLAY(gdk_display_get_default());
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  std::vector<std::string> names;
  if (XGetWindowProperty(display, window, XInternAtom(display, property, False), 0, 64, False, XA_ATOM, &type,
                         &format, &count, &after, &data) == Success &&
      data != nullptr) {
    const auto* atoms = reinterpret_cast<const Atom*>(data);
    for (unsigned long i = 0; i < count; ++i) {
      char* name = XGetAtomName(display, atoms[i]);
      names.emplace_back(name != nullptr ? name : "");
      if (name != nullptr) XFree(name);
    }
  }
  if (data != nullptr) XFree(data);
  return names;
}

struct TSeen {
  bool shown = false;
  Window transientFor = None;
  std::vector<std::string> windowType;  // _NET_WM_WINDOW_TYPE, as the program set it
  bool aboveMain = false;
  GdkRectangle dialog{};  // the frames of the dialog and of the main window on the screen
  GdkRectangle main{};
};

// Once the dialog with this title is on the screen, the user activates the main window; what the
// window manager made of it is read after it answered, and the dialog is closed.
struct TDialogWatch {
  std::string title;
  TSeen seen;
  guint source = 0;
};

void LookAtDialog(TDialogWatch& watch, GtkWidget* dialog) {
  GdkWindow* main = gtk_widget_get_window(MainForm->Handle());
  ASSERT_TRUE(AwaitWindowManagerRoundTrip(main));
  ASSERT_TRUE(Xdotool("windowactivate " + std::to_string(XidOf(MainForm->Handle())) + " 2>/dev/null"));
  ASSERT_TRUE(AwaitWindowManagerRoundTrip(main));
  Window parent = None;
  XGetTransientForHint(GDK_WINDOW_XDISPLAY(main), XidOf(dialog), &parent);
  watch.seen.transientFor = parent;
  watch.seen.windowType = AtomsOf(XidOf(dialog), "_NET_WM_WINDOW_TYPE");
  const std::vector<Window> order = StackingOrder();
  const auto mainAt = std::find(order.begin(), order.end(), XidOf(MainForm->Handle()));
  const auto dialogAt = std::find(order.begin(), order.end(), XidOf(dialog));
  watch.seen.aboveMain = mainAt != order.end() && dialogAt != order.end() && dialogAt > mainAt;
  gdk_window_get_frame_extents(gtk_widget_get_window(dialog), &watch.seen.dialog);
  gdk_window_get_frame_extents(main, &watch.seen.main);
}

gboolean WatchForDialog(gpointer data) {
  auto& watch = *static_cast<TDialogWatch*>(data);
  GtkWidget* dialog = ShownDialog(watch.title);
  if (dialog == nullptr) return TRUE;
  watch.source = 0;
  watch.seen.shown = true;
  LookAtDialog(watch, dialog);
  CloseAsWindowManagerDoes(dialog);
  return FALSE;
}

// What the window manager did with the dialog that open shows modally, under this title.
TSeen SeenOf(const std::string& title, const std::function<void()>& open) {
  TDialogWatch watch{title, {}};
  watch.source = g_timeout_add(10, WatchForDialog, &watch);
  open();
  if (watch.source != 0) g_source_remove(watch.source);
  return watch.seen;
}

struct TDialogCase {
  const char* title;
  std::function<void(IItemConsumer& consumer)> open;
};

const TDialogCase kDialogs[] = {
    {"Select Item", [](IItemConsumer& consumer) {
       SelectItemForm->ShowSelect(nullptr, dynamic_cast<TItem*>(&consumer), true);
     }},
    {"Select Source", [](IItemConsumer& consumer) { SelectSourceForm->ShowForConsumer(&consumer); }},
    {"Color Selector", [](IItemConsumer&) { ShowModalOverMainForm(*ColorForm); }},
    {"ErrorForm", [](IItemConsumer&) { ErrorForm->ShowText("error: something"); }},
    {"Rename", [](IItemConsumer&) { InputBox("Rename", "Please enter new name:", "Levels"); }},
    {"Save Changes?", [](IItemConsumer&) {
       MessageDlg("Save Changes?", "Do you want to save the current project?", TMsgDlgType::mtConfirmation,
                  {TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo, TMsgDlgBtn::mbCancel});
     }},
    {"Open Project", [](IItemConsumer&) {
       TOpenDialog dialog(nullptr);
       dialog.SetTitle("Open Project");
       dialog.Execute();
     }},
};

using DialogStackingTest = ProgramFormsTest;

TEST_F(DialogStackingTest, EveryDialogStaysAboveTheMainWindowWhenTheUserActivatesIt) {
  GdkWindow* main = gtk_widget_get_window(MainForm->Handle());
  if (!WindowManagerRunning(main)) GTEST_SKIP() << "needs a window manager";
  TMenuDriver::Choose(*MainForm, "&Items/&Add Item/&Filter/&Levels");
  auto* consumer = dynamic_cast<IItemConsumer*>(MainForm->ActiveItemControl()->Item());
  ASSERT_NE(consumer, nullptr);
  // The user opens the dialogs once the main window has grown to the docked form.
  ASSERT_TRUE(ProcessWithIdleUntil([] { return !MainForm->SizeRequestPending(); }));
  ASSERT_TRUE(AwaitWindowManagerRoundTrip(main));
  // The dialogs as the program shows them, not as a script answers them.
  TDialogServiceOverride shown(GtkDialogService());
  for (const TDialogCase& dialog : kDialogs) {
    const TSeen seen = SeenOf(dialog.title, [&] { dialog.open(*consumer); });
    ASSERT_TRUE(seen.shown) << dialog.title;
    EXPECT_EQ(seen.transientFor, XidOf(MainForm->Handle())) << dialog.title << ": WM_TRANSIENT_FOR";
    EXPECT_EQ(seen.windowType, std::vector<std::string>{"_NET_WM_WINDOW_TYPE_DIALOG"}) << dialog.title;
    EXPECT_TRUE(seen.aboveMain) << dialog.title << " is below the main window";
    EXPECT_NEAR(seen.dialog.x + seen.dialog.width / 2, seen.main.x + seen.main.width / 2, 2) << dialog.title;
    EXPECT_NEAR(seen.dialog.y + seen.dialog.height / 2, seen.main.y + seen.main.height / 2, 2) << dialog.title;
  }
  EXPECT_TRUE(errors_.empty());
}

}  // namespace
}  // namespace tsq::test
