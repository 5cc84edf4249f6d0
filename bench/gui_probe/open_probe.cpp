#include "open_probe.h"

#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>

#include "probe_loop.h"
#include "ui/main_form.h"

namespace tsq::bench {
namespace {

double CpuMs() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3 +
         (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
}

long ResidentKiB() {
  std::ifstream statm("/proc/self/statm");
  long size = 0, resident = 0;
  statm >> size >> resident;
  return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

}  // namespace

void MeasureOpen(const std::string& projectFile) {
  SettleStartUp();
  SettleWindow();
  const long residentBefore = ResidentKiB();
  const double cpuBefore = CpuMs();
  const auto start = Clock::now();
  double gapMs = 0;
  {
    TGapWatch gaps;
    MainForm->OpenProjectFile(projectFile);
    RunLoopUntil(AllSettled);
    SettleWindow();
    gapMs = gaps.LongestMs();
  }
  const double wallMs = MsSince(start);
  std::printf("open %.0f %.0f %.0f %ld\n", CpuMs() - cpuBefore, wallMs, gapMs, ResidentKiB() - residentBefore);
  std::fflush(stdout);
}

}  // namespace tsq::bench
