#include "black_box_keys.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "program_run.h"

namespace tsq::test {

bool WaitUntil(const std::function<bool()>& condition, int timeoutMs) {
  return PollUntil(condition, [] { ::usleep(100'000); }, timeoutMs);
}

bool Keys(const std::string& window, const std::string& keys) {
  // GTK takes the keys in the order pressed and hands each one to the menu or dialog that holds
  // its grab by then, so they need no pause between them.
  return Xdotool("windowfocus --sync " + window) && Xdotool("key " + keys);
}

bool TypePath(const std::string& window, const std::string& path) {
  // A name completed by the entry is selected, and the next typed character replaces the
  // selection: the whole path can be typed in one go.
  return Xdotool("windowfocus --sync " + window) && Xdotool("type --delay 20 '" + path + "'");
}

bool HandledKeysSoFar(TProgramRun& run, const std::string& window, const std::string& stop) {
  const std::string answers = "(Open|Save Changes.)";
  if (run.HasWindow(stop)) return true;
  if (!Keys(window, "ctrl+o")) return false;
  if (!WaitUntil([&] { return run.HasWindow(answers) || run.HasWindow(stop); })) return false;
  if (run.HasWindow(stop)) return true;
  const std::string answer = run.WaitForWindow(answers);
  return Keys(answer, "Escape") && WaitUntil([&] { return !run.HasWindow(answers); });
}

}  // namespace tsq::test
