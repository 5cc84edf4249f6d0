/*
 * Provides the steps around program start that depend on the executable's location, and the last
 * resort for errors. An executable path, as ExecutablePath returns it, yields the names of the log
 * file and the data archive. Checking for the archive, reporting it missing and mounting it are
 * separate functions, so the caller decides their order.
 */
#include "ui/startup.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <memory>

#include "foundation/exception.h"
#include "foundation/tar_archive.h"
#include "foundation/vfs_manager.h"
#include "kit/message_dialog.h"
#include "kit/widget_set.h"

namespace tsq {
namespace {

constexpr uint16_t kDataArchivePriority = 100;
constexpr const char* kDataArchiveName = "tsq.data";

}  // namespace

// By default SIGXFSZ ends the process; when it is ignored, a write beyond the file size limit
// fails with EFBIG and can be handled as an ordinary error.
void IgnoreFileSizeLimitSignal() {
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  sigaction(SIGXFSZ, &ignore, nullptr);
}

std::string ExecutablePath() {
  std::string path(4096, '\0');
  ssize_t length = ::readlink("/proc/self/exe", path.data(), path.size());
  // readlink cuts a long path without an error and adds no terminating zero, so a result that
  // fills all 4096 bytes is refused as possibly incomplete.
  if (length < 0 || static_cast<size_t>(length) >= path.size())
    throw Exception(std::string("cannot find the program's own executable: ") + std::strerror(errno));
  path.resize(static_cast<size_t>(length));
  return path;
}

std::string LogFileName(const std::string& executablePath) {
  size_t nameStart = executablePath.rfind('/');
  nameStart = nameStart == std::string::npos ? 0 : nameStart + 1;
  size_t dot = executablePath.rfind('.');
  // Only a dot in the file name starts an extension: "/opt/a.b/tool" becomes "/opt/a.b/tool.log",
  // while "/opt/tool.bin" becomes "/opt/tool.log".
  if (dot == std::string::npos || dot < nameStart) return executablePath + ".log";
  return executablePath.substr(0, dot) + ".log";
}

std::string DataArchiveFileName(const std::string& executablePath) {
  size_t slash = executablePath.rfind('/');
  std::string directory = slash == std::string::npos ? std::string() : executablePath.substr(0, slash + 1);
  return directory + kDataArchiveName;
}

bool DataArchiveExists(const std::string& dataArchiveFile) {
  struct stat info {};
  return ::lstat(dataArchiveFile.c_str(), &info) == 0;
}

void ShowDataArchiveNotFound(const std::string& dataArchiveFile) {
  MessageDlg("Error", "File not found: " + dataArchiveFile, TMsgDlgType::mtError, {TMsgDlgBtn::mbOK});
}

void MountDataArchive(const std::string& dataArchiveFile) {
  VfsManager().AddOverlay(kDataArchivePriority, "", std::make_unique<TvfsTarArchive>(dataArchiveFile, ""));
}

void ReportFatalException(const std::exception* e) noexcept {
  try {
    std::string message = e != nullptr ? e->what() : "unknown exception";
    // Written before the dialog is tried, so the message is already out if showing it fails.
    std::fprintf(stderr, "tessolit: %s: %s\n", e != nullptr ? ExceptionClassName(*e) : "unknown", message.c_str());
    if (WidgetSetInitialized()) MessageDlg("Error", message, TMsgDlgType::mtError, {TMsgDlgBtn::mbOK});
  } catch (...) {
    std::fprintf(stderr, "tessolit: the error could not be shown\n");
  }
}

}  // namespace tsq
