/*
 * Hands the request that the setters fill to the dialog service and returns its answer.
 */
#include "kit/file_dialog.h"

#include "kit/dialog_service.h"

namespace tsq {

TFileDialog::TFileDialog(TComponent* owner, TFileDialogKind kind) : TComponent(owner) { request_.Kind = kind; }

bool TFileDialog::Execute() { return DialogService().ExecuteFileDialog(request_); }

}  // namespace tsq
