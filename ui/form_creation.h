#pragma once
// Creates the program's forms in their fixed order; the first is the main window.
namespace tsq {

class TApplication;

// Every form, in order, at once.
void CreateProgramForms(TApplication& application);
// Frees them, last made first, and empties their globals; after the items are gone.
void FreeProgramForms(TApplication& application);

}  // namespace tsq
