// The item list and project files, with real files, GNU tar and the render thread.
#include "items/item_list.h"

#include <archive.h>
#include <archive_entry.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "foundation/exceptions.h"
#include "foundation/mcf_file.h"
#include "items/item_class.h"
#include "items/tar_file_reader.h"
#include "items/tar_file_writer.h"
#include "items/texture_item.h"
#include "tests/gl/bitmap_test_util.h"
#include "tests/items/item_test_fixture.h"
#include "tests/items/test_item.h"
#include "tests/support/items/item_idle.h"
#include "tests/support/items/project_config.h"
#include "tests/support/command_output.h"
#include "tests/support/counting_stream.h"
#include "tests/support/temp_dir.h"

namespace tsq {
namespace {

using testing_bitmap::ExpectSamePixels;
using testing_bitmap::MakeImage;
using test::TCountingStream;

// A consumer with one slot, as filters have.
class TLinkItem : public TTestItem {
public:
  static constexpr const char* kClassName = "TLinkItem";
  const char* ClassName() const override { return kClassName; }
  TLinkItem() : TTestItem(1) {}
};

// A consumer with two slots, for links that skip a slot.
class TTwoSlotItem : public TTestItem {
public:
  static constexpr const char* kClassName = "TTwoSlotItem";
  const char* ClassName() const override { return kClassName; }
  TTwoSlotItem() : TTestItem(2) {}
};

// A consumer that stores its result as data, like a texture item, whatever the result is.
class TStoringItem : public TLinkItem {
public:
  static constexpr const char* kClassName = "TStoringItem";
  const char* ClassName() const override { return kClassName; }
  void SaveData(IutlFileWriter& writer, const std::string& name) override {
    TMemoryStream stream;
    SaveToStream(stream, ftRAW);
    stream.SetPosition(0);
    writer.SaveStream(name + ".raw", stream);
  }
};

class TPlainItem : public TItem {
public:
  static constexpr const char* kClassName = "TPlainItem";
  const char* ClassName() const override { return kClassName; }
};

// An item whose data is one member, as a texture item's picture is.
class TDataItem : public TPlainItem {
public:
  static constexpr const char* kClassName = "TDataItem";
  const char* ClassName() const override { return kClassName; }
  void LoadData(IutlFileReader& reader, const std::string& name) override {
    TMemoryStream stream;
    if (reader.LoadStream(name + ".dat", stream)) data = stream.ToString();
  }
  std::string data;
};

// An item whose data is written while another item's node window is raised, as a click just
// before the save lands while the save waits for the render thread.
class TRaisingItem : public TPlainItem {
public:
  static constexpr const char* kClassName = "TRaisingItem";
  const char* ClassName() const override { return kClassName; }
  void SaveData(IutlFileWriter&, const std::string&) override {
    if (raised) raised->SetStacking(12);
  }
  TItem* raised = nullptr;
};

class ItemListTest : public ItemTest {
protected:
  void SetUp() override {
    ItemTest::SetUp();
    for (const TItemClass* c : Classes()) RegisterItemClass(*c);
  }
  void TearDown() override {
    list_.reset();
    for (const TItemClass* c : Classes()) UnregisterItemClass(*c);
    ItemTest::TearDown();
  }
  static std::vector<const TItemClass*> Classes() {
    return {&ItemClassOf<TTextureItem>(), &ItemClassOf<TLinkItem>(), &ItemClassOf<TTwoSlotItem>(),
            &ItemClassOf<TStoringItem>(), &ItemClassOf<TPlainItem>(), &ItemClassOf<TDataItem>(),
            &ItemClassOf<TRaisingItem>()};
  }

  TItemList& List() { return *list_; }

  // Loading orders the items by their section names, which are addresses: find them by class.
  template <class T>
  T* Find() {
    for (int32_t i = 0; i < List().GetCount(); ++i)
      if (auto* item = dynamic_cast<T*>(List().GetItem(i))) return item;
    return nullptr;
  }

  std::string Picture(uint32_t seed) {
    auto picture = MakeImage(tfRGBA8ub4, 6, 5, seed);
    TMemoryStream stream;
    picture->SaveToStream(stream, ftPNG);
    const std::string file = dir_.File("p" + std::to_string(seed) + ".png");
    test::WriteWholeFile(file, stream.ToString());
    return file;
  }

  // A texture item feeding a consumer, both idle.
  void BuildProject() {
    auto* texture = static_cast<TTextureItem*>(List().AddItem(ItemClassOf<TTextureItem>()));
    texture->LoadFromFile(Picture(1), tfRGBA8ub4);
    auto* consumer = static_cast<TLinkItem*>(List().AddItem(ItemClassOf<TLinkItem>()));
    consumer->SetCaption("Filter");
    consumer->SetPosition({300, 40});
    consumer->SetSource(0, texture);
    ASSERT_TRUE(AllIdle());
  }

  bool AllIdle() {
    return PumpUntil([&] { return test::AllIdle(List()); });
  }

  // A project archive of the given config and members, written by our own writer.
  std::string Archive(const std::string& name, const std::string& config,
                      const std::vector<std::pair<std::string, std::string>>& members = {}) {
    const std::string file = dir_.File(name);
    TTarFileWriter writer(file);
    auto add = [&](const std::string& member, const std::string& content) {
      TMemoryStream stream;
      stream.WriteBuffer(content.data(), static_cast<int64_t>(content.size()));
      stream.SetPosition(0);
      writer.SaveStream(member, stream);
    };
    for (const auto& [member, content] : members) add(member, content);
    if (!config.empty()) add("config.mcf", config);
    writer.Finish();
    return file;
  }

  test::TempDir dir_;
  std::unique_ptr<TItemList> list_ = std::make_unique<TItemList>();
};

TEST_F(ItemListTest, AddsNamesAndDeletesItemsTellingItsHandlers) {
  std::vector<std::string> events;
  List().AddChangeHandler(TItemListChangeEvent(&events, 1, [&](TItem* item, TChangeAction action) {
    events.push_back((action == caCreate ? "+" : "-") + item->Caption());
  }));
  List().AddChangeHandler(TItemListChangeEvent(&events, 2, [&](TItem*, TChangeAction) { events.push_back("2"); }));
  for (int i = 0; i < 3; ++i) List().AddItem(ItemClassOf<TPlainItem>());
  EXPECT_EQ(events, (std::vector<std::string>{"+Item 1", "2", "+Item 2", "2", "+Item 3", "2"}));
  events.clear();
  List().Delete(0);
  ASSERT_EQ(List().GetCount(), 2);
  EXPECT_EQ(List().GetItem(0)->Caption(), "Item 2");
  EXPECT_EQ(List().GetItem(1)->Caption(), "Item 3");
  List().Remove(List().GetItem(1));
  List().AddItem(ItemClassOf<TPlainItem>());
  List().Clear();
  EXPECT_EQ(events, (std::vector<std::string>{"-Item 1", "2", "-Item 3", "2", "+Item 4", "2", "-Item 4", "2",
                                              "-Item 2", "2"}));
  EXPECT_EQ(List().GetCount(), 0);
  EXPECT_THROW(List().Delete(0), EOutOfRange);
  EXPECT_THROW(List().GetItem(-1), EOutOfRange);
}

TEST_F(ItemListTest, SaveThenLoadReproducesConfigAndPixels) {
  BuildProject();
  const std::string first = dir_.File("first.tsqp"), second = dir_.File("second.tsqp");
  const auto pixels = ReadBack(*static_cast<TItem2D*>(List().GetItem(0)));
  List().SaveToFile(first);

  // Data members in list order, the configuration last; GNU tar reads it.
  const std::string listing = test::CommandOutput("tar -tf " + first + " 2>&1");
  const std::string textureSection = ItemSectionName(List().GetItem(0));
  EXPECT_EQ(listing, textureSection + ".raw\nconfig.mcf\n");
  const std::string config = test::ProjectConfig(first);
  EXPECT_NE(config.find("Sources:\n      000 = " + textureSection + "\n"), std::string::npos) << config;

  List().LoadFromFile(first);
  ASSERT_EQ(List().GetCount(), 2);
  ASSERT_TRUE(AllIdle());
  auto* texture = Find<TTextureItem>();
  auto* consumer = Find<TLinkItem>();
  ASSERT_TRUE(texture && consumer);
  EXPECT_EQ(texture->Caption(), "Item 1") << "captions come from the file";
  EXPECT_EQ(consumer->Caption(), "Filter");
  EXPECT_EQ(consumer->Position(), (TItemPosition{300, 40}));
  EXPECT_EQ(consumer->GetSource(0), texture);
  ExpectSamePixels(*pixels, *ReadBack(*texture), "texture item");
  ExpectSamePixels(*pixels, *ReadBack(*consumer), "its consumer");
  List().SaveToFile(second);
  // The texture's neutral name follows "Filter" in caption order.
  const std::string normalised = test::NormalisedConfig(first);
  EXPECT_NE(normalised.find("000 = ItemN101\n"), std::string::npos) << normalised;
  EXPECT_EQ(test::NormalisedConfig(second), normalised);

  // Loading again: captions from the file again, while the counter went on.
  List().LoadFromFile(second);
  List().AddItem(ItemClassOf<TPlainItem>());
  EXPECT_EQ(List().GetItem(2)->Caption(), "Item 7");
  ASSERT_TRUE(AllIdle());
}

// A caption of megabytes (pasted whole) is converted beside the GUI thread; it comes back whole,
// its letters beyond ASCII and its escaped characters too, beside a short one.
TEST_F(ItemListTest, ALongCaptionLoadsWhole) {
  std::string caption;
  while (caption.size() < (size_t{3} << 19)) caption += "caption \xc3\xa9t\xc3\xa9 'quoted' = \xe2\x82\xac; \x01\\ ";
  List().AddItem(ItemClassOf<TPlainItem>())->SetCaption(caption);
  List().AddItem(ItemClassOf<TPlainItem>())->SetCaption("short \xc3\xa9");
  const std::string file = dir_.File("long-caption.tsqp");
  List().SaveToFile(file);
  List().LoadFromFile(file);
  ASSERT_EQ(List().GetCount(), 2);
  std::vector<std::string> captions{List().GetItem(0)->Caption(), List().GetItem(1)->Caption()};
  std::sort(captions.begin(), captions.end());
  EXPECT_TRUE(captions[0] == caption) << "the long caption: " << captions[0].size() << " bytes, not " << caption.size();
  EXPECT_EQ(captions[1], "short \xc3\xa9");
}

TEST_F(ItemListTest, EmptyListSavesOnlyTheConfigAndLoadsEmpty) {
  const std::string file = dir_.File("empty.tsqp");
  List().SaveToFile(file);
  EXPECT_EQ(test::CommandOutput("tar -tf " + file + " 2>&1"), "config.mcf\n");
  EXPECT_EQ(test::ProjectConfig(file).find("Items"), std::string::npos);
  List().AddItem(ItemClassOf<TPlainItem>());
  List().LoadFromFile(file);
  EXPECT_EQ(List().GetCount(), 0);
}

TEST_F(ItemListTest, OnlyFilledSlotsAreStored) {
  auto* texture = static_cast<TTextureItem*>(List().AddItem(ItemClassOf<TTextureItem>()));
  texture->LoadFromFile(Picture(3), tfRGBA8ub4);
  auto* consumer = static_cast<TTwoSlotItem*>(List().AddItem(ItemClassOf<TTwoSlotItem>()));
  consumer->SetSource(1, texture);
  ASSERT_TRUE(AllIdle());
  const std::string file = dir_.File("slots.tsqp");
  List().SaveToFile(file);
  const std::string config = test::ProjectConfig(file);
  EXPECT_NE(config.find("Sources:\n      001 = "), std::string::npos) << config;
  EXPECT_EQ(config.find("000 ="), std::string::npos) << config;
  List().LoadFromFile(file);
  ASSERT_TRUE(AllIdle());
  auto* loaded = Find<TTwoSlotItem>();
  ASSERT_NE(loaded, nullptr);
  EXPECT_EQ(loaded->GetSource(0), nullptr);
  EXPECT_EQ(loaded->GetSource(1), Find<TTextureItem>());
}

TEST_F(ItemListTest, ArchiveMadeByGnuTarFromOurMembersLoads) {
  BuildProject();
  const std::string ours = dir_.File("ours.tsqp");
  List().SaveToFile(ours);
  const std::string unpacked = dir_.File("unpacked");
  std::filesystem::create_directory(unpacked);
  ASSERT_EQ(test::CommandOutput("tar -xf " + ours + " -C " + unpacked + " 2>&1"), "");
  const std::string section = ItemSectionName(List().GetItem(0));
  const std::string theirs = dir_.File("theirs.tsqp");
  ASSERT_EQ(test::CommandOutput("tar -cf " + theirs + " -C " + unpacked + " " + section + ".raw config.mcf" + " 2>&1"), "");
  List().LoadFromFile(theirs);
  ASSERT_EQ(List().GetCount(), 2);
  ASSERT_TRUE(AllIdle());
  EXPECT_NE(Find<TTextureItem>()->GetTextureID(), 0u);
  EXPECT_EQ(Find<TLinkItem>()->GetWidth(), 6);
}

// What a crafted or damaged project file can hold; the project loaded before stays as it was,
// also where the broken part comes after items were made.
TEST_F(ItemListTest, MalformedProjectsFailWithTheirOwnMessage) {
  auto section = [](const std::string& name, const std::string& className, const std::string& sources = "") {
    return "    " + name + ":\n      ClassName = " + className + "\n" +
           (sources.empty() ? "" : "      Sources:\n" + sources + "      end\n") + "    end\n";
  };
  auto config = [](const std::string& sections) { return "Items:\n" + sections + "end\n"; };
  const std::string a = "Item000000000000000A", b = "Item000000000000000B";
  test::WriteWholeFile(dir_.File("text.tsqp"), "not a tar archive at all, just words");
  test::WriteWholeFile(dir_.File("empty.tsqp"), "");
  const std::string whole = Archive("whole.tsqp", config(section(a, "TLinkItem")), {{"pad", std::string(5000, 'x')}});
  std::string cut = test::ReadWholeFile(whole);
  cut.resize(3000);
  test::WriteWholeFile(dir_.File("truncated.tsqp"), cut);
  std::string huge = test::ReadWholeFile(Archive("huge.tsqp", config(section(a, "TLinkItem"))));
  std::memcpy(&huge[124], "77777777777", 11);  // the member claims 8 GiB, with a valid header
  std::memset(&huge[148], ' ', 8);
  unsigned sum = 0;
  for (int i = 0; i < 512; ++i) sum += static_cast<unsigned char>(huge[i]);
  std::snprintf(&huge[148], 8, "%06o", sum);
  test::WriteWholeFile(dir_.File("huge.tsqp"), huge);
  // The configuration first, then an item's data, cut off: the item is made before it fails.
  std::string cutData = test::ReadWholeFile(
      Archive("cut data.tsqp", "", {{"config.mcf", config(section(a, "TDataItem"))}, {a + ".dat", std::string(5000, 'd')}}));
  cutData.resize(cutData.find(std::string(100, 'd')) + 3000);
  test::WriteWholeFile(dir_.File("cut data.tsqp"), cutData);
  // A member of a 500 KB (pax) name cut off in its data: the message quotes the name's start.
  std::string longMember = test::ReadWholeFile(Archive("long member.tsqp", config(section(a, "TLinkItem")),
                                                       {{std::string(500'000, 'm'), std::string(5000, 'd')}}));
  longMember.resize(longMember.find(std::string(100, 'd')) + 3000);
  test::WriteWholeFile(dir_.File("long member.tsqp"), longMember);
  auto ArchiveOf = [&](const std::string& name) { return "project archive \"" + dir_.File(name) + "\": "; };
  // More items than a project holds, and outside input of megabytes quoted by its start only.
  std::string tooMany;
  for (int i = 0; i <= 10000; ++i) tooMany += section("Item" + std::to_string(100000 + i), "TTextureItem");
  const std::string hugeLine(5'000'000, 'x'), longText(100'000, 'x'), quoted = std::string(79, 'x') + "\u2026";

  const struct {
    std::string file;
    std::string message;
  } cases[] = {
      {dir_.File("text.tsqp"), "invalid file"},
      {dir_.File("empty.tsqp"), "invalid file"},
      {dir_.File("truncated.tsqp"), ArchiveOf("truncated.tsqp") + "member \"pad\" claims 5000 bytes, more than the archive holds"},
      {Archive("noconfig.tsqp", "", {{"other.mcf", "Items:\nend\n"}}), "invalid file"},
      {Archive("parse.tsqp", "Items:\n  Item1:\n"), "Expected Section End, but reached stream end."},
      {Archive("class.tsqp", config(section(a, "TNoSuchItem"))), "invalid item class: TNoSuchItem"},
      {Archive("lower.tsqp", config(section(a, "tlinkitem"))), "invalid item class: tlinkitem"},
      {Archive("index.tsqp", config(section(a, "TLinkItem", "        0x0 = " + a + "\n"))),
       "invalid source index: 0x0"},
      {Archive("name.tsqp", config(section(a, "TLinkItem", "        000 = ItemFFFF\n"))), "invalid source name: 000"},
      {Archive("plain.tsqp", config(section(a, "TLinkItem", "        000 = " + b + "\n") + section(b, "TPlainItem"))),
       "source is not a 2D item: 000"},
      {Archive("range.tsqp", config(section(a, "TLinkItem", "        001 = " + b + "\n") + section(b, "TLinkItem"))),
       "index (1) out of range (0:0)"},
      {Archive("self.tsqp", config(section(a, "TLinkItem", "        000 = " + a + "\n"))),
       "an item can not be its own source"},
      {Archive("cycle.tsqp", config(section(a, "TLinkItem", "        000 = " + b + "\n") +
                                    section(b, "TLinkItem", "        000 = " + a + "\n"))),
       "source depends on the item it is set for"},
      {Archive("format.tsqp", config("    " + a + ":\n      ClassName = TTextureItem\n      Format = tfNothing\n    end\n")),
       "tfNothing is not a TglBitmapFormat"},
      {dir_.File("huge.tsqp"), ArchiveOf("huge.tsqp") + "member \"config.mcf\" claims 8589934591 bytes, more than the archive holds"},
      {dir_.File("cut data.tsqp"), ArchiveOf("cut data.tsqp") + "member \"" + a + ".dat\" claims 5000 bytes, more than the archive holds"},
      {dir_.File("long member.tsqp"), ArchiveOf("long member.tsqp") + "member \"" + std::string(80, 'm') + "\u2026\" claims 5000 bytes, more than the archive holds"},
      {Archive("many.tsqp", config(tooMany)), "too many items in the project: 10001 (at most 10000)"},
      {Archive("long line.tsqp", "Items:\n  x" + hugeLine + "\nend\n"), "Cannot Parse Line: x" + quoted},
      {Archive("long class.tsqp", config(section(a, "T" + longText))), "invalid item class: T" + quoted},
      {Archive("long key.tsqp", config(section(a, "TLinkItem", "        k" + longText + " = " + a + "\n"))),
       "invalid source index: k" + quoted},
  };
  for (const auto& c : cases) {
    List().Clear();
    TItem* before = List().AddItem(ItemClassOf<TPlainItem>());
    before->SetCaption("before");
    try {
      List().LoadFromFile(c.file);
      ADD_FAILURE() << c.file << " loaded";
    } catch (const Exception& e) {
      if (!c.message.empty()) {
        EXPECT_EQ(e.Message(), c.message) << c.file;
      }
    }
    ASSERT_EQ(List().GetCount(), 1) << c.file;
    EXPECT_EQ(List().GetItem(0), before) << c.file;
    EXPECT_EQ(before->Caption(), "before") << c.file;
    EXPECT_TRUE(AllIdle()) << c.file << ": every item released";
  }
  EXPECT_THROW(List().LoadFromFile(dir_.File("missing.tsqp")), EFileDoesntExists);
}

TEST_F(ItemListTest, DuplicateMembersTakeTheFirst) {
  const std::string a = "Item000000000000000A";
  const std::string file = Archive("dup.tsqp", "Items:\n  " + a + ":\n    ClassName = TLinkItem\n    Caption = First\n  end\nend\n",
                                   {{"config.mcf", "Items:\n  " + a + ":\n    ClassName = TPlainItem\n    Caption = Zero\n  end\nend\n"}});
  List().LoadFromFile(file);
  ASSERT_EQ(List().GetCount(), 1);
  EXPECT_EQ(List().GetItem(0)->Caption(), "Zero");
}

// A tar archive written by libarchive, with the kinds of members other tar writers make.
class TForeignTar {
public:
  explicit TForeignTar(const std::string& file) : archive_(archive_write_new()) {
    archive_write_set_format_pax(archive_);
    archive_write_open_filename(archive_, file.c_str());
  }
  ~TForeignTar() {
    archive_write_close(archive_);
    archive_write_free(archive_);
  }
  TForeignTar& Regular(const std::string& name, const std::string& content) {
    return Add(name, AE_IFREG, content.size(), [&](archive_entry*) {}, content);
  }
  TForeignTar& Folder(const std::string& name) { return Add(name, AE_IFDIR, 0, [](archive_entry*) {}); }
  TForeignTar& Symlink(const std::string& name, const std::string& target) {
    return Add(name, AE_IFLNK, 0, [&](archive_entry* e) { archive_entry_set_symlink(e, target.c_str()); });
  }
  TForeignTar& HardLink(const std::string& name, const std::string& target) {
    return Add(name, AE_IFREG, 0, [&](archive_entry* e) { archive_entry_set_hardlink(e, target.c_str()); });
  }
  // content at offset, a hole before it.
  TForeignTar& Sparse(const std::string& name, int64_t offset, const std::string& content) {
    return Add(name, AE_IFREG, offset + static_cast<int64_t>(content.size()), [&](archive_entry* e) {
      archive_entry_sparse_add_entry(e, offset, static_cast<int64_t>(content.size()));
    }, content);
  }

private:
  template <class Setup>
  TForeignTar& Add(const std::string& name, unsigned type, int64_t size, Setup setup, const std::string& data = "") {
    archive_entry* entry = archive_entry_new();
    archive_entry_set_pathname(entry, name.c_str());
    archive_entry_set_filetype(entry, type);
    archive_entry_set_perm(entry, 0644);
    archive_entry_set_size(entry, size);
    setup(entry);
    EXPECT_EQ(archive_write_header(archive_, entry), ARCHIVE_OK) << archive_error_string(archive_);
    if (!data.empty()) archive_write_data(archive_, data.data(), data.size());
    archive_entry_free(entry);
    return *this;
  }
  archive* archive_;
};

// Only a regular member is a project's member: a hard link (no data of its own), a symbolic link
// or a folder of the same name before it is passed over, as is one of another kind after it.
TEST_F(ItemListTest, LinksAndFoldersBeforeARegularMemberOfTheirNameArePassedOver) {
  const std::string a = "Item000000000000000A", file = dir_.File("foreign.tsqp");
  TForeignTar(file)
      .Regular("decoy", "decoy data")
      .HardLink(a + ".dat", "decoy")
      .Symlink(a + ".dat", "decoy")
      .Folder(a + ".dat")
      .Regular(a + ".dat", "the data")
      .HardLink("config.mcf", "decoy")
      .Folder("config.mcf")
      .Symlink("config.mcf", "decoy")
      .Regular("config.mcf", "Items:\n  " + a + ":\n    ClassName = TDataItem\n  end\nend\n");
  List().LoadFromFile(file);
  ASSERT_EQ(List().GetCount(), 1);
  ASSERT_NE(Find<TDataItem>(), nullptr);
  EXPECT_EQ(Find<TDataItem>()->data, "the data");
}

// A sparse member (GNU tar --sparse) claims the size of the file it stands for, holes and all,
// which the archive need not hold: it is refused by name rather than taken for its stored bytes.
TEST_F(ItemListTest, ASparseMemberIsRefusedByName) {
  const std::string a = "Item000000000000000A", file = dir_.File("sparse.tsqp");
  TForeignTar(file)
      .Sparse(a + ".dat", 70000, "after the hole")
      .Regular("config.mcf", "Items:\n  " + a + ":\n    ClassName = TDataItem\n  end\nend\n");
  List().AddItem(ItemClassOf<TPlainItem>())->SetCaption("before");
  try {
    List().LoadFromFile(file);
    ADD_FAILURE() << "loaded";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), "project archive \"" + file + "\": member \"" + a + ".dat\" is stored as a sparse file");
  }
  ASSERT_EQ(List().GetCount(), 1);
  EXPECT_EQ(List().GetItem(0)->Caption(), "before");
}

// Members of many read blocks, looked up in any order, land whole at the target stream's
// position, in a memory stream as in any other stream; what lies between is skipped.
TEST_F(ItemListTest, ArchiveReaderCopiesEachMemberWholeWhereTheStreamStands) {
  std::string big(300 * 1024 + 7, '\0');
  for (size_t i = 0; i < big.size(); ++i) big[i] = static_cast<char>(i * 131 + i / 4096);
  const std::string file = Archive("members.tsqp", "", {{"big", big}, {"gap", std::string(200000, 'g')}, {"small", "tail"}});
  TFileStream archive(file, fmOpenRead);
  TTarFileReader reader(archive);
  TMemoryStream memory;
  memory.WriteBuffer("ab", 2);
  ASSERT_TRUE(reader.LoadStream("small", memory));
  ASSERT_TRUE(reader.LoadStream("big", memory));
  EXPECT_EQ(memory.Position(), memory.Size());
  EXPECT_TRUE(memory.ToString() == "abtail" + big) << "a memory stream";
  const std::string onDisk = dir_.File("big.out");
  {
    TFileStream out(onDisk, fmCreate);
    ASSERT_TRUE(reader.LoadStream("big", out));
  }
  EXPECT_TRUE(test::ReadWholeFile(onDisk) == big) << "a file stream";
  EXPECT_FALSE(reader.LoadStream("missing", memory));
}

// However many members an archive holds and in whatever order they are asked for, their headers
// are walked once; the first regular member of a name is the one found, also under a long (pax)
// name.
TEST_F(ItemListTest, ArchiveReaderWalksTheHeadersOnceForAllLookups) {
  std::vector<std::pair<std::string, std::string>> members;
  for (int i = 0; i < 3000; ++i) members.emplace_back("pad/" + std::to_string(i), i % 7 == 0 ? "" : std::to_string(i));
  const std::string longName = "shaders/" + std::string(150, 'n') + ".shdr";
  members.emplace_back("twice", "first");
  members.emplace_back(longName, "long");
  members.emplace_back("twice", "second");
  const std::string file = Archive("many.tsqp", "", members);
  TFileStream archive(file, fmOpenRead);
  TTarFileReader reader(archive);
  for (int i = 2999; i >= 0; i -= 13) {
    TMemoryStream memory;
    ASSERT_TRUE(reader.LoadStream("pad/" + std::to_string(i), memory)) << i;
    EXPECT_EQ(memory.ToString(), i % 7 == 0 ? "" : std::to_string(i)) << i;
  }
  TMemoryStream twice, named;
  ASSERT_TRUE(reader.LoadStream("twice", twice));
  EXPECT_EQ(twice.ToString(), "first");
  ASSERT_TRUE(reader.LoadStream(longName, named));
  EXPECT_EQ(named.ToString(), "long");
  EXPECT_FALSE(reader.LoadStream("pad/3000", twice));
  EXPECT_EQ(reader.HeaderWalks(), 1);
}

// A project of many members and items reads its archive about once, not once per item.
TEST_F(ItemListTest, LoadingReadsTheArchiveOnceHoweverManyMembersItHolds) {
  constexpr int kItems = 100;
  std::vector<std::pair<std::string, std::string>> members;
  for (int i = 0; i < 2000; ++i) members.emplace_back("empty" + std::to_string(i), "");
  std::string config = "Items:\n";
  for (int i = 0; i < kItems; ++i) {
    const std::string name = "Item" + std::to_string(1000 + i);
    members.emplace_back(name + ".dat", "data of " + name);
    config += "  " + name + ":\n    ClassName = TDataItem\n    Caption = " + name + "\n  end\n";
  }
  config += "end\n";
  TCountingStream stream;
  const std::string bytes = test::ReadWholeFile(Archive("members.tsqp", config, members));
  stream.WriteBuffer(bytes.data(), static_cast<int64_t>(bytes.size()));
  stream.SetPosition(0);
  stream.bytesRead = 0;
  List().LoadFromStream(stream);
  ASSERT_EQ(List().GetCount(), kItems);
  for (int32_t i = 0; i < kItems; ++i) {
    auto* item = dynamic_cast<TDataItem*>(List().GetItem(i));
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->data, "data of " + item->Caption());
  }
  EXPECT_LE(stream.bytesRead, 2 * stream.Size()) << "an archive of " << stream.Size() << " bytes";
}

// An archive cut right after a member's data (its padding and the end blocks missing) still
// yields the whole member, into any kind of stream.
TEST_F(ItemListTest, ArchiveReaderTakesAWholeMemberOfACutArchive) {
  const std::string whole = test::ReadWholeFile(Archive("whole.tsqp", "", {{"first", "12345"}, {"last", "abc"}}));
  const size_t lastHeader = whole.find("last");
  ASSERT_NE(lastHeader, std::string::npos);
  const std::string file = dir_.File("cut.tsqp");
  test::WriteWholeFile(file, whole.substr(0, lastHeader + 512 + 3));
  TFileStream archive(file, fmOpenRead);
  TTarFileReader reader(archive);
  TMemoryStream memory;
  ASSERT_TRUE(reader.LoadStream("last", memory));
  EXPECT_EQ(memory.ToString(), "abc");
  const std::string onDisk = dir_.File("last.out");
  {
    TFileStream out(onDisk, fmCreate);
    ASSERT_TRUE(reader.LoadStream("last", out));
  }
  EXPECT_EQ(test::ReadWholeFile(onDisk), "abc");
}

// A save that fails must cost nothing: the old file stays byte for byte, with its permissions.
TEST_F(ItemListTest, FailedSaveLeavesTheOldFileAndNoTemporaryFile) {
  BuildProject();
  const std::string file = dir_.File("keep.tsqp");
  List().SaveToFile(file);
  chmod(file.c_str(), 0640);
  const std::string before = test::ReadWholeFile(file);

  List().AddItem(ItemClassOf<TStoringItem>());  // no result: its read-back fails
  ASSERT_TRUE(AllIdle());
  EXPECT_THROW(List().SaveToFile(file), Exception);
  EXPECT_EQ(test::ReadWholeFile(file), before);
  EXPECT_THROW(List().SaveToFile(dir_.File("no/such/dir/x.tsqp")), EFCreateError);
  size_t entries = 0;
  for (const auto& entry : std::filesystem::directory_iterator(dir_.Path())) entries += entry.is_regular_file();
  EXPECT_EQ(entries, 2u) << "the picture and the project only";

  List().Remove(Find<TStoringItem>());
  List().SaveToFile(file);
  struct stat info {};
  ASSERT_EQ(stat(file.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0640u) << "a replaced project keeps its permissions";
}

// The configuration a save writes is the project as the save began: a raise that lands while the
// items' data is written changes the stacking the file holds as little as any other setting.
TEST_F(ItemListTest, ASaveWritesTheStackingOfItsStart) {
  auto* raising = static_cast<TRaisingItem*>(List().AddItem(ItemClassOf<TRaisingItem>()));
  TItem* lower = List().AddItem(ItemClassOf<TPlainItem>());
  TItem* upper = List().AddItem(ItemClassOf<TPlainItem>());
  raising->SetStacking(0);
  lower->SetStacking(5);
  upper->SetStacking(7);
  raising->raised = lower;
  const std::string file = dir_.File("stacking.tsqp");
  List().SaveToFile(file);
  TutlMCFFile config(nullptr, 1);
  TMemoryStream text;
  const std::string content = test::ProjectConfig(file);
  text.WriteBuffer(content.data(), static_cast<int64_t>(content.size()));
  text.SetPosition(0);
  config.LoadFromStream(text);
  TutlMCFSection& items = config.Section("Items");
  EXPECT_EQ(items.Section(ItemSectionName(raising)).GetInt("Stacking", -1), 0);
  EXPECT_EQ(items.Section(ItemSectionName(lower)).GetInt("Stacking", -1), 1) << "its rank at the save's start";
  EXPECT_EQ(items.Section(ItemSectionName(upper)).GetInt("Stacking", -1), 2);
  EXPECT_EQ(lower->Stacking(), 12) << "the raise itself happened";
}

// A write that fails (a full disk) names the user's file first, then the member it failed in.
TEST_F(ItemListTest, AFailedWriteNamesTheProjectFileFirst) {
  const std::string shown = dir_.File("full.tsqp");
  TTarFileWriter writer("/dev/full", shown);
  TMemoryStream data;
  const std::string bytes(200 * 1024, 'd');
  data.WriteBuffer(bytes.data(), static_cast<int64_t>(bytes.size()));
  data.SetPosition(0);
  try {
    writer.SaveStream("Item00005576BDD6A000.raw", data);
    writer.Finish();
    ADD_FAILURE() << "written to /dev/full";
  } catch (const EWriteError& e) {
    EXPECT_EQ(e.Message(), "Unable to write file \"" + shown +
                               "\": member \"Item00005576BDD6A000.raw\": Stream write error: No space left on device");
  }
}

// No update job of a loaded item runs before everything is restored: each item's chain starts
// with the last bracket, after its settings, data and links.
TEST_F(ItemListTest, LoadingPostsNoUpdateJobUntilEverythingIsRestored) {
  BuildProject();
  const std::string file = dir_.File("order.tsqp");
  List().SaveToFile(file);
  ForgetJobs();
  List().LoadFromFile(file);
  ASSERT_TRUE(AllIdle());
  size_t lastRestoring = 0, firstUpdate = posted_.size();
  for (size_t i = 0; i < posted_.size(); ++i) {
    const std::string& job = posted_[i].second;
    if (job == "InitGL" || job == "LoadTextureGL") lastRestoring = i;
    else if (firstUpdate == posted_.size()) firstUpdate = i;
  }
  EXPECT_LT(lastRestoring, firstUpdate);
  EXPECT_EQ(Find<TLinkItem>()->GetWidth(), 6) << "the consumer ends with its source's result";
}

}  // namespace
}  // namespace tsq
