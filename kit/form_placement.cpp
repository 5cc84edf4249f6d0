#include "kit/form_placement.h"

#include "kit/application.h"
#include "kit/dialog_service.h"
#include "kit/form.h"
#include "kit/screen.h"

namespace tsq {

void CentreOverMainForm(TForm& form) {
  // Under a window manager a form's Left and Top are those of its frame, which the manager then
  // keeps where the program put it; without a position of its own the dialog would stand at
  // the screen's corner.
  const TForm* main = Application().MainForm();
  int left = 0, top = 0, width = 0, height = 0;
  if (main != nullptr && main != &form && main->IsTopLevel()) {
    left = main->Left();
    top = main->Top();
    width = main->Width();
    height = main->Height();
  } else {
    const TMonitorGeometry monitor = PrimaryMonitor();
    left = monitor.Left;
    top = monitor.Top;
    width = monitor.Width;
    height = monitor.Height;
  }
  form.SetBounds(left + (width - form.Width()) / 2, top + (height - form.Height()) / 2, form.Width(), form.Height());
}

TModalResult ShowModalOverMainForm(TForm& form) {
  CentreOverMainForm(form);
  return DialogService().ShowModalForm(form);
}

}  // namespace tsq
