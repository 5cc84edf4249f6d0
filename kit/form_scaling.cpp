#include "kit/form_scaling.h"

#include <vector>

#include "kit/desktop_font.h"
#include "kit/control.h"

namespace tsq {
namespace {

// What the layout gave a control, read before anything moves: a parent that grows first
// stretches its anchored children, which are then set to their own scaled bounds.
struct TLaidOut {
  TControl* control;
  int left;
  int top;
  int width;
  int height;
  int borderSpacing;
  int fontSize;
};

TLaidOut LaidOut(TControl& control) {
  // An aligned control's size across its edge comes from its parent: what it asked for counts.
  const bool aligned = control.Align() != TAlign::alNone;
  return TLaidOut{&control,
                  control.Left(),
                  control.Top(),
                  aligned ? control.PreferredWidth() : control.Width(),
                  aligned ? control.PreferredHeight() : control.Height(),
                  control.BorderSpacing(),
                  control.Font().Size()};
}

// Parents before their children, so that each child's anchors measure the parent's new size.
void CollectLaidOut(TControl& parent, const TControl& form, std::vector<TLaidOut>& laidOut) {
  for (int i = 0; i < parent.ControlCount(); ++i) {
    TControl& child = *parent.Controls(i);
    if (child.Owner() != &form) continue;
    laidOut.push_back(LaidOut(child));
    CollectLaidOut(child, form, laidOut);
  }
}

// The edges are scaled, not the sizes, so that controls that met in the layout (a control
// reaching down to its parent's bottom edge, two rows one under the other) still meet.
int ScaledLength(int start, int length, double scale) {
  return ScaleToFont(start + length, scale) - ScaleToFont(start, scale);
}

void Apply(const TLaidOut& laidOut, double scale) {
  TControl& control = *laidOut.control;
  control.SetBounds(ScaleToFont(laidOut.left, scale), ScaleToFont(laidOut.top, scale),
                    ScaledLength(laidOut.left, laidOut.width, scale), ScaledLength(laidOut.top, laidOut.height, scale));
  control.SetBorderSpacing(ScaleToFont(laidOut.borderSpacing, scale));
  if (laidOut.fontSize > 0) control.Font().SetSize(ScaleToFont(laidOut.fontSize, scale));
}

}  // namespace

void ScaleFormLayout(TControl& form, double scale) {
  if (scale == 1.0) return;
  std::vector<TLaidOut> laidOut{LaidOut(form)};
  CollectLaidOut(form, form, laidOut);
  // A form keeps its place on the screen; only what it holds moves.
  const TLaidOut& own = laidOut.front();
  form.SetBounds(own.left, own.top, ScaleToFont(own.width, scale), ScaleToFont(own.height, scale));
  if (own.fontSize > 0) form.Font().SetSize(ScaleToFont(own.fontSize, scale));
  for (size_t i = 1; i < laidOut.size(); ++i) Apply(laidOut[i], scale);
}

}  // namespace tsq
