/*
 * Exercises the overlay manager over small tar archives built in memory and one provider that
 * accepts creation. A path goes to the overlays from the highest priority down; an overlay strips
 * its mount point and hands the rest to its provider, and the first one holding the member answers
 * a read. Creation goes to the first overlay whose mount point matches and to no other. The tests
 * work on local managers or overlays, so they share no mounts.
 */
#include "foundation/vfs_manager.h"

#include <gtest/gtest.h>

#include "foundation/exceptions.h"
#include "foundation/tar_archive.h"
#include "tar_builder.h"

namespace tsq {
namespace {

using test::TarBuilder;

std::unique_ptr<TvfsProvider> TarOf(const TarBuilder& builder) {
  auto* stream = new TMemoryStream();
  std::string bytes = builder.Bytes();
  stream->WriteBuffer(bytes.data(), static_cast<int64_t>(bytes.size()));
  return TvfsTarArchive::CreateFromStream(stream, true);
}

// Keeps a missing member apart from an empty one: the first gives "<absent>", the second an empty
// string. A failed read must also leave the handle null. The cast relies on members being served
// from a TMemoryStream.
std::string Read(TvfsManager& manager, const std::string& path) {
  IStreamHandlePtr handle;
  if (!manager.ReadFile(path, handle)) {
    EXPECT_EQ(handle, nullptr);
    return "<absent>";
  }
  return dynamic_cast<TMemoryStream*>(HandleToStream(handle))->ToString();
}

// The program mounts no writable storage; this one shows where CreateFile sends its request.
class WritableProvider : public TvfsProvider {
public:
  bool GetFileInfo(const std::string& path, TvfsFileInfo& info) override { return false; }
  bool Open(const std::string& path, int mode, IStreamHandlePtr& handle) override {
    // Reads are refused, so this provider never answers a lookup and only creation succeeds
    // through it.
    if (mode != kVfsOpenCreate) return false;
    created.push_back(path);
    handle = std::make_shared<TvfsStreamHandleRead>(std::make_unique<TMemoryStream>());
    return true;
  }
  void DirectoryIndex(const TvfsDirectoryCallback&, void*, const std::string&, bool) override {}
  std::string StorageName() override { return "memory"; }
  std::string StorageGetFileSpec() override { return ""; }
  std::vector<std::string> created;
};

TEST(VfsOverlay, NormalizesMountPointsAndTranslatesPaths) {
  struct Case {
    const char* mountPoint;
    const char* normalized;
    const char* path;
    bool matches;
    const char* inner;
  };
  // A mount point gets forward slashes, loses leading ones and ends in a single one unless it is
  // empty. A path matches only when it begins with that whole text, ignoring case and the kind of
  // slash, so data/ takes neither database/x nor data. The rows with an empty mount point pass the
  // path on unchanged, its leading slash included.
  const Case cases[] = {
      {"", "", "data/x", true, "data/x"},
      {"/", "", "/data/x", true, "/data/x"},
      {"//", "", "a", true, "a"},
      {"data", "data/", "data/file", true, "file"},
      {"Data/", "Data/", "data/file", true, "file"},
      {"\\data\\sub", "data/sub/", "DATA\\sub\\f.txt", true, "f.txt"},
      {"data/", "data/", "data/", true, ""},
      {"data/", "data/", "data", false, ""},
      {"data/", "data/", "da", false, ""},
      {"data/", "data/", "", false, ""},
      {"data/", "data/", "database/x", false, ""},
      {"data/", "data/", "/data/x", false, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.mountPoint) + " | " + c.path);
    TvfsOverlay overlay(1, c.mountPoint, std::make_unique<WritableProvider>());
    EXPECT_EQ(overlay.MountPoint(), c.normalized);
    std::string inner = "untouched";
    EXPECT_EQ(overlay.TranslatePath(c.path, inner), c.matches);
    if (c.matches) {
      EXPECT_EQ(inner, c.inner);
    }
  }
}

TEST(VfsManager, LooksUpTarMembersThroughMountPoints) {
  TarBuilder archive;
  archive.Add("data/a.txt", "root a")
      .Add("/data/a.txt", "absolute a")
      .Add("a.txt", "plain a")
      .Add("sub/b.txt", "sub b")
      .Add("data/empty.txt", "")
      .Add("x", "x");
  struct Case {
    const char* mountPoint;
    const char* path;
    const char* content;  // "<absent>" when nothing is found
  };
  // Only the mount point ignores case. Data/ with data/a.txt leaves a.txt and finds "plain a",
  // while data/A.txt leaves A.txt and finds nothing. A leading slash belongs to the member's name,
  // which is why data/a.txt and /data/a.txt give different contents.
  const Case cases[] = {
      {"", "data/a.txt", "root a"},
      {"/", "data/a.txt", "root a"},
      {"", "/data/a.txt", "absolute a"},
      {"", "data\\a.txt", "root a"},
      {"", "data/sub/../a.txt", "root a"},
      {"", "Data/a.txt", "<absent>"},
      {"", "data/empty.txt", ""},
      {"", "../x", "<absent>"},
      {"", "nothing", "<absent>"},
      {"Data/", "data/a.txt", "plain a"},
      {"Data/", "DATA/sub/b.txt", "sub b"},
      {"Data/", "data/A.txt", "<absent>"},
      {"data", "data", "<absent>"},
      {"data", "da", "<absent>"},
      {"other/", "data/a.txt", "<absent>"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.mountPoint) + " | " + c.path);
    TvfsManager manager;
    manager.AddOverlay(100, c.mountPoint, TarOf(archive));
    bool present = std::string(c.content) != "<absent>";
    EXPECT_EQ(Read(manager, c.path), c.content);
    EXPECT_EQ(manager.FileExists(c.path), present) << "tar members report no directory attribute";
    // With false the priority argument is ignored: the overlay sits at 100, yet 0 finds it.
    EXPECT_EQ(manager.FindOverlay(c.path, false, 0) != nullptr, present);
  }
}

TEST(VfsManager, AsksOverlaysFromTheHighestPriorityDown) {
  TvfsManager manager;
  // Added out of order, so the sorted list below comes from the manager and not from the order of
  // the calls.
  manager.AddOverlay(50, "", TarOf(TarBuilder().Add("f", "middle").Add("only-middle", "m")));
  manager.AddOverlay(10, "", TarOf(TarBuilder().Add("f", "low").Add("only-low", "l")));
  manager.AddOverlay(100, "", TarOf(TarBuilder().Add("f", "high first")));
  manager.AddOverlay(100, "", TarOf(TarBuilder().Add("f", "high second")));
  std::vector<int> priorities;
  for (const auto& overlay : manager.Overlays()) priorities.push_back(overlay->Priority());
  EXPECT_EQ(priorities, (std::vector<int>{10, 50, 100, 100}));

  EXPECT_EQ(Read(manager, "f"), "high second") << "among equal priorities the later overlay wins";
  EXPECT_EQ(Read(manager, "only-middle"), "m");
  EXPECT_EQ(Read(manager, "only-low"), "l");
  // With true only overlays of exactly that priority are asked: at 50 the middle one answers
  // although both at 100 also hold f, and only-low, at 10, is not found.
  EXPECT_EQ(manager.FindOverlay("f", true, 50), manager.Overlays()[1].get());
  EXPECT_EQ(manager.FindOverlay("only-low", true, 50), nullptr);
}

TEST(VfsManager, CreatesOnlyThroughTheFirstMatchingOverlay) {
  TvfsManager manager;
  auto writable = std::make_unique<WritableProvider>();
  WritableProvider* memory = writable.get();
  manager.AddOverlay(10, "", std::move(writable));
  manager.AddOverlay(100, "", TarOf(TarBuilder().Add("data/a.txt", "a")));

  // Starts non-null so that the check below proves a refused creation clears the handle.
  IStreamHandlePtr handle = std::make_shared<TvfsStreamHandleRead>(std::make_unique<TMemoryStream>());
  EXPECT_FALSE(manager.CreateFile("data/new.txt", handle)) << "the tar archive refuses; the lower overlay is not asked";
  EXPECT_EQ(handle, nullptr);
  EXPECT_TRUE(memory->created.empty());
  // A name the archive already holds raises, while the unknown name above answered false.
  EXPECT_THROW(manager.CreateFile("data/a.txt", handle), ENotSupported);

  auto generated = std::make_unique<WritableProvider>();
  WritableProvider* generatedMemory = generated.get();
  manager.AddOverlay(200, "gen/", std::move(generated));
  EXPECT_TRUE(manager.CreateFile("GEN\\shader.glsl", handle));
  ASSERT_NE(HandleToStream(handle), nullptr);
  EXPECT_EQ(generatedMemory->created, (std::vector<std::string>{"shader.glsl"}));
  // gen/ at 200 does not match data/x, so the answer is index 1, the archive at 100, even though
  // it refuses creation.
  EXPECT_EQ(manager.FindCreateOverlay("data/x"), manager.Overlays()[1].get());

  TvfsManager empty;
  EXPECT_FALSE(empty.CreateFile("x", handle));
  EXPECT_FALSE(empty.ReadFile("x", handle));
  EXPECT_FALSE(empty.FileExists("x"));
  EXPECT_EQ(HandleToStream(nullptr), nullptr);
}

TEST(VfsManager, ARemovedOverlayUncoversTheOneBelowAndItsHandlesStayReadable) {
  TvfsManager manager;
  manager.AddOverlay(100, "", TarOf(TarBuilder().Add("f", "below")));
  TvfsOverlay* above = manager.AddOverlay(200, "", TarOf(TarBuilder().Add("f", "above").Add("g", "only above")));
  IStreamHandlePtr handle;
  ASSERT_TRUE(manager.ReadFile("g", handle));
  EXPECT_EQ(Read(manager, "f"), "above");

  EXPECT_TRUE(manager.RemoveOverlay(above));
  EXPECT_EQ(manager.Overlays().size(), 1u);
  EXPECT_EQ(Read(manager, "f"), "below");
  EXPECT_EQ(Read(manager, "g"), "<absent>");
  // The handle was opened before the removal, and g existed only in the removed archive, so the
  // bytes must come from the handle itself.
  EXPECT_EQ(dynamic_cast<TMemoryStream&>(handle->GetStream()).ToString(), "only above");

  TvfsManager other;
  TvfsOverlay* foreign = other.AddOverlay(1, "", TarOf(TarBuilder().Add("f", "other")));
  // An overlay of another manager is refused and stays mounted there, as the last line checks.
  EXPECT_FALSE(manager.RemoveOverlay(foreign));
  EXPECT_FALSE(manager.RemoveOverlay(nullptr));
  EXPECT_EQ(manager.Overlays().size(), 1u);
  EXPECT_EQ(Read(other, "f"), "other");
}

TEST(VfsManager, AHandleOutlivesItsArchive) {
  IStreamHandlePtr handle;
  {
    TvfsManager manager;
    manager.AddOverlay(1, "", TarOf(TarBuilder().Add("m", "private copy")));
    ASSERT_TRUE(manager.ReadFile("m", handle));
  }
  EXPECT_EQ(dynamic_cast<TMemoryStream&>(handle->GetStream()).ToString(), "private copy");
}

TEST(VfsManager, RegistersEachProviderClassOnce) {
  TvfsManager manager;
  manager.RegisterProvider(nullptr);
  manager.RegisterProvider(&TvfsTarArchive::Class());
  manager.RegisterProvider(&TvfsTarArchive::Class());
  EXPECT_EQ(manager.Providers(), (std::vector<const TvfsProviderClass*>{&TvfsTarArchive::Class()}));
  // A null provider raises and leaves no overlay behind.
  EXPECT_THROW(manager.AddOverlay(1, "", nullptr), EArgumentNil);
  EXPECT_TRUE(manager.Overlays().empty());
  EXPECT_EQ(&VfsManager(), &VfsManager());
}

}  // namespace
}  // namespace tsq
