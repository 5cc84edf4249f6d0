#pragma once
// Keeps the user's input from the program's windows while a command waits for the render
// thread: the waits go on processing GUI events, and a click or key then must not start a second
// command in the middle of the first. Windows still repaint; a modal dialog opened during the
// wait takes the input for itself as usual. Clicks meanwhile go nowhere; keys are held and
// handed on, in the order they were pressed, once the last block has ended, so that a shortcut
// pressed while a project loads acts on the loaded project. A window's close request (the window
// manager's close button, Alt+F4) is held the same way and taken once the block has ended, once
// however often it came, after the held keys; when a modal dialog comes first (the error of the
// command that blocked), the request waits until the dialog is answered. A command that takes more than a moment shows the busy cursor meanwhile.
#include "kit/busy_cursor.h"

typedef struct _GtkWidget GtkWidget;

namespace tsq {

class TInputBlock {
public:
  TInputBlock();
  ~TInputBlock();
  TInputBlock(const TInputBlock&) = delete;
  TInputBlock& operator=(const TInputBlock&) = delete;

  // Whether some block is in place now.
  static bool Active();
  // How many close requests blocks have held in this process, repeated ones included.
  static int CloseRequestsSeen();

private:
  GtkWidget* grab_ = nullptr;
  TBusyCursor busy_;
};

}  // namespace tsq
