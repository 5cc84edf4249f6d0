// The data archive's provider over an archive of many members: mounting it and reading every
// member by name, as the program's file system does, against libarchive reading every member in
// one pass. Before the provider kept an index of its members, each lookup walked the headers
// from the first: 2,000 members took 2.7 s, 20,000 more than 100 s.
#include <archive.h>
#include <archive_entry.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "bench_driver.h"
#include "foundation/tar_archive.h"
#include "foundation/vfs_stream_handle.h"

namespace tsq::bench {
namespace {

const int kMembers = BenchCount(20000);
constexpr int kRounds = 3;

std::string MemberName(int i) { return "data/textures/member" + std::to_string(i) + ".raw"; }

la_ssize_t AppendTo(archive*, void* target, const void* buffer, size_t length) {
  static_cast<std::string*>(target)->append(static_cast<const char*>(buffer), length);
  return static_cast<la_ssize_t>(length);
}

// A pax archive (as the program writes) of members of a few dozen bytes each.
std::string ArchiveOfManyMembers() {
  std::string bytes;
  archive* writer = archive_write_new();
  archive_write_set_format_pax_restricted(writer);
  archive_write_open(writer, &bytes, nullptr, &AppendTo, nullptr);
  for (int i = 0; i < kMembers; ++i) {
    const std::string content = "content of member " + std::to_string(i);
    archive_entry* entry = archive_entry_new();
    archive_entry_set_pathname(entry, MemberName(i).c_str());
    archive_entry_set_filetype(entry, AE_IFREG);
    archive_entry_set_perm(entry, 0644);
    archive_entry_set_size(entry, static_cast<la_int64_t>(content.size()));
    archive_write_header(writer, entry);
    archive_write_data(writer, content.data(), content.size());
    archive_entry_free(entry);
  }
  archive_write_free(writer);
  return bytes;
}

// Mounts the archive and reads every member by name, last first; the time in ms.
double ReadEveryMemberByName(const std::string& bytes) {
  const auto start = std::chrono::steady_clock::now();
  auto* stream = new TMemoryStream();
  stream->WriteBuffer(bytes.data(), static_cast<int64_t>(bytes.size()));
  std::unique_ptr<TvfsTarArchive> provider = TvfsTarArchive::CreateFromStream(stream, true);
  int64_t total = 0;
  for (int i = kMembers - 1; i >= 0; --i) {
    IStreamHandlePtr handle;
    if (provider->Open(MemberName(i), kVfsOpenRead, handle)) total += handle->GetStream().Size();
  }
  KeepAlive(&total);
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// libarchive alone, every member's data in archive order; the time in ms.
double ReadEveryMemberInOnePass(const std::string& bytes) {
  const auto start = std::chrono::steady_clock::now();
  archive* reader = archive_read_new();
  archive_read_support_format_tar(reader);
  archive_read_open_memory(reader, bytes.data(), bytes.size());
  archive_entry* entry = nullptr;
  std::vector<char> data(4096);
  int64_t total = 0;
  while (archive_read_next_header(reader, &entry) == ARCHIVE_OK)
    for (la_ssize_t n; (n = archive_read_data(reader, data.data(), data.size())) > 0;) total += n;
  archive_read_free(reader);
  KeepAlive(&total);
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

const TBenchRegistrar registrar("tar archive", [](std::vector<TBenchCase>& cases) {
  auto bytes = std::make_shared<std::string>(ArchiveOfManyMembers());
  TBenchCase bench;
  bench.name = "every member of a 20,000-member archive through the built-in reader";
  bench.size = "20,000 members";
  bench.baselineName = "libarchive, one pass";
  bench.goal = 1000;
  bench.figures = [bytes] {
    std::vector<double> ours, baseline;
    for (int i = 0; i < kRounds; ++i) {
      ours.push_back(ReadEveryMemberByName(*bytes));
      baseline.push_back(ReadEveryMemberInOnePass(*bytes));
    }
    std::sort(ours.begin(), ours.end());
    std::sort(baseline.begin(), baseline.end());
    return TBenchFigures{ours[ours.size() / 2], baseline[baseline.size() / 2], ours.front(), ours.back()};
  };
  cases.push_back(bench);
});

}  // namespace
}  // namespace tsq::bench
