// Texture items against real image files, Mesa and the render thread.
#include "items/texture_item.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "foundation/mcf_file.h"
#include "gl/bitmap_data.h"
#include "items/format_short_name.h"
#include "kit/dialog_service.h"
#include "tests/gl/bitmap_test_util.h"
#include "tests/items/item_test_fixture.h"
#include "tests/items/test_item.h"
#include "tests/support/hostile_pictures.h"
#include "tests/support/temp_dir.h"

namespace tsq {
namespace {

using testing_bitmap::ExpectSamePixels;
using testing_bitmap::MakeImage;

// Named files in memory, as a project archive holds them.
class TMemoryFiles : public IutlFileReader, public IutlFileWriter {
public:
  // The bytes are copied into a string of the map's own, so a stored file does not depend on the
  // stream that was handed in. Saving under a name that is already there replaces its content.
  void SaveStream(const std::string& name, TStream& stream) override {
    TMemoryStream copy;
    CopyRestOfStream(stream, copy);
    files[name] = copy.ToString();
  }
  bool LoadStream(const std::string& name, TStream& stream) override {
    const auto found = files.find(name);
    // An unknown name answers false and leaves the stream untouched. A known one is written at the
    // stream's position, and nothing is rewound here.
    if (found == files.end()) return false;
    stream.WriteBuffer(found->second.data(), static_cast<int64_t>(found->second.size()));
    return true;
  }
  std::map<std::string, std::string> files;
};

// One colour throughout, three bytes per pixel without padding between rows: 7 by 5 gives 105
// bytes. The width is widened to 64 bits before the multiplication, so the size cannot overflow in
// 32 bits.
std::unique_ptr<TglBitmapData> FlatImage(int32_t width, int32_t height, std::array<uint8_t, 3> rgb) {
  TglBitmapBuffer buffer = AllocateBitmapBuffer(int64_t{width} * height * 3);
  for (int64_t i = 0; i < int64_t{width} * height; ++i) std::memcpy(&buffer[i * 3], rgb.data(), 3);
  auto data = std::make_unique<TglBitmapData>();
  data->SetData(std::move(buffer), tfRGB8ub3, width, height);
  return data;
}

// A texture item is part of the model: it asks the user nothing and opens no window; a failed
// load is only announced.
class NoDialogs : public IDialogService {
public:
  // ADD_FAILURE marks the test as failed but does not leave the function, so each of these
  // overrides still has to return an answer the caller can go on with.
  TModalResult MessageDlg(const std::string& caption, const std::string& text, TMsgDlgType, TMsgDlgButtons) override {
    ADD_FAILURE() << "a texture item opened a message box: " << caption << "|" << text;
    return mrOk;
  }
  bool ExecuteFileDialog(TFileDialogRequest&) override {
    ADD_FAILURE() << "a texture item asked for a file";
    return false;
  }
  bool InputQuery(const std::string&, const std::string&, std::string&) override {
    ADD_FAILURE() << "a texture item asked for text";
    return false;
  }
};

class TextureItem : public ItemTest {
protected:
  // The dialog override is installed after the base fixture is up and taken away before the base
  // is torn down, so it covers the whole body of a test. It is declared after dialogs_, the object
  // it was given, and would therefore also be destroyed first.
  void SetUp() override {
    ItemTest::SetUp();
    dialogOverride_ = std::make_unique<TDialogServiceOverride>(dialogs_);
  }
  void TearDown() override {
    dialogOverride_.reset();
    ItemTest::TearDown();
  }

  // Encodes the picture in memory, writes it into the test's temporary directory and returns the
  // full path, which is what LoadFromFile is given.
  std::string WritePicture(TglBitmapData& picture, TglBitmapFileType type, const std::string& name) {
    TMemoryStream stream;
    picture.SaveToStream(stream, type);
    const std::string file = dir_.File(name);
    test::WriteWholeFile(file, stream.ToString());
    return file;
  }

  // Loads a file into a new item and waits for the end of it, whether the load succeeds or fails;
  // the caller tells the two apart by failures_. The wait is checked with EXPECT because ASSERT
  // cannot be used in a function that returns a value.
  TItemPtr<TTextureItem> Loaded(const std::string& file, TglBitmapFormat format) {
    auto item = CreateItem<TTextureItem>();
    // Set before the load starts so that no failure goes unheard. The reasons pile up in failures_
    // over all items of a test until the test clears it.
    item->SetOnLoadFailed([this](TTextureItem& failed, const std::string& reason) {
      EXPECT_EQ(failed.Status(), isUpdating) << "announced before the load's bracket closes";
      failures_.push_back(reason);
    });
    item->LoadFromFile(file, format);
    EXPECT_TRUE(WaitIdle(*item));
    return item;
  }

  test::TempDir dir_;
  NoDialogs dialogs_;
  std::vector<std::string> failures_;  // the reasons announced, in order
  std::unique_ptr<TDialogServiceOverride> dialogOverride_;
};

// Six files times four formats make 24 loads. The expected pixels come from converting the source
// picture in memory, the actual ones from reading the texture back.
TEST_F(TextureItem, LoadsEveryFileTypeIntoEachTextureMenuFormat) {
  const auto rgba = MakeImage(tfRGBA8ub4, 7, 5);
  // JPEG keeps smooth pictures only: one colour throughout.
  const auto rgb = FlatImage(7, 5, {200, 120, 40});
  const struct {
    TglBitmapFileType type;
    const char* name;
    TglBitmapData* picture;
    uint32_t tolerance;  // JPEG is lossy
  } files[] = {
      {ftPNG, "p.png", rgba.get(), 0}, {ftBMP, "p.bmp", rgba.get(), 0}, {ftTGA, "p.tga", rgba.get(), 0},
      {ftDDS, "p.dds", rgba.get(), 0}, {ftRAW, "p.raw", rgba.get(), 0}, {ftJPEG, "p.jpg", rgb.get(), 3},
  };
  for (const auto& f : files) {
    const std::string file = WritePicture(*f.picture, f.type, f.name);
    for (TglBitmapFormat format : {tfRGB8ub3, tfRGBA8ub4, tfLuminance8ub1, tfLuminance8Alpha8ub2}) {
      const std::string what = std::string(f.name) + " as " + TutlEnumHelper<TglBitmapFormat>::ToString(format);
      auto item = Loaded(file, format);
      ASSERT_NE(item->GetTextureID(), 0u) << what;
      EXPECT_EQ(item->GetFormat(), format) << what;
      EXPECT_EQ(item->GetWidth(), 7) << what;
      EXPECT_EQ(item->GetHeight(), 5) << what;
      EXPECT_NE(item->Preview(), nullptr) << what;
      // Made anew in each round, because ConvertTo changes the picture in place and would
      // otherwise feed one format's losses into the next.
      const auto expected = f.picture == rgb.get() ? FlatImage(7, 5, {200, 120, 40}) : MakeImage(tfRGBA8ub4, 7, 5);
      ASSERT_TRUE(expected->ConvertTo(format));
      const auto texture = ReadBack(*item);
      // The lossless types have tolerance 0 and must match exactly; JPEG may be off by 3 in each
      // channel.
      ExpectSamePixels(*expected, *texture, what, {f.tolerance, f.tolerance, f.tolerance, f.tolerance});
    }
  }
  // Nothing clears the list in between, so this covers all the loads above.
  EXPECT_TRUE(failures_.empty());
}

TEST_F(TextureItem, AFailedLoadIsAnnouncedOnceAndLeavesTheItemEmpty) {
  // Half of a real PNG still starts like one, so the load has to fail while reading on, unlike
  // text.png, which is no picture from its first byte.
  std::string truncated = test::ReadWholeFile(WritePicture(*MakeImage(tfRGBA8ub4, 16, 16), ftPNG, "whole.png"));
  truncated.resize(truncated.size() / 2);
  test::WriteWholeFile(dir_.File("truncated.png"), truncated);
  test::WriteWholeFile(dir_.File("text.png"), "this is no picture at all");
  // One pixel high and one byte per pixel: the picture is about 32 KB, so it is the width that has
  // to be refused, not the amount of memory.
  const std::string tooWide = WritePicture(*MakeImage(tfLuminance8ub1, 32769, 1), ftPNG, "wide.png");
  const std::string picture = WritePicture(*MakeImage(tfRGBA8ub4, 4, 4), ftPNG, "fine.png");
  const std::string manyScans = dir_.File("scans.jpg");
  // 301 scans are one more than the 300 that the expected message names.
  const std::vector<uint8_t> scans = test::ManyScanJpeg(64, 301);
  test::WriteWholeFile(manyScans, std::string(scans.begin(), scans.end()));
  // The files of 16384 x 16384 grey pixels of the bad-input report: 256 MiB decoded, four times
  // that as a texture of 8-bit RGBA, which took gigabytes and most of a minute to make.
  const test::THostilePicture interlaced = test::InterlacedGreyPng(), oneBit = test::OneBitBmp(16384);
  const std::string greyPng = dir_.File(interlaced.name), oneBitBmp = dir_.File(oneBit.name);
  test::WriteSparseFile(interlaced, greyPng);
  test::WriteSparseFile(oneBit, oneBitBmp);
  // 16384 x 16384 x 4 is 1 GiB, twice the 512 MiB allowed. The same two files decoded to one byte
  // per pixel would be 256 MiB, so the refusal depends on the format asked for.
  const std::string asRgba8 = "picture too large: 16384 x 16384 x 4 bytes as tfRGBA8ui1, more than 512 MiB";
  const struct {
    std::string file;
    TglBitmapFormat format;
    std::string reason;  // the start of the reader's message
  } cases[] = {
      {dir_.File("missing.png"), tfRGBA8ub4, "file does not exist: " + dir_.File("missing.png")},
      {dir_.Path().string(), tfRGBA8ub4, ""},
      {dir_.File("truncated.png"), tfRGBA8ub4, ""},
      {dir_.File("text.png"), tfRGBA8ub4, "LoadFromStream - Couldn't load Stream"},
      {tooWide, tfLuminance8ub1, ""},
      {picture, tfS3tcDtx1RGBA, ""},  // no conversion into block formats
      {manyScans, tfRGBA8ub4, "too many JPEG scans: more than 300"},
      {greyPng, tfRGBA8ui1, asRgba8},
      {oneBitBmp, tfRGBA8ui1, asRgba8},
  };
  for (const auto& c : cases) {
    // Emptied for each case, so the count below speaks of this load alone.
    failures_.clear();
    auto item = Loaded(c.file, c.format);
    // ASSERT, not EXPECT: the lines below read failures_[0], which must exist.
    ASSERT_EQ(failures_.size(), 1u) << c.file;
    // rfind with position 0 tests for a prefix. An empty expected reason matches any message at
    // position 0, which is why the next check separately asks that there is a message at all.
    EXPECT_EQ(failures_[0].rfind(c.reason, 0), 0u) << failures_[0];
    EXPECT_FALSE(failures_[0].empty()) << "with a reason";
    EXPECT_EQ(item->Status(), isNormal) << c.file;
    EXPECT_EQ(item->GetTextureID(), 0u) << c.file;
    EXPECT_EQ(item->GetWidth(), 0) << c.file;
    EXPECT_EQ(item->Preview(), nullptr) << c.file;
    // The format asked for stays with the item although the load failed; the description has no
    // size to show.
    EXPECT_EQ(item->GetDescription(), "Texture; " + FormatShortName(c.format)) << c.file;
  }
}

// A progressive grey JPEG at the largest side, 256 MiB decoded: its decoder's coefficients take
// twice that, which is no reason to call the file broken.
TEST_F(TextureItem, ProgressiveGreyJpegAtTheSideLimitLoadsAsALuminanceTexture) {
#if defined(__SANITIZE_THREAD__)
  // Its threads are those of every smaller texture load; its 1.3 GB would take several times
  // that in the race detector's shadow.
  GTEST_SKIP() << "a picture of 16384² under ThreadSanitizer";
#endif
  // Two scans keep the file far below the scan limit, and at one byte per pixel the texture takes
  // 256 MiB, within the 512 MiB limit. What is tried here is the side length together with the
  // decoder's own memory.
  const std::vector<uint8_t> jpeg = test::ManyScanJpeg(16384, 2);
  const std::string file = dir_.File("progressive.jpg");
  test::WriteWholeFile(file, std::string(jpeg.begin(), jpeg.end()));
  auto item = Loaded(file, tfLuminance8ub1);
  // The streamed message is evaluated only when the check fails, and then the list has an element,
  // so failures_[0] is not read from an empty vector.
  EXPECT_TRUE(failures_.empty()) << failures_[0];
  EXPECT_EQ(item->GetWidth(), 16384);
  EXPECT_EQ(item->GetHeight(), 16384);
  EXPECT_NE(item->GetTextureID(), 0u);
}

TEST_F(TextureItem, SecondLoadWhileLoadingIsRefusedAndEmptyFormatKeepsTheFormat) {
  const std::string file = WritePicture(*MakeImage(tfRGBA8ub4, 4, 2), ftPNG, "p.png");
  auto item = CreateItem<TTextureItem>();
  EXPECT_EQ(item->GetFormat(), tfRGBA8ui1);
  item->LoadFromFile(file, tfLuminance8ub1);
  // Caught by hand instead of with EXPECT_THROW so that the message can be compared too. No wait
  // stands between the two calls, so the first load is still under way.
  try {
    item->LoadFromFile(file, tfRGB8ub3);
    ADD_FAILURE() << "a second load was taken";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), "item is already updating");
  }
  ASSERT_TRUE(WaitIdle(*item));
  item->LoadFromFile(file, tfEmpty);
  ASSERT_TRUE(WaitIdle(*item));
  // This holds for two reasons: the refused call did not leave its tfRGB8ub3 behind, and tfEmpty
  // kept the format of the load before it.
  EXPECT_EQ(item->GetFormat(), tfLuminance8ub1);
  // Two loads and their previews; the refused call posted no job.
  EXPECT_EQ(ChainOf(item.get()), (std::vector<std::string>{"LoadTextureGL", "RenderPreview", "LoadTextureGL",
                                                            "RenderPreview"}));
}

// Showing a texture in the preview adds mipmaps by a job of its own, which makes no new result
// and so changes no status; a load the user chooses right after it is no second load.
TEST_F(TextureItem, ALoadRightAfterTheItemGainsAMipmapUserIsTaken) {
  const std::string small = WritePicture(*MakeImage(tfRGBA8ub4, 4, 2), ftPNG, "small.png");
  const std::string wide = WritePicture(*MakeImage(tfRGBA8ub4, 16, 2), ftPNG, "wide.png");
  auto item = Loaded(small, tfEmpty);
  item->AddMipmapUser();
  // An ASSERT because the test depends on it: if the mipmap job were already done, the load below
  // would meet an idle item and prove nothing.
  ASSERT_TRUE(item->MipmapsOnTheWay());
  EXPECT_EQ(item->Status(), isNormal);
  EXPECT_NO_THROW(item->LoadFromFile(wide, tfEmpty));
  try {
    // Now a real load is under way, so the same call that was just accepted is refused. This
    // separates a busy status from a mere mipmap job.
    item->LoadFromFile(small, tfEmpty);
    ADD_FAILURE() << "a second load was taken";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), "item is already updating");
  }
  ASSERT_TRUE(WaitIdle(*item));
  EXPECT_EQ(item->Status(), isNormal);
  // The width tells which load won: 16 is the wide picture, 4 would be the small one.
  EXPECT_EQ(item->GetWidth(), 16);
  item->RemoveMipmapUser();
}

TEST_F(TextureItem, DataRoundTripKeepsPixelsAndFormatAndAMissingMemberIsNoError) {
  const std::string file = WritePicture(*MakeImage(tfRGBA8ub4, 9, 3), ftPNG, "p.png");
  // Both this format and GL_NEAREST below differ from what a new item starts with, so a copy that
  // ignored its settings would be noticed.
  auto item = Loaded(file, tfLuminance8Alpha8ub2);
  item->SetTextureMagFilter(GL_NEAREST);
  TMemoryFiles files;
  TutlMCFFile config;
  item->SaveSettings(config.Section("T"));
  // Settings and pixels are stored apart: the settings in the configuration section, the pixels as
  // a file whose name is the given one with ".raw" appended.
  item->SaveData(files, "Item0001");
  ASSERT_EQ(files.files.count("Item0001.raw"), 1u);

  auto copy = CreateItem<TTextureItem>();
  // Settings and data are loaded inside one bracket, so the item treats them as one update that
  // begins when the bracket closes.
  copy->BeginUpdate(TItemProperties());
  copy->LoadSettings(config.Section("T"));
  copy->LoadData(files, "Item0001");
  copy->EndUpdate();
  ASSERT_TRUE(WaitIdle(*copy));
  EXPECT_EQ(copy->GetFormat(), tfLuminance8Alpha8ub2);
  EXPECT_EQ(copy->TextureMagFilter(), static_cast<GLenum>(GL_NEAREST));
  ExpectSamePixels(*ReadBack(*item), *ReadBack(*copy), "reloaded");

  auto empty = CreateItem<TTextureItem>();
  empty->LoadData(files, "Item0002");
  EXPECT_EQ(empty->GetTextureID(), 0u);
  // A map of its own, since the first one already holds Item0001.raw and could not show that
  // nothing was written.
  TMemoryFiles none;
  empty->SaveData(none, "Item0002");
  EXPECT_TRUE(none.files.empty()) << "an item without picture stores none";
  EXPECT_TRUE(failures_.empty());
}

// Saved at once after the picture was chosen, before the load came back: the picture is stored.
TEST_F(TextureItem, DataSavedWhileThePictureLoadsHoldsThatPicture) {
  const std::string file = WritePicture(*MakeImage(tfRGB8ub3, 4, 4), ftPNG, "p.png");
  auto item = CreateItem<TTextureItem>();
  item->LoadFromFile(file, tfRGB8ub3);
  TMemoryFiles files;
  // Called without waiting first, so the item has to come up with the picture by itself while its
  // load is still running.
  item->SaveData(files, "Item0001");
  ASSERT_EQ(files.files.count("Item0001.raw"), 1u) << "the picture was not stored";
  // The save must not cost the item its load, which still has to reach its normal end.
  ASSERT_TRUE(WaitIdle(*item));

  auto copy = CreateItem<TTextureItem>();
  copy->LoadData(files, "Item0001");
  ASSERT_TRUE(WaitIdle(*copy));
  ExpectSamePixels(*ReadBack(*item), *ReadBack(*copy), "stored while loading");
  EXPECT_TRUE(failures_.empty());
}

TEST_F(TextureItem, SettingsStoreFormatAndSamplingByNameAndDefaultWhenMissing) {
  auto item = CreateItem<TTextureItem>();
  TutlMCFFile config;
  item->SaveSettings(config.Section("T"));
  TutlMCFSection& saved = config.Section("T");
  EXPECT_EQ(saved.GetString("ClassName"), "TTextureItem");
  EXPECT_EQ(saved.GetString("Format"), "tfRGBA8ui1");
  EXPECT_EQ(saved.GetString("TextureMinFilter"), "mfLinearMipmapLinear");
  EXPECT_EQ(saved.GetString("TextureMagFilter"), "mfLinear");
  EXPECT_EQ(saved.GetString("TextureWrapS"), "twRepeat");
  EXPECT_EQ(saved.GetString("TextureWrapT"), "twRepeat");
  EXPECT_EQ(item->GetDescription(), "Texture; ARGB8");

  // Changed away from the default first: otherwise a kept value and one reset to the default would
  // look the same in the next check.
  item->SetTextureWrapT(GL_CLAMP_TO_EDGE);
  ASSERT_TRUE(WaitIdle(*item));
  // Nothing was ever written to this section, so each key is missing. Section "T" was saved before
  // the change, and loading it afterwards brings GL_REPEAT back.
  item->LoadSettings(config.Section("Empty"));
  EXPECT_EQ(item->TextureWrapT(), static_cast<GLenum>(GL_CLAMP_TO_EDGE)) << "a missing key keeps the value";
  EXPECT_EQ(item->GetFormat(), tfRGBA8ui1);
  item->LoadSettings(config.Section("T"));
  EXPECT_EQ(item->TextureWrapT(), static_cast<GLenum>(GL_REPEAT));
  ASSERT_TRUE(WaitIdle(*item));
}

TEST_F(TextureItem, UnknownFormatNameInSettingsRaisesTheConversionError) {
  TutlMCFFile config;
  config.Section("T").SetString("Format", "tfNoSuchFormat");
  auto item = CreateItem<TTextureItem>();
  EXPECT_THROW(item->LoadSettings(config.Section("T")), EutlEnumConvert);
  // The exception leaves LoadSettings midway. A bracket left open would keep the item updating for
  // good, so the count must be back at 0.
  EXPECT_EQ(item->UpdateCount(), 0) << "the bracket is closed";
  // A section without a format, so that it is the wrap name that fails here and not the format
  // again.
  config.Section("U").SetString("TextureWrapS", "twNowhere");
  EXPECT_THROW(item->LoadSettings(config.Section("U")), Exception);
  EXPECT_EQ(item->Status(), isNormal);
}

// A consumer that copies a texture item that is loaded again and again sees only whole textures.
TEST_F(TextureItem, ConsumerOfAReloadingTextureFollowsIt) {
  const auto first = MakeImage(tfRGBA8ub4, 6, 4, 1);
  const auto second = MakeImage(tfRGBA8ub4, 6, 4, 2);
  const std::string a = WritePicture(*first, ftPNG, "a.png"), b = WritePicture(*second, ftPNG, "b.png");
  auto texture = Loaded(a, tfRGBA8ub4);
  // With one source slot the test item copies its source instead of drawing its quadrants, so its
  // pixels show which texture it saw.
  auto consumer = CreateItem<TTestItem>(1);
  consumer->SetSource(0, texture.get());
  for (int i = 0; i < 4; ++i) {
    // Rounds 0 to 3 load b, a, b, a. Since a was loaded before the loop, each round changes the
    // picture, and the last one shows a, which is compared as first below.
    texture->LoadFromFile(i % 2 ? a : b, tfRGBA8ub4);
    EXPECT_EQ(texture->GetTextureID(), 0u) << "taken away at once";
    // Only the texture is awaited here, so the next reload may come while the consumer is still
    // busy with the previous one.
    ASSERT_TRUE(WaitIdle(*texture));
  }
  ASSERT_TRUE(WaitIdle(*consumer));
  EXPECT_EQ(consumer->GetWidth(), 6);
  TMemoryStream stream;
  consumer->SaveToStream(stream, ftRAW);
  // Saving leaves the position at the end of what was written; the reader starts at the position,
  // so it has to be set back.
  stream.SetPosition(0);
  TglBitmapData result;
  result.LoadFromStream(stream);
  ExpectSamePixels(*first, result, "the last load");
}

}  // namespace
}  // namespace tsq
