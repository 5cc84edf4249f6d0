// Where the program's two windows open on a small screen under a window manager, at the desktop's
// usual font and at a large one: the main window and the preview window, frames included, lie
// within the screen's work area and do not overlap.
#include <gtest/gtest.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>

#include "tests/support/own_display.h"
#include "black_box_keys.h"
#include "program_run.h"

namespace tsq::test {
namespace {

struct TScreenRect {
  long left = 0, top = 0, width = 0, height = 0;
  long Right() const { return left + width; }
  long Bottom() const { return top + height; }
};

std::string Text(const TScreenRect& r) {
  return std::to_string(r.left) + "," + std::to_string(r.top) + " " + std::to_string(r.width) + "x" +
         std::to_string(r.height);
}

// The 32-bit values of a window's property; empty when it has none.
std::vector<long> Cardinals(Display* display, Window window, const char* name) {
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  std::vector<long> values;
  if (XGetWindowProperty(display, window, XInternAtom(display, name, False), 0, 64, False, XA_CARDINAL, &type,
                         &format, &count, &after, &data) == Success &&
      format == 32)
    values.assign(reinterpret_cast<long*>(data), reinterpret_cast<long*>(data) + count);
  if (data != nullptr) XFree(data);
  return values;
}

// A top-level window with the frame the window manager put around it.
TScreenRect FrameOf(Display* display, Window window) {
  XWindowAttributes attributes{};
  XGetWindowAttributes(display, window, &attributes);
  int x = 0, y = 0;
  Window child = None;
  XTranslateCoordinates(display, window, DefaultRootWindow(display), 0, 0, &x, &y, &child);
  std::vector<long> extents = Cardinals(display, window, "_NET_FRAME_EXTENTS");  // left, right, top, bottom
  extents.resize(4, 0);
  return {x - extents[0], y - extents[2], attributes.width + extents[0] + extents[1],
          attributes.height + extents[2] + extents[3]};
}

// The work area of the first desktop; the whole screen without one.
TScreenRect WorkArea(Display* display) {
  const std::vector<long> area = Cardinals(display, DefaultRootWindow(display), "_NET_WORKAREA");
  if (area.size() >= 4) return {area[0], area[1], area[2], area[3]};
  return {0, 0, DisplayWidth(display, DefaultScreen(display)), DisplayHeight(display, DefaultScreen(display))};
}

bool Within(const TScreenRect& outer, const TScreenRect& inner) {
  return inner.left >= outer.left && inner.top >= outer.top && inner.Right() <= outer.Right() &&
         inner.Bottom() <= outer.Bottom();
}

bool Overlap(const TScreenRect& a, const TScreenRect& b) {
  return a.left < b.Right() && b.left < a.Right() && a.top < b.Bottom() && b.top < a.Bottom();
}

// The desktop's font for the programs started while the object lives, set in a GTK resource
// file as a desktop's settings are (GTK reads its font setting from either).
class TDesktopFontFile {
public:
  TDesktopFontFile(const std::filesystem::path& folder, const std::string& font) {
    const std::filesystem::path file = folder / "gtkrc";
    std::ofstream(file) << "gtk-font-name = \"" << font << "\"\n";
    if (const char* before = std::getenv("GTK2_RC_FILES")) before_ = before;
    setenv("GTK2_RC_FILES", file.c_str(), 1);
  }
  ~TDesktopFontFile() {
    if (before_)
      setenv("GTK2_RC_FILES", before_->c_str(), 1);
    else
      unsetenv("GTK2_RC_FILES");
  }
  TDesktopFontFile(const TDesktopFontFile&) = delete;
  TDesktopFontFile& operator=(const TDesktopFontFile&) = delete;

private:
  std::optional<std::string> before_;
};

// Starts the program on a 1024 x 768 screen under openbox, at the given desktop font (none: the
// theme's), and checks where its two windows stand once it has placed them.
void ExpectBothWindowsWithinTheWorkAreaSideBySide(const char* font) {
  const TOwnDisplay desktop(TDesktopManager::kOpenbox, "1024x768");
  ASSERT_TRUE(desktop.Running()) << desktop.Failure();
  TProgramCopy copy(TArchiveKind::kReal);
  std::optional<TDesktopFontFile> fontFile;
  if (font != nullptr) fontFile.emplace(copy.Folder(), font);
  TProgramRun run(copy.Executable(), copy.Folder());
  const std::string main = run.WaitForWindow("Tessolit");
  const std::string preview = run.WaitForWindow("Preview");
  ASSERT_FALSE(main.empty() || preview.empty()) << run.ErrorOutput();
  // Once the program has handled the keys it was sent, it has also had the window manager's
  // answers to how it placed its windows, which came before.
  ASSERT_TRUE(HandledKeysSoFar(run, main)) << "Ctrl+O got no answer\n" << run.ErrorOutput();
  ASSERT_TRUE(run.WaitUntilIdle());

  Display* display = XOpenDisplay(nullptr);
  ASSERT_NE(display, nullptr);
  const TScreenRect area = WorkArea(display);
  const TScreenRect mainFrame = FrameOf(display, std::stoul(main));
  const TScreenRect previewFrame = FrameOf(display, std::stoul(preview));
  XCloseDisplay(display);
  EXPECT_TRUE(Within(area, mainFrame)) << "the main window at " << Text(mainFrame) << ", the work area " << Text(area);
  EXPECT_TRUE(Within(area, previewFrame)) << "the preview at " << Text(previewFrame) << ", the work area " << Text(area);
  EXPECT_FALSE(Overlap(mainFrame, previewFrame)) << Text(mainFrame) << " and " << Text(previewFrame);
  EXPECT_LT(mainFrame.left, previewFrame.left) << "the preview stands right of the main window";
}

TEST(WindowPlacesBlackBoxTest, OnASmallScreenBothWindowsOpenWithinTheWorkAreaSideBySide) {
  if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "no X display: run under xvfb-run";
  ExpectBothWindowsWithinTheWorkAreaSideBySide(nullptr);
}

// Both windows are made larger at a larger font, and the preview's top settings need 777 pixels
// at 18 points: the main window gives up what they need.
TEST(WindowPlacesBlackBoxTest, AtALargeDesktopFontTheWindowsStillOpenSideBySide) {
  if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "no X display: run under xvfb-run";
  ExpectBothWindowsWithinTheWorkAreaSideBySide("Sans 18");
}

}  // namespace
}  // namespace tsq::test
