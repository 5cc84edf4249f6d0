#include "foundation/background_priority.h"

#include <sys/resource.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

namespace tsq {
namespace {

// Niceness only goes up for an unprivileged process; a thread that is lower already stays so.
void Lower(pid_t thread) {
  errno = 0;
  const int current = getpriority(PRIO_PROCESS, static_cast<id_t>(thread));
  if (errno != 0 || current >= kBackgroundNice) return;
  (void)setpriority(PRIO_PROCESS, static_cast<id_t>(thread), kBackgroundNice);
}

}  // namespace

void LowerOwnPriority() { Lower(gettid()); }

void LowerAllButGuiThread(pid_t guiThread) {
  std::error_code error;
  for (const auto& task : std::filesystem::directory_iterator("/proc/self/task", error)) {
    const pid_t thread = static_cast<pid_t>(std::atoi(task.path().filename().c_str()));
    if (thread > 0 && thread != guiThread) Lower(thread);
  }
}

}  // namespace tsq
