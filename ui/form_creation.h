#pragma once
// Creates the program's forms in their fixed order; the first is the main window.
namespace tsq {

class TApplication;

void CreateProgramForms(TApplication& application);

}  // namespace tsq
