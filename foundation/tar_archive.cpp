/*
 * Serves the members of a tar archive as files of the virtual file system. Both constructors end
 * in OpenReader, which builds the reader over the stream. A lookup normalises the path and finds
 * the member through the reader; Open then copies the member's data into memory. A static
 * initialiser lists the provider class with VfsManager(). Callers share one stream and reader, so
 * lookups, reads and the collecting part of a listing run under lock_.
 */
#include "foundation/tar_archive.h"

#include <sys/stat.h>

#include <vector>

#include "foundation/exceptions.h"
#include "foundation/vfs_manager.h"

namespace tsq {

namespace {

// Directories do not count: a directory in the archive's place is no archive.
bool FileExists(const std::string& fileName) {
  struct stat info {};
  return ::stat(fileName.c_str(), &info) == 0 && !S_ISDIR(info.st_mode);
}

// Empty elements are kept: "a//b" gives "a", "" and "b", and an empty text gives one empty
// element, so joining with "/" restores the text.
std::vector<std::string> SplitAtSlashes(const std::string& text) {
  std::vector<std::string> elements;
  size_t start = 0;
  for (size_t slash = text.find('/'); slash != std::string::npos; slash = text.find('/', start)) {
    elements.push_back(text.substr(start, slash - start));
    start = slash + 1;
  }
  elements.push_back(text.substr(start));
  return elements;
}

std::unique_ptr<TvfsProvider> CreateTarArchive(const std::string& fileSpec, const std::string& extendedData) {
  return std::make_unique<TvfsTarArchive>(fileSpec, extendedData);
}

const TvfsProviderClass kTarArchiveClass{"TvfsTarArchive", &CreateTarArchive};

// Runs during static initialisation for its side effect. The manager keeps the address of
// kTarArchiveClass, which therefore needs static lifetime.
const bool kTarArchiveRegistered = [] {
  VfsManager().RegisterProvider(&kTarArchiveClass);
  return true;
}();

struct ListedMember {
  std::string name;
  TvfsFileInfo info;
};

}  // namespace

TvfsTarArchive::TvfsTarArchive(const std::string& fileSpec, const std::string& extendedData)
    : TvfsProvider(fileSpec, extendedData), fileSpec_(fileSpec) {
  if (!FileExists(fileSpec)) throw EFileDoesntExists(fileSpec);
  OpenReader(new TFileStream(fileSpec, fmOpenRead), true);
}

TvfsTarArchive::TvfsTarArchive(TStream* stream, bool ownsStream) { OpenReader(stream, ownsStream); }

std::unique_ptr<TvfsTarArchive> TvfsTarArchive::CreateFromStream(TStream* stream, bool ownsStream) {
  return std::unique_ptr<TvfsTarArchive>(new TvfsTarArchive(stream, ownsStream));
}

TvfsTarArchive::~TvfsTarArchive() = default;

const TvfsProviderClass& TvfsTarArchive::Class() { return kTarArchiveClass; }

void TvfsTarArchive::OpenReader(TStream* stream, bool ownsStream) {
  // Ownership is taken before anything below can throw: if making the reader fails, unwinding the
  // constructor frees the stream through ownedStream_.
  if (ownsStream) ownedStream_.reset(stream);
  if (stream == nullptr) throw EArgumentNil("stream");
  stream_ = stream;
  reader_ = std::make_unique<TvfsTarReader>(*stream_, fileSpec_.empty() ? "tar archive" : "tar archive \"" + fileSpec_ + "\"");
}

// Each ".." that has an element before it is erased together with that element. For "a/b/../c" the
// ".." is met at i = 2, "b" and ".." go, and i = 1 then points at "c", giving "a/c".
std::string TvfsTarArchive::NormalizeName(const std::string& path) {
  std::vector<std::string> elements = SplitAtSlashes(vfsNormalizePath(path));
  size_t i = 0;
  while (i < elements.size()) {
    if (elements[i] == ".." && i > 0) {
      auto dotDot = elements.begin() + static_cast<std::ptrdiff_t>(i);
      elements.erase(dotDot - 1, dotDot + 1);
      --i;  // on at the element that followed the ".."
    } else {
      ++i;
    }
  }
  std::string result;
  for (size_t e = 0; e < elements.size(); ++e) result += (e > 0 ? "/" : "") + elements[e];
  return result;
}

bool TvfsTarArchive::FindEntry(const std::string& path, TvfsTarMember& member) {
  std::string name = NormalizeName(path);
  CriticalSectionGuard guard(lock_);
  const TvfsTarMember* found = reader_->FindFirst(name);
  if (found == nullptr) return false;
  // Copied while the lock is held, so the caller keeps no pointer into the reader.
  member = *found;
  return true;
}

bool TvfsTarArchive::GetFileInfo(const std::string& path, TvfsFileInfo& info) {
  // FindEntry takes lock_ again on the same thread, so the lock must allow re-entry.
  CriticalSectionGuard guard(lock_);
  TvfsTarMember member;
  if (!FindEntry(path, member)) return false;
  info.Size = member.Size;
  info.Attributes = 0;
  info.ModDate = member.DateTime;
  return true;
}

bool TvfsTarArchive::Open(const std::string& path, int mode, IStreamHandlePtr& handle) {
  handle.reset();
  CriticalSectionGuard guard(lock_);
  TvfsTarMember member;
  // The lookup comes before the mode check: an unknown name gives false in every mode, and
  // ENotSupported is raised only for a member that exists.
  if (!FindEntry(path, member)) return false;
  if (mode != kVfsOpenRead) throw ENotSupported("tar archive only supports read operations");
  auto data = std::make_unique<TMemoryStream>();
  reader_->ReadMemberData(member, *data);
  // Rewound so that reading through the handle starts at the member's first byte.
  data->SetPosition(0);
  handle = std::make_shared<TvfsStreamHandleRead>(std::move(data));
  return true;
}

void TvfsTarArchive::DirectoryIndex(const TvfsDirectoryCallback& callback, void* data, const std::string& directory,
                                    bool subdirectories) {
  std::vector<ListedMember> matches;
  {
    CriticalSectionGuard guard(lock_);
    for (const TvfsTarMember& member : reader_->Members()) {
      size_t slash = member.Name.rfind('/');
      // The part keeps its trailing slash, and a member at the root has "". For "data/ui/a.png" it
      // is "data/ui/", which matches directory "data/" only with subdirectories. The comparison is
      // exact, letter case included, and directory is not normalised here.
      std::string directoryPart = slash == std::string::npos ? "" : member.Name.substr(0, slash + 1);
      bool match = subdirectories ? directoryPart.rfind(directory, 0) == 0 : directoryPart == directory;
      if (match) matches.push_back({member.Name, {member.Size, 0, member.DateTime}});
    }
  }
  // Called after the lock is let go: a callback may look into this archive, from another thread too.
  for (const auto& match : matches) callback(match.name, std::make_unique<TvfsDirectoryEntry>(match.info), data);
}

}  // namespace tsq
