#pragma once
// Scaling a form's stored layout for the desktop's font: every control that the layout made
// (the form owns it) gets its place, size, border spacing and explicit font size multiplied by
// the scale, and so does the form itself. Controls that another control made and keeps beside
// itself (a track bar's spin edit) follow that control, as it places them. Only what the form
// is as a control counts here: the owner of the layout's controls and their outermost parent.
namespace tsq {

class TControl;

void ScaleFormLayout(TControl& form, double scale);

}  // namespace tsq
