#pragma once
// Start of the GTK widget set. Runs once per process, before the first widget or dialog: Xlib is
// made thread-safe (other threads use GLX on the same display), GTK is kept from switching the C
// library to the user's locale (numbers are always written with "."), GTK is opened on the
// display, and the calling thread becomes the GUI thread, which runs the jobs that other threads
// hand over through GuiDispatcher (foundation/gui_dispatch.h).
#include "foundation/exception.h"

namespace tsq {

TSQ_DECLARE_EXCEPTION(EWidgetSetError, Exception);

// Idempotent; raises EWidgetSetError when no display can be opened.
void InitializeWidgetSet();
bool WidgetSetInitialized() noexcept;

// Starts reading the font configuration now, on the text library's own thread, instead of when
// the first control measures its text: a program start does other work meanwhile.
void StartLoadingFonts();

}  // namespace tsq
