#pragma once
// Creates the program's forms in their fixed order; the first is the main window.
namespace tsq {

class TApplication;

// Every form, in order, at once.
void CreateProgramForms(TApplication& application);
// The program's own start makes the forms in two parts, so that the main window appears while
// the hidden forms are still to be made: first the two windows that show from the start (the
// main window and the preview window, whose GL context the render thread shares), then the 20
// hidden ones, once the main window is on the screen. Nothing uses the hidden forms before the
// event loop runs; their creation happens inside the main window's first map, before any input.
void CreateShownForms(TApplication& application);
void CreateHiddenForms(TApplication& application);
// Frees them, last made first, and empties their globals; after the items are gone.
void FreeProgramForms(TApplication& application);

}  // namespace tsq
