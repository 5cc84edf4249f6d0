// The tool bar around the program's dialogs, under a window manager: no tooltip stands over an
// open dialog, and the tool buttons that a dialog covered are drawn again at once, while the
// next dialog is open and after its "OK", without the pointer passing over them. The user's
// path: "Add Texture Item" with a text file named bad.png, which gives the "Error" box once the
// picture fails to load.
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "foundation/stream.h"
#include "kit/dialog_service.h"
#include "kit/tool_button.h"
#include "kit/window_at_point.h"
#include "program_forms_fixture.h"
#include "dialog_watch.h"
#include "tests/support/kit/input_driver.h"
#include "tests/support/kit/menu_driver.h"
#include "tests/support/kit/own_window_pixels.h"
#include "tests/support/kit/process_until.h"
#include "tests/support/kit/window_manager_round_trip.h"
#include "tests/support/temp_dir.h"
#include "ui/main_form.h"

// Last: Xlib's macros clash with the names above.
#include <X11/extensions/Xcomposite.h>
#include <gdk/gdkx.h>

namespace tsq::test {
namespace {

using DialogRedrawTest = ProgramFormsTest;

// The tool buttons whose look does not change when a texture item becomes the active one.
const char* const kSteadyButtons[] = {"NewProjectBt",     "OpenProjectBt", "SaveProjectBt",     "SaveProjectAsBt",
                                      "ExitBt",           "NewTextureBt",  "DeleteAllItemsBt",  "NewPreviewBt",
                                      "NewCustomShaderBt"};

// Where a widget of the main window stands on the screen.
GdkRectangle OnScreen(GtkWidget* widget) {
  GtkWidget* window = MainForm->Handle();
  gint x = 0;
  gint y = 0;
  gtk_widget_translate_coordinates(widget, window, 0, 0, &x, &y);
  gint originX = 0;
  gint originY = 0;
  gdk_window_get_origin(gtk_widget_get_window(window), &originX, &originY);
  GtkAllocation area{};
  gtk_widget_get_allocation(widget, &area);
  return GdkRectangle{originX + x, originY + y, area.width, area.height};
}

// A tool button's picture, where a button left blank shows nothing.
GdkRectangle PictureOnScreen(TToolButton& button) {
  return OnScreen(gtk_tool_button_get_icon_widget(GTK_TOOL_BUTTON(button.Handle())));
}

// The pixels of a rectangle of the screen, or of one window as it drew itself.
std::vector<guchar> Pixels(GdkDrawable* drawable, int x, int y, int width, int height) {
  GdkPixbuf* pixbuf = gdk_pixbuf_get_from_drawable(nullptr, drawable, nullptr, x, y, 0, 0, width, height);
  if (pixbuf == nullptr) return {};
  std::vector<guchar> bytes;
  const int rowBytes = width * gdk_pixbuf_get_n_channels(pixbuf);
  for (int row = 0; row < height; ++row) {
    const guchar* start = gdk_pixbuf_get_pixels(pixbuf) + row * gdk_pixbuf_get_rowstride(pixbuf);
    bytes.insert(bytes.end(), start, start + rowBytes);
  }
  g_object_unref(pixbuf);
  return bytes;
}

struct TButtonLook {
  std::string name;
  GdkRectangle place;
  std::vector<guchar> pixels;
};

// How the pictures of the steady tool buttons look, as the main window drew them (their frames
// change with the focus).
std::vector<TButtonLook> SteadyButtonLooks() {
  GdkWindow* main = gtk_widget_get_window(MainForm->Handle());
  gint mainX = 0;
  gint mainY = 0;
  gdk_window_get_origin(main, &mainX, &mainY);
  std::vector<TButtonLook> looks;
  for (const char* name : kSteadyButtons) {
    const GdkRectangle place = PictureOnScreen(TInputDriver::Find<TToolButton>(*MainForm, name));
    looks.push_back({name, place, Pixels(main, place.x - mainX, place.y - mainY, place.width, place.height)});
  }
  return looks;
}

// The buttons whose pixels on the screen are not what the main window drew for them.
std::vector<std::string> ButtonsShownOtherwise(const std::vector<TButtonLook>& looks) {
  std::vector<std::string> wrong;
  for (const TButtonLook& look : looks) {
    const GdkRectangle& r = look.place;
    if (Pixels(gdk_get_default_root_window(), r.x, r.y, r.width, r.height) != look.pixels) wrong.push_back(look.name);
  }
  return wrong;
}

// GTK's tooltip window, while it shows.
bool TooltipShown() {
  GList* windows = gtk_window_list_toplevels();
  bool shown = false;
  for (GList* it = windows; it != nullptr; it = it->next)
    shown |= gtk_widget_get_name(GTK_WIDGET(it->data)) == std::string("gtk-tooltip") &&
             gtk_widget_get_mapped(GTK_WIDGET(it->data));
  g_list_free(windows);
  return shown;
}

// The main window where the window manager put it, at the size it asked for.
void AwaitMainWindowPlaced() {
  GdkWindow* window = gtk_widget_get_window(MainForm->Handle());
  ASSERT_TRUE(ProcessWithIdleUntil([&] { return ShownOnScreen(window) && !MainForm->SizeRequestPending(); }));
  ASSERT_TRUE(AwaitWindowManagerRoundTrip(window));
  TInputDriver::ProcessEvents();
}

// Keeps the pointer off the program's windows.
void PointerAway() {
  GdkScreen* screen = gdk_screen_get_default();
  gdk_display_warp_pointer(gdk_display_get_default(), screen, gdk_screen_get_width(screen) - 1,
                           gdk_screen_get_height(screen) - 1);
}

// Runs act in each round of the modal loops that the program opens, until act says it is done.
class TInDialogs {
public:
  explicit TInDialogs(std::function<bool()> act) : act_(std::move(act)) { source_ = g_timeout_add(10, &Round, this); }
  ~TInDialogs() {
    if (source_ != 0) g_source_remove(source_);
  }
  TInDialogs(const TInDialogs&) = delete;
  TInDialogs& operator=(const TInDialogs&) = delete;

private:
  static gboolean Round(gpointer data) {
    auto* self = static_cast<TInDialogs*>(data);
    if (!self->act_()) return TRUE;
    self->source_ = 0;
    return FALSE;
  }
  std::function<bool()> act_;
  guint source_ = 0;
};

// The program's dialogs as GTK shows them; the picture dialog closes with the user's choice
// (none: Cancel), whatever the chooser itself gives.
class TRealDialogs : public IDialogService {
public:
  explicit TRealDialogs(std::string picture) : picture_(std::move(picture)) {}
  void SetChoice(std::string picture) { picture_ = std::move(picture); }
  // The picture dialog answers without showing.
  void ScriptPictureDialog() { scripted_ = true; }
  TModalResult MessageDlg(const std::string& caption, const std::string& text, TMsgDlgType kind,
                          TMsgDlgButtons buttons) override {
    return GtkDialogService().MessageDlg(caption, text, kind, buttons);
  }
  bool ExecuteFileDialog(TFileDialogRequest& request) override {
    if (!scripted_) GtkDialogService().ExecuteFileDialog(request);
    request.FileName = picture_;
    return !picture_.empty();
  }
  bool InputQuery(const std::string& caption, const std::string& prompt, std::string& value) override {
    return GtkDialogService().InputQuery(caption, prompt, value);
  }

private:
  std::string picture_;
  bool scripted_ = false;
};

// Puts the real pointer on a widget of the main window and waits until the program has had its
// motion: GTK then counts the time until it shows the widget's tooltip.
void RestPointerOn(const GdkRectangle& place) {
  gdk_display_warp_pointer(gdk_display_get_default(), gdk_screen_get_default(), place.x + place.width / 2,
                           place.y + place.height / 2);
  ASSERT_TRUE(AwaitWindowManagerRoundTrip(gtk_widget_get_window(MainForm->Handle())));
}

// Runs the main loop until a timer started now ran out after GTK's tooltip delay: GTK's own
// timer, started earlier and ending earlier, has run by then.
void AwaitTooltipDelay() {
  gint delay = 0;
  g_object_get(gtk_settings_get_default(), "gtk-tooltip-timeout", &delay, nullptr);
  bool over = false;
  g_timeout_add(static_cast<guint>(2 * delay), +[](gpointer data) {
    *static_cast<bool*>(data) = true;
    return FALSE;
  }, &over);
  ASSERT_TRUE(ProcessUntil([&] { return over; }));
}

// The pointer rests on "Add Texture Item" until its tooltip shows; the user adds a texture from
// the menu, and the picture's "Error" box opens below the tool bar. No tooltip stands over the
// open box: not the one from before, nor one of a tool button that the pointer rests on
// meanwhile.
TEST_F(DialogRedrawTest, NoTooltipShowsOverAnOpenDialog) {
  TempDir dir;
  const std::string picture = (dir.Path() / "bad.png").string();
  WriteWholeFile(picture, "this is text, not a picture");
  TRealDialogs dialogs(picture);
  dialogs.ScriptPictureDialog();
  TDialogServiceOverride real(dialogs);
  AwaitMainWindowPlaced();
  RestPointerOn(PictureOnScreen(TInputDriver::Find<TToolButton>(*MainForm, "NewTextureBt")));
  ASSERT_TRUE(ProcessUntil(TooltipShown)) << "the tool button's tooltip never showed";

  bool boxSeen = false;
  bool tooltipAsBoxOpened = true;
  bool tooltipWhileOpen = true;
  const TInDialogs inDialogs([&] {
    GtkWidget* box = ShownDialog("Error");
    if (box == nullptr) return false;
    boxSeen = true;
    tooltipAsBoxOpened = TooltipShown();
    RestPointerOn(PictureOnScreen(TInputDriver::Find<TToolButton>(*MainForm, "NewCustomShaderBt")));
    AwaitTooltipDelay();
    tooltipWhileOpen = TooltipShown();
    gtk_dialog_response(GTK_DIALOG(box), GTK_RESPONSE_OK);
    return true;
  });
  TMenuDriver::Choose(*MainForm, "&Items/&Add Item/&Texture/&RGB");
  ASSERT_TRUE(ProcessUntil([&] { return boxSeen && ShownDialog("Error") == nullptr; })) << "no \"Error\" box";
  PointerAway();
  EXPECT_FALSE(tooltipAsBoxOpened) << "the tooltip of before stood over the box";
  EXPECT_FALSE(tooltipWhileOpen) << "a tooltip showed over the open box";
  EXPECT_TRUE(errors_.empty());
}

// The screen as a user has it: every window draws into the screen itself, not into pixels of its
// own as the tests keep them otherwise, so what a window leaves when it goes is the window
// system's to ask the windows below for again.
class TScreenAsShown {
public:
  TScreenAsShown() {
    Display* display = GDK_DISPLAY_XDISPLAY(gdk_display_get_default());
    XCompositeUnredirectSubwindows(display, DefaultRootWindow(display), CompositeRedirectAutomatic);
    XSync(display, False);
  }
  ~TScreenAsShown() { KeepEveryWindowsOwnPixels(); }
  TScreenAsShown(const TScreenAsShown&) = delete;
  TScreenAsShown& operator=(const TScreenAsShown&) = delete;
};

// That answer (an Expose) does not always reach the program in time under a window manager; here
// it is kept from the main window, so that what a dialog covered comes back only when the
// program draws it again of its own accord.
class TExposesKeptFromMainWindow {
public:
  TExposesKeptFromMainWindow() { gdk_window_add_filter(nullptr, &Drop, nullptr); }
  ~TExposesKeptFromMainWindow() { gdk_window_remove_filter(nullptr, &Drop, nullptr); }
  TExposesKeptFromMainWindow(const TExposesKeptFromMainWindow&) = delete;
  TExposesKeptFromMainWindow& operator=(const TExposesKeptFromMainWindow&) = delete;

private:
  static GdkFilterReturn Drop(GdkXEvent* xevent, GdkEvent*, gpointer) {
    const auto* event = static_cast<XEvent*>(xevent);
    const bool main = event->type == Expose &&
                      event->xexpose.window == GDK_WINDOW_XID(gtk_widget_get_window(MainForm->Handle()));
    return main ? GDK_FILTER_REMOVE : GDK_FILTER_CONTINUE;
  }
};

// The picture dialog covers the tool bar. Cancelled, it leaves the buttons to be drawn again; a
// second time the user chooses bad.png, and the "Error" box opens below the tool bar: while the
// box is open, and after its "OK", the buttons show as the main window draws them.
TEST_F(DialogRedrawTest, ToolButtonsADialogCoveredAreDrawnAgainAtOnce) {
  TempDir dir;
  const std::string picture = (dir.Path() / "bad.png").string();
  WriteWholeFile(picture, "this is text, not a picture");
  TRealDialogs dialogs(picture);
  TDialogServiceOverride real(dialogs);
  PointerAway();
  AwaitMainWindowPlaced();
  const std::vector<TButtonLook> looks = SteadyButtonLooks();
  const TScreenAsShown screen;
  ASSERT_TRUE(ProcessUntil([&] { return ButtonsShownOtherwise(looks).empty(); })) << "the tool bar never showed";
  const TExposesKeptFromMainWindow lost;

  // Closes the picture dialog once it covers the tool bar.
  bool chooserCoveredButtons = false;
  const auto closeChooser = [&] {
    GtkWidget* chooser = ShownDialog("Open");
    if (chooser == nullptr) return false;
    chooserCoveredButtons = !ButtonsShownOtherwise(looks).empty();
    gtk_dialog_response(GTK_DIALOG(chooser), GTK_RESPONSE_CANCEL);
    return true;
  };
  dialogs.SetChoice("");
  {
    const TInDialogs inDialogs(closeChooser);
    TMenuDriver::Choose(*MainForm, "&Items/&Add Item/&Texture/&RGB");
  }
  ASSERT_TRUE(chooserCoveredButtons) << "the picture dialog did not cover the tool bar";
  EXPECT_TRUE(ProcessUntil([&] { return ButtonsShownOtherwise(looks).empty(); }));
  EXPECT_EQ(ButtonsShownOtherwise(looks), std::vector<std::string>{}) << "after \"Cancel\"";

  dialogs.SetChoice(picture);
  chooserCoveredButtons = false;
  std::vector<std::string> wrongWithBox{"the box never opened"};
  bool boxSeen = false;
  const TInDialogs inDialogs([&] {
    if (closeChooser()) return false;
    GtkWidget* box = ShownDialog("Error");
    if (box == nullptr) return false;
    // Waiting here keeps the box open: the program draws meanwhile, in this loop of the box's.
    ProcessUntil([&] { return ButtonsShownOtherwise(looks).empty(); });
    wrongWithBox = ButtonsShownOtherwise(looks);
    gtk_dialog_response(GTK_DIALOG(box), GTK_RESPONSE_OK);
    boxSeen = true;
    return true;
  });
  TMenuDriver::Choose(*MainForm, "&Items/&Add Item/&Texture/&RGB");
  ASSERT_TRUE(ProcessUntil([&] { return boxSeen && ShownDialog("Error") == nullptr; }));
  EXPECT_TRUE(chooserCoveredButtons);
  EXPECT_EQ(wrongWithBox, std::vector<std::string>{}) << "while the \"Error\" box is open";
  EXPECT_TRUE(ProcessUntil([&] { return ButtonsShownOtherwise(looks).empty(); }));
  EXPECT_EQ(ButtonsShownOtherwise(looks), std::vector<std::string>{}) << "after \"OK\"";
  EXPECT_TRUE(errors_.empty());
}

}  // namespace
}  // namespace tsq::test
