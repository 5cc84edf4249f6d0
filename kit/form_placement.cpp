/*
 * Positions a form from its current size, so that size must be final beforehand.
 */
#include "kit/form_placement.h"

#include <gtk/gtk.h>

#include "kit/dialog_placement.h"
#include "kit/dialog_service.h"
#include "kit/form.h"

namespace tsq {

void CentreOverMainForm(TForm& form) {
  const TPoint place = CentredPlace(&form, form.Width(), form.Height());
  form.SetBounds(place.X, place.Y, form.Width(), form.Height());
}

TModalResult ShowModalOverMainForm(TForm& form) {
  CentreOverMainForm(form);
  // A form with a parent is a child widget, not a GtkWindow to cast.
  if (form.IsTopLevel()) MakeTransientForMainForm(GTK_WINDOW(form.Handle()));
  return DialogService().ShowModalForm(form);
}

}  // namespace tsq
