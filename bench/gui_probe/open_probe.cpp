/*
 * Lets start-up work and window drawing die down, takes baselines of memory and time, opens the
 * project and spins the main loop until nothing is pending, then prints the differences on one
 * line.
 */
#include "open_probe.h"

#include <unistd.h>

#include <cstdio>
#include <fstream>

#include "probe_loop.h"
#include "probe_stacks.h"
#include "ui/main_form.h"

namespace tsq::bench {
namespace {

long ResidentKiB() {
  std::ifstream statm("/proc/self/statm");
  long size = 0, resident = 0;
  statm >> size >> resident;
  // statm counts pages: 1000 resident pages of 4096 bytes give 1000 * 4 = 4000 KiB.
  return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

}  // namespace

void MeasureOpen(const std::string& projectFile) {
  SettleStartUp();
  SettleWindow();
  const long residentBefore = ResidentKiB();
  const double cpuBefore = ProcessCpuMs();
  const auto start = Clock::now();
  double gapMs = 0;
  {
    TGapWatch gaps;
    TGuiStackWatch stacks;
    MainForm->OpenProjectFile(projectFile);
    RunLoopUntil([] { return AllSettled() && !MainForm->NodeWindowsPending(); });
    // Its 200 ms wait is part of the wall time printed.
    SettleWindow();
    gapMs = gaps.LongestMs();
  }
  const double wallMs = MsSince(start);
  std::printf("open %.0f %.0f %.0f %ld\n", ProcessCpuMs() - cpuBefore, wallMs, gapMs, ResidentKiB() - residentBefore);
  std::fflush(stdout);
}

}  // namespace tsq::bench
