#pragma once
// A project archive of the given members, as the program writes one (pax, names of any length),
// for the project targets that build their archives from the input.
#include <archive.h>
#include <archive_entry.h>

#include <string>
#include <vector>

namespace tsq::fuzz {

struct TTarMember {
  std::string name;
  std::string bytes;
};

inline std::string TarOf(const std::vector<TTarMember>& members) {
  std::string tar;
  archive* a = archive_write_new();
  archive_write_set_format_pax_restricted(a);
  archive_write_open(
      a, &tar, nullptr,
      [](archive*, void* out, const void* buffer, size_t length) -> la_ssize_t {
        static_cast<std::string*>(out)->append(static_cast<const char*>(buffer), length);
        return static_cast<la_ssize_t>(length);
      },
      nullptr);
  archive_entry* entry = archive_entry_new();
  for (const TTarMember& member : members) {
    archive_entry_clear(entry);
    archive_entry_set_pathname(entry, member.name.c_str());
    archive_entry_set_filetype(entry, AE_IFREG);
    archive_entry_set_perm(entry, 0644);
    archive_entry_set_size(entry, static_cast<la_int64_t>(member.bytes.size()));
    archive_write_header(a, entry);
    archive_write_data(a, member.bytes.data(), member.bytes.size());
  }
  archive_entry_free(entry);
  archive_write_free(a);  // closes the archive: its end blocks
  return tar;
}

}  // namespace tsq::fuzz
