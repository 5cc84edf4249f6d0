/*
 * Drives the main form with synthetic input and prints what each named action costs in processor
 * time and longest main loop gap. MeasureActions opens the project once, waits for its node
 * windows, then passes the actions in list order to Measure. They share one canvas, so each starts
 * from the windows and focus the earlier ones left: "clear" before "deletes" leaves nothing to
 * delete, and the run ends in an exception.
 */
#include "action_probe.h"

#include <gdk/gdkkeysyms.h>
#include <gtk/gtk.h>

#include <cstdio>
#include <functional>

#include "foundation/exception.h"
#include "items/item_list.h"
#include "kit/control.h"
#include "kit/tool_button.h"
#include "probe_loop.h"
#include "tests/support/kit/input_driver.h"
#include "tests/support/kit/menu_driver.h"
#include "ui/item_control.h"
#include "ui/item_control_panel.h"
#include "ui/main_form.h"

namespace tsq::bench {
namespace {

using D = TInputDriver;

// Until GDK has no event left and the X server's answers to what the action did (exposes after
// a grab ends, a window unmapped) have come in and been handled.
void RunUntilQuiet() {
  // Three quiet passes in a row are needed: events pending after the third set calm from 2 back to
  // 0, and three more passes follow.
  for (int calm = 0; calm < 3;) {
    gdk_flush();
    RunLoopFor(30);
    calm = gtk_events_pending() ? 0 : calm + 1;
  }
}

TItemControl* LastOpenWindow() {
  TItemControlPanel& canvas = *MainForm->ItemControlPanel();
  for (int i = canvas.ControlCount() - 1; i >= 0; --i)
    if (auto* window = dynamic_cast<TItemControl*>(canvas.Controls(i)); window && !window->Closing()) return window;
  return nullptr;
}

// The node window that holds the keyboard focus, where the user goes on; else the topmost.
TItemControl& FocusedWindow() {
  TItemControl* window = nullptr;
  GtkWidget* focus = gtk_window_get_focus(GTK_WINDOW(MainForm->Handle()));
  // Focus may sit on a control inside a node window, so the search climbs the parents until one is
  // a TItemControl.
  for (TControl* control = focus ? TControl::ControlOfWidget(focus) : nullptr; control && !window;
       control = control->Parent())
    window = dynamic_cast<TItemControl*>(control);
  if (window == nullptr || window->Closing()) window = LastOpenWindow();
  if (window == nullptr) throw Exception("no node window to act on");
  return *window;
}

void OpenAndCloseMenu() {
  TItemControl& window = FocusedWindow();
  D::Focus(window);
  D::PressKey(window, GDK_F10, TShiftState{TShiftStateEnum::ssShift});
  // The GTK grab shows whether the menu is open; without this check a key that did nothing would
  // be measured as a menu.
  if (gtk_grab_get_current() == nullptr) throw Exception("Shift+F10 opened no menu");
  D::PressKey(window, GDK_Escape);
  RunUntilQuiet();
  if (gtk_grab_get_current() != nullptr) throw Exception("Escape did not close the menu");
}

void PressTabs() {
  D::Focus(FocusedWindow());
  for (int i = 0; i < 50; ++i) D::PressKey(*MainForm, GDK_Tab);
}

void TurnWheel() {
  TItemControlPanel& canvas = *MainForm->ItemControlPanel();
  for (int i = 0; i < 80; ++i) D::Wheel(canvas, canvas.Width() / 2, canvas.Height() / 2, false);
}

void DeleteOneByOne(int count) {
  auto& deleteButton = D::Find<TToolButton>(*MainForm, "DeleteItemBt");
  for (int i = 0; i < count; ++i) {
    const int32_t before = ItemList().GetCount();
    if (before == 0) throw Exception("fewer windows than deletes");
    // The focus passes on from a window deleted: the user makes that one active next.
    TItemControl& window = FocusedWindow();
    D::Focus(window);
    D::PressKey(window, GDK_Return);
    TMenuDriver::ClickToolButton(deleteButton);
    // Waits for the count to drop below its value before the click, so the next pass neither
    // counts nor focuses the window just deleted.
    RunLoopUntil([&] { return ItemList().GetCount() < before && !gtk_events_pending(); });
  }
}

void DeleteAll() {
  D::PressKey(*MainForm, GDK_Delete, TShiftState{TShiftStateEnum::ssCtrl});
  RunLoopUntil([] { return ItemList().GetCount() == 0 && AllSettled(); });
}

// Settles first so that earlier work is not charged to this action. Both figures include the final
// wait for quiet, and the processor time is the total over all repetitions, not an average.
void Measure(const std::string& name, int times, const std::function<void()>& action) {
  SettleWindow();
  const double cpuBefore = ProcessCpuMs();
  double gapMs = 0;
  {
    TGapWatch gaps;
    for (int i = 0; i < times; ++i) action();
    RunUntilQuiet();
    gapMs = gaps.LongestMs();
  }
  std::printf("action %s %.1f %.0f %d\n", name.c_str(), ProcessCpuMs() - cpuBefore, gapMs, times);
  std::fflush(stdout);
}

}  // namespace

void MeasureActions(const std::string& projectFile, const std::vector<std::string>& actions) {
  SettleStartUp();
  MainForm->OpenProjectFile(projectFile);
  RunLoopUntil([] { return AllSettled() && !MainForm->NodeWindowsPending(); });
  RunUntilQuiet();
  for (const std::string& name : actions) {
    // "deletes:250" deletes 250 windows but is reported as "deletes". An unknown name throws only
    // when its turn comes, after the earlier figures are printed.
    if (name == "menu") Measure(name, 10, OpenAndCloseMenu);
    else if (name == "tabs") Measure(name, 1, PressTabs);
    else if (name == "wheel") Measure(name, 1, TurnWheel);
    else if (name == "deletes") Measure(name, 1, [] { DeleteOneByOne(1000); });
    else if (name.starts_with("deletes:")) Measure("deletes", 1, [&] { DeleteOneByOne(std::stoi(name.substr(8))); });
    else if (name == "clear") Measure(name, 1, DeleteAll);
    else throw Exception("unknown action: " + name);
  }
}

}  // namespace tsq::bench
