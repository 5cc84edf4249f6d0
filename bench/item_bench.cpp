// The items against the libraries under them: a texture item loading a PNG file until it has its
// texture, against libpng decoding the same file and one glTexImage2D; and a project of ten
// textures saved and opened, against libarchive alone writing and reading a tar of the same
// members.
#include <archive.h>
#include <fcntl.h>
#include <unistd.h>
#include <archive_entry.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "bench_driver.h"
#include "bench_gl.h"
#include "foundation/stream.h"
#include "image_bench_data.h"
#include "item_bench_world.h"
#include "raw_texture_load.h"
#include "items/item_class.h"
#include "items/texture_item.h"

namespace tsq::bench {
namespace {

std::string WritePng(int size) {
  const std::string file = TItemBenchWorld::Get().Dir() + "/picture" + std::to_string(size) + ".png";
  WriteBenchPng(file, size, tfRGB8ub3);
  return file;
}

struct TItemTextureLoad {
  std::string file;
  TItemPtr<> item = ItemClassOf<TTextureItem>().Create();

  void Run() {
    auto& texture = static_cast<TTextureItem&>(*item);
    texture.LoadFromFile(file, tfRGB8ub3);
    TItemBenchWorld::Get().WaitIdle(texture);
  }
};

const TBenchRegistrar textureLoad("texture load", [](std::vector<TBenchCase>& cases) {
  TItemBenchWorld::Get();
  for (int size : BenchSizes()) {
    const std::string file = WritePng(size);
    auto ours = std::make_shared<TItemTextureLoad>();
    ours->file = file;
    auto baseline = std::make_shared<TRawTextureLoad>();
    baseline->file = file;
    baseline->size = size;
    cases.push_back({"texture item load PNG", SizeName(size), [ours] { ours->Run(); },
                     [baseline] { baseline->Run(); }, "libpng + glTexImage2D", 0, [] {
                       return std::string("the item also makes the mipmaps that its texture is sampled through "
                                          "(GL_LINEAR_MIPMAP_LINEAR) and its preview; the row with mipmaps in "
                                          "the baseline shows what is left");
                     }});
    // The item's texture is sampled through its mipmaps (the default filter), so it makes them;
    // this baseline does the same least work.
    auto withMipmaps = std::make_shared<TRawTextureLoad>(*baseline);
    withMipmaps->mipmaps = true;
    withMipmaps->texture = 0;
    cases.push_back({"texture item load PNG", SizeName(size), [ours] { ours->Run(); },
                     [withMipmaps] { withMipmaps->Run(); }, "libpng + glTexImage2D + mipmaps", 1.2});
  }
});

// ---- project save / load

using TMembers = std::vector<std::pair<std::string, std::string>>;

[[noreturn]] void ArchiveFailed(archive* a) {
  const std::string what = archive_error_string(a) ? archive_error_string(a) : "libarchive failed";
  throw Exception(what);
}

void WriteTar(const std::string& file, const TMembers& members) {
  archive* a = archive_write_new();
  archive_write_set_format_ustar(a);
  if (archive_write_open_filename(a, file.c_str()) != ARCHIVE_OK) ArchiveFailed(a);
  archive_entry* entry = archive_entry_new();
  for (const auto& [name, content] : members) {
    archive_entry_clear(entry);
    archive_entry_set_pathname(entry, name.c_str());
    archive_entry_set_filetype(entry, AE_IFREG);
    archive_entry_set_perm(entry, 0644);
    archive_entry_set_size(entry, static_cast<la_int64_t>(content.size()));
    if (archive_write_header(a, entry) != ARCHIVE_OK) ArchiveFailed(a);
    if (archive_write_data(a, content.data(), content.size()) < 0) ArchiveFailed(a);
  }
  archive_entry_free(entry);
  if (archive_write_close(a) != ARCHIVE_OK) ArchiveFailed(a);
  archive_write_free(a);
}

TMembers ReadTar(const std::string& file) {
  TMembers members;
  archive* a = archive_read_new();
  archive_read_support_format_tar(a);
  if (archive_read_open_filename(a, file.c_str(), 1 << 16) != ARCHIVE_OK) ArchiveFailed(a);
  archive_entry* entry = nullptr;
  while (archive_read_next_header(a, &entry) == ARCHIVE_OK) {
    std::string content(static_cast<size_t>(archive_entry_size(entry)), '\0');
    if (archive_read_data(a, content.data(), content.size()) < 0) ArchiveFailed(a);
    members.emplace_back(archive_entry_pathname(entry), std::move(content));
  }
  archive_read_free(a);
  return members;
}

// What a save must make lasting before it replaces a project: the file, then its folder.
void SyncToDisk(const std::string& file) {
  for (const std::string& path : {file, file.substr(0, file.rfind('/'))}) {
    const int fd = open(path.c_str(), O_RDONLY);
    if (fd < 0) throw Exception("cannot open " + path);
    fsync(fd);
    close(fd);
  }
}

struct TProject {
  std::string ours, baseline;  // the two files, each rewritten by its own side only
  TMembers members;
  std::unique_ptr<TItemList> list = std::make_unique<TItemList>();
  int size = 0;
  std::vector<GLuint> textures;  // the bare side's own, one per picture

  // The pictures as the project stores them, read back from GL, written as a tar and synced.
  void BareSave() {
    TBenchGL::Context();
    TMembers read = members;
    size_t texture = 0;
    for (auto& [name, content] : read) {
      if (name == "config.mcf") continue;
      gl::glBindTexture(GL_TEXTURE_2D, textures[texture++ % textures.size()]);
      gl::glPixelStorei(GL_PACK_ALIGNMENT, 1);
      // The pixels after the raw file's header, as its writer puts them.
      gl::glGetTexImage(GL_TEXTURE_2D, 0, GL_RGB, GL_UNSIGNED_BYTE, content.data() + content.size() - PixelBytes());
    }
    gl::glBindTexture(GL_TEXTURE_2D, 0);
    WriteTar(baseline, read);
    SyncToDisk(baseline);
  }

  // The tar read, each picture uploaded with its mipmaps into a new texture, as a load makes new
  // items (GL storage that a texture keeps when filled again would make that cheaper).
  void BareLoad() {
    TBenchGL::Context();
    gl::glDeleteTextures(static_cast<GLsizei>(textures.size()), textures.data());
    gl::glGenTextures(static_cast<GLsizei>(textures.size()), textures.data());
    const TMembers read = ReadTar(baseline);
    size_t texture = 0;
    for (const auto& [name, content] : read) {
      if (name == "config.mcf") continue;
      gl::glBindTexture(GL_TEXTURE_2D, textures[texture++ % textures.size()]);
      gl::glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
      gl::glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB8, size, size, 0, GL_RGB, GL_UNSIGNED_BYTE,
                       content.data() + content.size() - PixelBytes());
      gl::glGenerateMipmap(GL_TEXTURE_2D);
    }
    gl::glBindTexture(GL_TEXTURE_2D, 0);
    gl::glFinish();
  }

  size_t PixelBytes() const { return static_cast<size_t>(size) * size * 3; }

  void Save() { list->SaveToFile(ours); }
  void Load() {
    list->LoadFromFile(ours);
    TItemBenchWorld::Get().WaitIdle(*list);
  }
};

std::shared_ptr<TProject> MakeProject(int size) {
  auto project = std::make_shared<TProject>();
  const std::string dir = TItemBenchWorld::Get().Dir();
  project->ours = dir + "/project" + std::to_string(size) + ".tsp";
  project->baseline = dir + "/plain" + std::to_string(size) + ".tar";
  const std::string picture = WritePng(size);
  for (int i = 0; i < 10; ++i) {
    auto* texture = static_cast<TTextureItem*>(project->list->AddItem(ItemClassOf<TTextureItem>()));
    texture->LoadFromFile(picture, tfRGB8ub3);
  }
  TItemBenchWorld::Get().WaitIdle(*project->list);
  project->Save();
  project->members = ReadTar(project->ours);
  WriteTar(project->baseline, project->members);
  project->size = size;
  TBenchGL::Context();
  project->textures.resize(10);
  gl::glGenTextures(10, project->textures.data());
  project->BareLoad();
  return project;
}

const TBenchRegistrar projectFiles("project save / load", [](std::vector<TBenchCase>& cases) {
  TItemBenchWorld::Get();
  // 2048² would be 10 × 12 MB a round: 1024² shows the overhead as well.
  const int size = BenchSizes().front();
  auto project = MakeProject(size);
  // The bare tar write and read do less than a save and a load must: a save reads every picture
  // back from GL and makes the new file lasting (fsync of file and folder) before it replaces the
  // old one, a load uploads every picture with its mipmaps. They show the archive's own share and
  // hold no goal; the rows after them do the same work as the program and hold it.
  cases.push_back({"project save, 10 textures", SizeName(size), [project] { project->Save(); },
                   [project] { WriteTar(project->baseline, project->members); }, "libarchive tar write", 0, [] {
                     return std::string("less work than a save: no read-back, no fsync; the row with "
                                        "\"glGetTexImage + tar write + fsync\" holds the goal");
                   }});
  cases.push_back({"project load, 10 textures", SizeName(size), [project] { project->Load(); },
                   [project] { KeepAlive(ReadTar(project->baseline).data()); }, "libarchive tar read", 0, [] {
                     return std::string("less work than a load: no upload, no mipmaps, no preview; the row with "
                                        "\"tar read + glTexImage2D + mipmaps\" holds the goal");
                   }});
  // The same work as the program's, done the least way: these hold the goals.
  cases.push_back({"project save, 10 textures", SizeName(size), [project] { project->Save(); },
                   [project] { project->BareSave(); }, "glGetTexImage + tar write + fsync", 1.2});
  cases.push_back({"project load, 10 textures", SizeName(size), [project] { project->Load(); },
                   [project] { project->BareLoad(); }, "tar read + glTexImage2D + mipmaps", 1.2});
});

}  // namespace
}  // namespace tsq::bench
