#pragma once
// The busy cursor of a command that makes the user wait: from a moment after it begins until it
// ends, the pointer shows the watch over every window of the program, as GTK programs do. A
// command that ends within the moment shows nothing, so that quick ones do not flicker. Windows
// that open meanwhile (a message of the command) keep their own cursors.
#include <cstdint>
#include <vector>

typedef struct _GdkDrawable GdkWindow;
typedef struct _GdkCursor GdkCursor;

namespace tsq {

class TBusyCursor {
public:
  static constexpr std::uint32_t kDelayMs = 200;

  // GUI thread. The cursor shows once the main loop runs after delayMs.
  explicit TBusyCursor(std::uint32_t delayMs = kDelayMs);
  ~TBusyCursor();
  TBusyCursor(const TBusyCursor&) = delete;
  TBusyCursor& operator=(const TBusyCursor&) = delete;

  bool Shown() const { return shown_; }

private:
  struct TSavedCursor {
    GdkWindow* window;  // referenced
    GdkCursor* cursor;  // referenced; nullptr: the parent's
  };

  static int ShowNow(void* self);
  void Show();
  void SetOnTree(GdkWindow* window, GdkCursor* busy);

  unsigned timer_ = 0;
  bool shown_ = false;
  std::vector<TSavedCursor> saved_;
};

}  // namespace tsq
