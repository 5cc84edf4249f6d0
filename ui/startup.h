#pragma once
// The pieces of the program's start-up: where its log and data archive live (beside the
// executable, wherever the program is started from), mounting the archive, and the reports of a
// start-up that cannot go on.
#include <exception>
#include <string>

namespace tsq {

constexpr int kExitStartupFailed = 1;

// Beyond the process's file size limit (RLIMIT_FSIZE) a write then fails with EFBIG, which a
// save reports like a full disk ("File too large"), instead of the signal ending the program with
// the user's unsaved work.
void IgnoreFileSizeLimitSignal();

// The full path of the running executable.
std::string ExecutablePath();

// The executable's path with its extension (the file name from its last '.' on) replaced by
// ".log"; a name without '.' gets ".log" appended. Dots in directory names do not count.
std::string LogFileName(const std::string& executablePath);

// The executable's directory, with its trailing '/', followed by "tsq.data".
std::string DataArchiveFileName(const std::string& executablePath);

// Any kind of entry counts: what it is, the archive provider finds out.
bool DataArchiveExists(const std::string& dataArchiveFile);

// The modal "Error" dialog "File not found: " + the path, with the error icon and a single OK.
void ShowDataArchiveNotFound(const std::string& dataArchiveFile);

// Mounts the tar archive at the root of the virtual file system with priority 100, so that its
// member "data/meshs/cube.msh" is read by exactly that path. Raises when it is no readable archive.
void MountDataArchive(const std::string& dataArchiveFile);

// Reports an exception that ended the start-up or the run: on stderr, and in an "Error" dialog
// when the widget set is open.
void ReportFatalException(const std::exception* e) noexcept;

}  // namespace tsq
