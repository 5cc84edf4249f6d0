#pragma once
// The open and save dialogs: a filter list, the filter chosen (1-based, in and out), a starting
// folder and file name. The file name comes back exactly as chosen: no dialog adds an extension.
// A dialog given no folder opens in the folder of the file chosen last in any dialog, and before
// the first choice in the working folder.
#include <string>

#include "kit/component.h"
#include "kit/file_dialog_request.h"

namespace tsq {

class TFileDialog : public TComponent {
public:
  TFileDialog(TComponent* owner, TFileDialogKind kind);

  // Asks through the dialog service; true on OK, with FileName and FilterIndex set.
  bool Execute();

  const std::string& Title() const { return request_.Title; }
  void SetTitle(std::string title) { request_.Title = std::move(title); }
  const std::string& Filter() const { return request_.Filter; }
  void SetFilter(std::string filter) { request_.Filter = std::move(filter); }
  int FilterIndex() const { return request_.FilterIndex; }
  void SetFilterIndex(int index) { request_.FilterIndex = index; }
  const std::string& InitialDir() const { return request_.InitialDir; }
  void SetInitialDir(std::string dir) { request_.InitialDir = std::move(dir); }
  const std::string& FileName() const { return request_.FileName; }
  void SetFileName(std::string name) { request_.FileName = std::move(name); }

protected:
  TFileDialogRequest request_;
};

class TOpenDialog : public TFileDialog {
public:
  explicit TOpenDialog(TComponent* owner = nullptr) : TFileDialog(owner, TFileDialogKind::fdOpen) {}
};

class TSaveDialog : public TFileDialog {
public:
  explicit TSaveDialog(TComponent* owner = nullptr) : TFileDialog(owner, TFileDialogKind::fdSave) {}

  // Whether the dialog itself asks before an existing file is chosen (off: the caller asks).
  bool OverwritePrompt() const { return request_.OverwritePrompt; }
};

}  // namespace tsq
