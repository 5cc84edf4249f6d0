#pragma once
// What a user's single actions cost on a canvas of many node windows: a project opened as
// File / Open Project does, then each action of the list driven with real GDK events (keys, the
// wheel, a tool button), and per action "action <name> <processor ms> <longest gap ms> <times>"
// on stdout: the processor time of the whole process from the first event until the main loop
// is quiet again, over all repetitions, and the longest time the GUI thread did not answer.
//
//   menu      the focused window's context menu opened and closed (Shift+F10, Escape), 10 times
//   tabs      50 Tabs from window to window
//   wheel     80 wheel steps down over the canvas
//   deletes   1,000 windows deleted one after another: focused, made active (Return), then the
//             tool bar's Delete Item
//   clear     Delete All Items (Ctrl+Delete)
#include <string>
#include <vector>

namespace tsq::bench {

void MeasureActions(const std::string& projectFile, const std::vector<std::string>& actions);

}  // namespace tsq::bench
