#pragma once
// A GtkFixed for a window that holds thousands of windowless children beside and over each other
// (the canvas of node windows). GtkFixed walks its whole list of children to put, move or remove
// one, its allocation places every child again, and its expose hands every child the exposed
// area, covered or not, to clip and paint: with thousands of windows each of these is a walk of
// them all. This one keeps each child's link in the list and files the children in a grid of the
// canvas: putting, moving, raising and removing a child costs what it changes, a new size of the
// fixed itself places no child, and an expose paints only the children that the exposed area
// shows and that no opaque child above covers. The list stays GtkFixed's own, in stacking order.
// GTK's look for the widget under the pointer, at each crossing and motion, is handed only the
// children at the point.
#include <vector>

typedef struct _GtkWidget GtkWidget;

namespace tsq {

GtkWidget* NewStackingFixed();
bool IsStackingFixed(GtkWidget* widget);
// An opaque child paints every pixel of its allocation: what lies beneath it is not painted.
void StackingFixedPut(GtkWidget* fixed, GtkWidget* child, int x, int y, bool opaque);
void StackingFixedMove(GtkWidget* fixed, GtkWidget* child, int x, int y);
// Puts the child over every other one.
void StackingFixedRaise(GtkWidget* fixed, GtkWidget* child);
// The children whose allocation holds the point, topmost first.
std::vector<GtkWidget*> StackingFixedChildrenAt(GtkWidget* fixed, int x, int y);
// How many children the last expose painted.
int StackingFixedPaintedCount(GtkWidget* fixed);
// How many children the fixed's last allocation placed: all of them after a child changed,
// none when only the fixed's own size did.
int StackingFixedPlacedCount(GtkWidget* fixed);
// How many children GTK's last look for the widget under the pointer was handed, or -1 if the
// fixed never answered that look itself (kit/pointer_walk.h).
int StackingFixedWalkedCount(GtkWidget* fixed);

}  // namespace tsq
