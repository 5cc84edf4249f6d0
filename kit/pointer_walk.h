#pragma once
// GTK looks for the widget under the pointer (the one whose tooltip to show) on every crossing,
// motion, press and key event it dispatches: from the event's window down, it hands every child
// of every container on the way to a callback of its own through the container's forall, which
// over a canvas of thousands of windows is a visit of them all, several milliseconds per event,
// and a menu alone brings a dozen crossings. A container that knows its children by place can
// hand that walk only the children at the point. GTK's walk is recognised by its callback, which
// a probe container learns once by letting GTK look for a widget in it.
typedef struct _GtkWidget GtkWidget;
typedef void* gpointer;
typedef void (*GtkCallback)(GtkWidget* widget, gpointer data);

namespace tsq {

// Lets GTK look for the widget under a point of `probe` once, to learn its walk's callback:
// `probe` is a new container, not yet in any window, whose forall asks `IsPointerWalk`; it is
// destroyed. Before that, or if GTK's walk was not recognised, no forall counts as the walk.
void LearnPointerWalk(GtkWidget* probe);
bool PointerWalkLearnt();

// Whether this forall of `container` is GTK's walk for the widget under the pointer; then `x`,
// `y` is the point in the coordinates of the window the container's children are placed in.
bool IsPointerWalk(GtkWidget* container, GtkCallback callback, gpointer data, int& x, int& y);

}  // namespace tsq
