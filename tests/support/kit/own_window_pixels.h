#pragma once
// The display tests run side by side on one X server, and X keeps no copy of what another test's
// window covers, so reading a window's pixels could return another process's picture. With every
// top-level window redirected into a pixmap of its own (the Composite extension in automatic
// mode: the server still shows the windows as usual) a window's pixels are what it drew, whatever
// lies above it. The redirection holds for the windows made later too, and ends with the process.
// Every display test executable gets this file; call it once the widget set is open.

namespace tsq::test {

void KeepEveryWindowsOwnPixels();

}  // namespace tsq::test
