/*
 * Talks to the X server directly to list a process's viewable windows and to ask for a window to
 * be closed. VisibleWindowsOf walks the tree from the root with TVisibleWindowWalk, while both
 * closing functions leave the sending to SendClientMessage. Window ids travel as decimal text, so
 * a line of the listing can be handed to either of them. No connection outlives the call that
 * opened it.
 */
#include "window_close.h"

#include <gtest/gtest.h>
#include <regex.h>

// Xlib's macros (None, Bool, Status, ...) stay in this file.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace tsq::test {
namespace {

// Xlib's default handler ends the process on an error such as BadWindow. With this one the request
// merely fails, and the walk passes over a window destroyed since it was listed.
int IgnoreErrorOfAGoneWindow(Display*, XErrorEvent*) { return 0; }

// One property of 32-bit or 8-bit items; empty when the window has none (or is gone).
std::string WindowProperty(Display* display, Window window, Atom property, Atom type) {
  Atom actual = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  std::string value;
  // The length counts 32-bit units, so at most 4096 bytes are read. Xlib hands 32-bit items over
  // as longs, which is why the size is taken from long and not from four bytes.
  if (XGetWindowProperty(display, window, property, 0, 1024, False, type, &actual, &format, &count, &after, &data) ==
          Success &&
      actual == type && data != nullptr)
    value.assign(reinterpret_cast<const char*>(data), format == 32 ? count * sizeof(long) : count);
  if (data != nullptr) XFree(data);
  return value;
}

class TVisibleWindowWalk {
public:
  // The compiled title is kept by reference and must outlive the walk.
  TVisibleWindowWalk(Display* display, pid_t pid, const regex_t& title) : display_(display), pid_(pid), title_(title) {
    pidAtom_ = XInternAtom(display, "_NET_WM_PID", False);
    nameAtom_ = XInternAtom(display, "_NET_WM_NAME", False);
    utf8Atom_ = XInternAtom(display, "UTF8_STRING", False);
  }

  // Below window, which is viewable: an unviewable window's children are unviewable too.
  void Visit(Window window) {
    Window root = None, parent = None;
    Window* children = nullptr;
    unsigned count = 0;
    if (XQueryTree(display_, window, &root, &parent, &children, &count) == 0) return;
    for (unsigned i = 0; i < count; ++i) {
      XWindowAttributes attributes;
      if (XGetWindowAttributes(display_, children[i], &attributes) == 0 || attributes.map_state != IsViewable)
        continue;
      // The descent goes on whether or not the window matched: a window manager may have put the
      // program's window inside a frame that does not match.
      if (Matches(children[i])) found_ += std::to_string(children[i]) + "\n";
      Visit(children[i]);
    }
    if (children != nullptr) XFree(children);
  }

  const std::string& Found() const { return found_; }

private:
  bool Matches(Window window) {
    const std::string pid = WindowProperty(display_, window, pidAtom_, XA_CARDINAL);
    // The size check also covers a window without the property, whose value is empty and must not
    // be read as a long.
    if (pid.size() < sizeof(long) || *reinterpret_cast<const long*>(pid.data()) != pid_) return false;
    std::string name = WindowProperty(display_, window, nameAtom_, utf8Atom_);
    // Falls back to the older title property when the UTF-8 one is absent or empty.
    if (name.empty()) name = WindowProperty(display_, window, XA_WM_NAME, XA_STRING);
    return regexec(&title_, name.c_str(), 0, nullptr, 0) == 0;
  }

  Display* display_;
  pid_t pid_;
  const regex_t& title_;
  Atom pidAtom_, nameAtom_, utf8Atom_;
  std::string found_;
};

}  // namespace

std::string VisibleWindowsOf(pid_t pid, const std::string& title) {
  regex_t pattern;
  // The parentheses keep the anchors around the whole title: for "A|B", a bare ^A|B$ would also
  // match "Another".
  if (regcomp(&pattern, ("^(" + title + ")$").c_str(), REG_EXTENDED | REG_NOSUB) != 0) {
    ADD_FAILURE() << "no regular expression: " << title;
    return {};
  }
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) {
    ADD_FAILURE() << "the display cannot be reached to look for \"" << title << "\"";
    regfree(&pattern);
    return {};
  }
  XErrorHandler previous = XSetErrorHandler(&IgnoreErrorOfAGoneWindow);
  TVisibleWindowWalk walk(display, pid, pattern);
  walk.Visit(DefaultRootWindow(display));
  // The error handler is shared by the whole process. Syncing first lets outstanding errors arrive
  // while the ignoring one is still in place.
  XSync(display, False);
  XSetErrorHandler(previous);
  XCloseDisplay(display);
  regfree(&pattern);
  return walk.Found();
}

namespace {

// One client message of 32-bit items about window, sent to to.
bool SendClientMessage(const std::string& window, const char* type, long first, long second, bool toRoot) {
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) return false;
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = std::stoul(window);
  event.xclient.message_type = XInternAtom(display, type, False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = first;
  event.xclient.data.l[1] = second;
  // With the substructure masks the root's message reaches the window manager; with an empty mask
  // the event goes to the client that created the window.
  const bool sent = toRoot ? XSendEvent(display, DefaultRootWindow(display), False,
                                        SubstructureRedirectMask | SubstructureNotifyMask, &event) != 0
                           : XSendEvent(display, event.xclient.window, False, NoEventMask, &event) != 0;
  // Closing the connection also sends what is still queued, so no separate flush is needed.
  XCloseDisplay(display);
  return sent;
}

}  // namespace

bool CloseWindow(const std::string& window) {
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) return false;
  // An atom has the same number for all clients of a server, so it holds on the connection
  // SendClientMessage opens.
  const long deleteWindow = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
  XCloseDisplay(display);
  return SendClientMessage(window, "WM_PROTOCOLS", deleteWindow, CurrentTime, false);
}

// The request of the desktop conventions, from a pager (source 2).
bool AskWindowManagerToClose(const std::string& window) {
  return SendClientMessage(window, "_NET_CLOSE_WINDOW", CurrentTime, 2, true);
}

}  // namespace tsq::test
