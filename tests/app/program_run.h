#pragma once
// Runs a copy of the program as a black box: a temporary folder with the executable (and
// whatever stands in place of its data archive), started from another working directory, its
// windows found through the X server and driven through xdotool.
#include <sys/types.h>

#include <filesystem>
#include <string>

namespace tsq::test {

enum class TArchiveKind { kNone, kReal, kDirectory, kGarbage };

class TProgramCopy {
public:
  explicit TProgramCopy(TArchiveKind archive);
  ~TProgramCopy();

  const std::filesystem::path& Folder() const { return folder_; }
  std::filesystem::path Executable() const { return folder_ / "tessolit"; }
  std::filesystem::path LogFile() const { return folder_ / "tessolit.log"; }

private:
  std::filesystem::path folder_;
};

class TProgramRun {
public:
  // Starts the executable with workingDirectory as its current directory.
  TProgramRun(const std::filesystem::path& executable, const std::filesystem::path& workingDirectory);
  // Ends the program if it still runs. A warning or critical that GLib or GTK printed during
  // the run fails the test.
  ~TProgramRun();

  // The id of the program's visible window with exactly this title; empty when the program ended
  // first (or none appeared within a generous bound against hanging). The title is a regular
  // expression matched against the whole title.
  std::string WaitForWindow(const std::string& title);
  // Whether the program shows a visible window with this title right now. Looking for a window
  // that must not be there tells something only after the program has handled what could show it
  // (see HandledKeysSoFar).
  bool HasWindow(const std::string& title);
  // Waits until the program's GUI thread waits for its next event with nothing left to do: GLib
  // blocks in poll, without a timeout or until its next timer, only once no source is ready, so
  // by then GTK has also run the layout and redraw steps that it defers behind the events
  // (a new size of the window is laid out from such a step). False when the program ended or
  // never came to rest within a generous bound.
  bool WaitUntilIdle();
  // Waits until the GUI thread rests with no timer due as soon as the node windows' loading
  // animation: no item is updated or waits for a source, every one is computed. False when the
  // program ended or never came to that rest within a generous bound.
  bool WaitUntilComputed();
  // The exit code; -1 when the program did not end within a generous bound (it is then killed).
  int WaitForExit();
  bool Ended() { return !Running(); }
  // Stops the whole program and lets it go on again. What is sent to it meanwhile (keys, close
  // requests) waits in its X connection in the order sent, and reaches it together when it goes
  // on: the way to have a second request come while the program still handles the first.
  void Suspend();
  void Resume();
  std::string ErrorOutput() const;
  // The ids of the program's visible windows with exactly this title, one a line.
  std::string SearchWindows(const std::string& title);

private:
  bool Running();

  pid_t pid_ = -1;
  int exitStatus_ = -1;
  std::filesystem::path errorFile_;
};

// Runs an xdotool command; false when it failed.
bool Xdotool(const std::string& arguments);
std::string FirstLine(const std::filesystem::path& file);

}  // namespace tsq::test
