#pragma once
// Opening a project file as File / Open Project does, inside the program's main loop: the
// processor time of the whole process until every item has settled and the node windows have
// drawn, the wall time, the GUI thread's longest gap meanwhile and the resident memory the
// project added. Printed as "open <cpu ms> <wall ms> <longest gap ms> <resident KiB added>".
#include <string>

namespace tsq::bench {

void MeasureOpen(const std::string& projectFile);

}  // namespace tsq::bench
