// The merge generator on the real render thread: every channel choice against the CPU, the
// sources it draws from, and its channels in settings.
#include <gtest/gtest.h>

#include "foundation/mcf_section.h"
#include "items/merge_generator.h"
#include "tests/items/shader_test_support.h"

namespace tsq {
namespace {

using test::TRgba;

// Checks a merge generator, which builds each result channel from a channel of either source or
// from a constant, against values worked out on the CPU. Two sources of four pixels feed the
// generator; once it is idle, its result is read back and compared byte for byte with what
// Expected takes from the same tables. The other tests cover the defaults, which source gives size
// and format, when a change starts an update, and the round trip through settings.
const std::vector<TRgba> kFirst = {{200, 100, 50, 255}, {30, 180, 90, 64}, {0, 0, 0, 0}, {255, 255, 255, 128}};
const std::vector<TRgba> kSecond = {{10, 20, 30, 40}, {250, 0, 128, 255}, {77, 155, 233, 11}, {0, 255, 0, 200}};

// The value of one channel choice for pixel i, in 0 .. 255.
double Expected(TSrcChannel c, int32_t i) {
  // The constants go first: the last return takes whatever is left as a channel of source 1, and
  // for scNone or scFill the subtraction would give an index outside the pixel.
  if (c == scNone) return 0;
  if (c == scFill) return 255;
  // Relies on the four channels of a source being consecutive in the enum, in RGBA order:
  // scSource0Blue at pixel 1 gives index 2 of {30, 180, 90, 64}, so 90.
  if (ReadsSource0(c)) return kFirst[static_cast<size_t>(i)][c - scSource0Red];
  return kSecond[static_cast<size_t>(i)][c - scSource1Red];
}

class MergeGenerator : public ShaderItemTest {
protected:
  // The array is indexed by destination: red, green, blue, alpha. Each channel is set by its own
  // call, so wait for idle before reading the result.
  void SetChannels(TMergeGenerator& merge, std::array<TSrcChannel, 4> channels) {
    for (TDstChannel dst : kDstChannels) merge.SetChannel(dst, channels[dst]);
  }
  // Expects what the generator itself reports through GetChannel, so set the channels first. A
  // failed ASSERT leaves only this helper; the calling test goes on.
  void ExpectChannels(TMergeGenerator& merge, const std::string& what) {
    ASSERT_TRUE(WaitIdle(merge)) << what;
    const auto result = ReadBack(merge);
    ASSERT_EQ(test::PixelCount(*result), 4) << what;
    for (int32_t i = 0; i < 4; ++i) {
      const auto pixel = testing_bitmap::PixelAt(*result, i);
      for (TDstChannel dst : kDstChannels)
        EXPECT_EQ(pixel.data[dst], Expected(merge.GetChannel(dst), i))
            << what << ", pixel " << i << ", " << TutlEnumHelper<TDstChannel>::ToString(dst);
    }
  }
};

TEST_F(MergeGenerator, ANewGeneratorCopiesSourceZero) {
  auto first = Source(kFirst, tfRGBA8ub4);
  auto merge = CreateItem<TMergeGenerator>();
  EXPECT_EQ(merge->GetSourceCount(), 2);
  EXPECT_EQ(merge->GetSourceName(1), "unknown");
  EXPECT_TRUE(merge->UseTexture0());
  EXPECT_FALSE(merge->UseTexture1());
  const TSrcChannel defaults[] = {scSource0Red, scSource0Green, scSource0Blue, scSource0Alpha};
  for (TDstChannel dst : kDstChannels) EXPECT_EQ(merge->GetChannel(dst), defaults[dst]);
  // Two slots make 2 the first index out of range.
  EXPECT_THROW(merge->SetSource(2, first.get()), EOutOfRange);
  merge->SetSource(0, first.get());
  ASSERT_TRUE(WaitIdle(*merge));
  EXPECT_EQ(merge->GetDescription(), "Merge; RGBA8");
  ExpectSamePixels(*ReadBack(*first), *ReadBack(*merge), "source 0 unchanged");
}

TEST_F(MergeGenerator, EachSourceChannelFillsTheChannelsThatChooseIt) {
  auto first = Source(kFirst, tfRGBA8ub4);
  auto second = Source(kSecond, tfRGBA8ub4);
  auto merge = CreateItem<TMergeGenerator>();
  merge->SetSource(0, first.get());
  merge->SetSource(1, second.get());
  for (int c = scNone; c <= scFill; ++c) {
    const auto src = static_cast<TSrcChannel>(c);
    SetChannels(*merge, {src, src, src, src});
    // The flags are checked before any wait: they follow the choice of channels, not a finished
    // render. For scNone and scFill both are false.
    EXPECT_EQ(merge->UseTexture0(), ReadsSource0(src));
    EXPECT_EQ(merge->UseTexture1(), ReadsSource1(src));
    ExpectChannels(*merge, TutlEnumHelper<TSrcChannel>::ToString(src));
  }
  // In the first row, pixel 0 becomes {40, 50, 0, 255}: alpha of the second source, blue of the
  // first, then the two constants.
  const std::array<TSrcChannel, 4> mixed[] = {
      {scSource1Alpha, scSource0Blue, scNone, scFill},
      {scSource0Alpha, scSource1Red, scSource1Green, scSource0Red},
      {scFill, scFill, scFill, scSource1Blue},
  };
  for (const auto& channels : mixed) {
    SetChannels(*merge, channels);
    // The first channel differs in every row, so it is enough to tell the rows apart in a failure
    // message.
    ExpectChannels(*merge, "mixed " + TutlEnumHelper<TSrcChannel>::ToString(channels[0]));
  }
}

TEST_F(MergeGenerator, OnlySourceOneIsDrawnWithItsSizeAndFormat) {
  auto second = Source(kSecond, tfRGBA8ub4);
  auto merge = CreateItem<TMergeGenerator>();
  // Red and blue are swapped and alpha is filled, so pixel 0 turns from {10, 20, 30, 40} into {30,
  // 20, 10, 255}. No channel reads the empty slot 0.
  SetChannels(*merge, {scSource1Blue, scSource1Green, scSource1Red, scFill});
  merge->SetSource(1, second.get());
  ASSERT_TRUE(WaitIdle(*merge));
  EXPECT_EQ(merge->GetWidth(), 4);
  EXPECT_EQ(merge->GetHeight(), 1);
  EXPECT_EQ(merge->GetFormat(), tfRGBA8ub4);
  ExpectChannels(*merge, "source 1 alone");
}

TEST_F(MergeGenerator, ANewSourceOfTheSameSizeShowsAtOnce) {
  auto first = Source(kFirst, tfRGBA8ub4);
  auto second = Source(kSecond, tfRGBA8ub4);
  auto merge = CreateItem<TMergeGenerator>();
  merge->SetSource(0, first.get());
  // The first result must be complete before the swap; the second source then has equal size and
  // format, so only its pixels can tell the results apart.
  ASSERT_TRUE(WaitIdle(*merge));
  merge->SetSource(0, second.get());
  ASSERT_TRUE(WaitIdle(*merge));
  ExpectSamePixels(*ReadBack(*second), *ReadBack(*merge), "the new source");
}

TEST_F(MergeGenerator, TheSameChannelAgainStartsNoUpdate) {
  auto first = Source(kFirst, tfRGBA8ub4);
  auto merge = CreateItem<TMergeGenerator>();
  merge->SetSource(0, first.get());
  ASSERT_TRUE(WaitIdle(*merge));
  // Drops the jobs that linking the source caused, so that the chain below holds only what
  // SetChannel starts.
  ForgetJobs();
  merge->SetChannel(dcRed, scSource0Red);
  EXPECT_EQ(merge->UpdateCount(), 0);
  EXPECT_EQ(ChainOf(merge.get()), std::vector<std::string>{});
  // Slot 1 is still empty: choosing one of its channels is enough to set the flag and start an
  // update.
  merge->SetChannel(dcAlpha, scSource1Red);
  EXPECT_TRUE(merge->UseTexture1());
  ASSERT_TRUE(WaitIdle(*merge));
  EXPECT_FALSE(ChainOf(merge.get()).empty());
}

TEST_F(MergeGenerator, ChannelsAreSavedByNameAndUnknownNamesFailTheLoad) {
  auto merge = CreateItem<TMergeGenerator>();
  merge->SetChannel(dcAlpha, scFill);
  merge->SetChannel(dcRed, scSource1Green);
  TutlMCFSection section;
  merge->SaveSettings(section);
  EXPECT_EQ(section.GetString("dcAlpha"), "scFill");
  EXPECT_EQ(section.GetString("dcRed"), "scSource1Green");
  // Green was never set, so defaults are written too.
  EXPECT_EQ(section.GetString("dcGreen"), "scSource0Green");
  auto loaded = CreateItem<TMergeGenerator>();
  loaded->LoadSettings(section);
  for (TDstChannel dst : kDstChannels) EXPECT_EQ(loaded->GetChannel(dst), merge->GetChannel(dst));
  // Nothing is linked here; green and blue still choose source 0, and red chooses source 1.
  EXPECT_TRUE(loaded->UseTexture0());
  EXPECT_TRUE(loaded->UseTexture1());

  // The other names in the section stay valid, so this one alone must cause the throw.
  section.SetString("dcBlue", "scSource2Red");
  auto bad = CreateItem<TMergeGenerator>();
  EXPECT_THROW(bad->LoadSettings(section), EutlEnumConvert);
}

}  // namespace
}  // namespace tsq
