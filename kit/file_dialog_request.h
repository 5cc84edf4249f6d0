#pragma once
// What an open or save dialog is asked, and what it answers.
#include <string>

namespace tsq {

enum class TFileDialogKind { fdOpen, fdSave };

// A file dialog's question and, after OK, its answer (FileName and FilterIndex).
struct TFileDialogRequest {
  TFileDialogKind Kind = TFileDialogKind::fdOpen;
  std::string Title;
  // "Name (*.a;*.b)|*.a;*.b|Other (*.c)|*.c": pairs of a shown name and its patterns.
  std::string Filter;
  int FilterIndex = 1;  // 1-based
  std::string InitialDir;
  std::string FileName;
  bool OverwritePrompt = false;  // save dialogs: GTK asks before an existing file is chosen
};

}  // namespace tsq
