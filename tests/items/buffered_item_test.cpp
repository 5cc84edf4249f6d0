// Buffered items: their result framebuffer, buffer jobs and source slots, against texture items
// and each other on the real render thread.
#include "items/buffered_item.h"

#include <gtest/gtest.h>

#include "foundation/exceptions.h"
#include "gl/bitmap_data.h"
#include "items/normal_map_generator.h"
#include "items/texture_item.h"
#include "tests/foundation/log_recorder.h"
#include "tests/support/temp_dir.h"
#include "tests/gl/bitmap_test_util.h"
#include "tests/gl/fake_entry_point.h"
#include "tests/items/item_test_fixture.h"
#include "tests/items/test_item.h"
#include "tests/support/temp_dir.h"

namespace tsq {
namespace {

using testing_bitmap::ExpectSamePixels;
using testing_bitmap::MakeImage;
using testing_bitmap::PixelAt;
using TJobs = std::vector<std::string>;

// Puts sources into the slots of items that render into their own framebuffer, changes or removes
// those sources, and checks which jobs run, what status and waiting count the consumer shows and
// which pixels it ends with. Statuses and counts are mostly read straight after a change, while
// the jobs are still to come; sizes, formats and pixels are read after WaitIdle, because the jobs
// settle them. When a source is reloaded, the tests wait for it first and for its consumers after
// it, in the order the update travels. Pictures reach the texture items as PNG files in the
// fixture's temporary folder.
class BufferedItem : public ItemTest {
protected:
  // A PNG of random pixels, named after its seed.
  std::string PictureFile(int32_t width, int32_t height, uint32_t seed) {
    auto picture = MakeImage(tfRGBA8ub4, width, height, seed);
    TMemoryStream stream;
    picture->SaveToStream(stream, ftPNG);
    // The seed alone makes the name, so a second picture of the same seed overwrites the first;
    // textures that differ within a test need different seeds.
    const std::string file = dir_.File("t" + std::to_string(seed) + ".png");
    test::WriteWholeFile(file, stream.ToString());
    return file;
  }

  // Returns the item once its load is done. A load that fails is recorded as a test failure, but
  // the item is still returned and the test goes on.
  TItemPtr<TTextureItem> Texture(int32_t width, int32_t height, uint32_t seed = 1) {
    const std::string file = PictureFile(width, height, seed);
    auto item = CreateItem<TTextureItem>();
    item->LoadFromFile(file, tfRGBA8ub4);
    EXPECT_TRUE(WaitIdle(*item));
    return item;
  }

  test::TempDir dir_;
};

TEST_F(BufferedItem, LinkingAdoptsFormatAndSizeAndRunsTheBufferJobsInOrder) {
  auto texture = Texture(5, 3);
  auto consumer = CreateItem<TTestItem>(1);
  std::vector<int32_t> slotsChanged;
  // The handler is in place before the first link, so the list shows one call for the link and
  // none for setting the same source again.
  consumer->AddSourceChangedHandler(
      TSourceChangedEvent(&slotsChanged, 0, [&](TItem*, int32_t index) { slotsChanged.push_back(index); }));
  consumer->SetSource(0, texture.get());
  consumer->SetSource(0, texture.get());  // the same again: no handler call
  ASSERT_TRUE(WaitIdle(*consumer));
  EXPECT_EQ(slotsChanged, (std::vector<int32_t>{0}));
  // The consumer starts without the texture's format and size, so this first link needs both
  // buffer jobs, and they must come before Render draws into the buffer.
  EXPECT_EQ(ChainOf(consumer.get()), (TJobs{"UpdateBufferFormat", "UpdateBufferSize", "Render", "RenderPreview"}));
  EXPECT_EQ(consumer->GetFormat(), tfRGBA8ub4);
  EXPECT_EQ(consumer->GetWidth(), 5);
  EXPECT_EQ(consumer->GetHeight(), 3);
  EXPECT_NE(consumer->GetTextureID(), 0u);
  ExpectSamePixels(*ReadBack(*texture), *ReadBack(*consumer), "copied through the consumer");
}

TEST_F(BufferedItem, BusySourceMakesTheConsumerWaitAndHandsOverWhatItAnnounced) {
  auto texture = Texture(4, 4);
  auto consumer = CreateItem<TTestItem>(1);
  consumer->SetSource(0, texture.get());
  ASSERT_TRUE(WaitIdle(*consumer));
  // Reads the 4 x 4 picture of seed 1 again as one-channel luminance: the format changes and the
  // size does not. The consumer is waiting before any event is pumped.
  texture->LoadFromFile(dir_.File("t1.png"), tfLuminance8ub1);
  EXPECT_EQ(consumer->Status(), isWaiting);
  EXPECT_EQ(consumer->WaitingCount(), 1);
  // Drops the jobs of the first link, so that the chain compared at the end is that of the reload
  // alone.
  ForgetJobs();
  ASSERT_TRUE(WaitIdle(*texture));
  ASSERT_TRUE(WaitIdle(*consumer));
  EXPECT_EQ(consumer->SourcesChangedCalls(), 1);
  // The load announces ipSize although the picture is still 4 x 4; the announcement alone must not
  // bring a size job, as the chain below shows.
  EXPECT_EQ(consumer->LastSourceProperties(), (TItemProperties{ipContent, ipFormat, ipSize, ipPreview}));
  EXPECT_EQ(consumer->GetFormat(), tfLuminance8ub1);
  EXPECT_EQ(ChainOf(consumer.get()), (TJobs{"UpdateBufferFormat", "Render", "RenderPreview"}))
      << "the size stayed, so no size job";
}

TEST_F(BufferedItem, DestroyingASourceEmptiesTheSlotOfEveryConsumer) {
  auto texture = Texture(2, 2);
  auto first = CreateItem<TTestItem>(1);
  auto second = CreateItem<TTestItem>(1);
  std::vector<std::pair<TItem*, int32_t>> changed;
  // The handlers are added after the links, so the list holds what the destruction causes and not
  // the linking. Neither consumer has been waited for, so their first jobs may still be pending
  // when the source goes.
  for (auto* consumer : {first.get(), second.get()}) {
    consumer->SetSource(0, texture.get());
    consumer->AddSourceChangedHandler(TSourceChangedEvent(
        &changed, 0, [&](TItem* item, int32_t index) { changed.push_back({item, index}); }));
  }
  texture.reset();
  EXPECT_EQ(first->GetSource(0), nullptr);
  EXPECT_EQ(second->GetSource(0), nullptr);
  EXPECT_EQ(changed, (std::vector<std::pair<TItem*, int32_t>>{{second.get(), 0}, {first.get(), 0}}))
      << "consumers drop the source in the order its handlers run: last added first";
  EXPECT_TRUE(WaitIdle(*first));
  EXPECT_TRUE(WaitIdle(*second));
}

// A source that leaves its slot while busy must not leave the consumer waiting for ever.
TEST_F(BufferedItem, ReplacingOrClearingABusySourceReleasesTheConsumer) {
  for (bool clear : {false, true}) {
    auto busy = Texture(2, 2, 1);
    auto other = Texture(3, 3, 2);
    auto consumer = CreateItem<TTestItem>(1);
    consumer->SetSource(0, busy.get());
    ASSERT_TRUE(WaitIdle(*consumer));
    // An update begun and not ended keeps the source busy for as long as the test needs, with no
    // dependence on how fast a job runs.
    busy->BeginUpdate(TItemProperties());  // held busy
    ASSERT_EQ(consumer->Status(), isWaiting);
    ASSERT_EQ(consumer->WaitingCount(), 1);
    consumer->SetSource(0, clear ? nullptr : other.get());
    // The count drops within SetSource itself; the busy source has not ended its update yet.
    EXPECT_EQ(consumer->WaitingCount(), 0);
    EXPECT_TRUE(WaitIdle(*consumer)) << (clear ? "cleared" : "replaced");
    busy->EndUpdate();
    EXPECT_TRUE(WaitIdle(*busy));
    EXPECT_EQ(consumer->Status(), isNormal) << "the departed source no longer reaches the consumer";
    // A cleared consumer keeps the 2 x 2 size of its last source, while a replaced one takes the 3
    // x 3 of the new one.
    EXPECT_EQ(consumer->GetWidth(), clear ? 2 : 3);
  }
}

// An error of a source ends with its next update: the consumer recomputes and counts right.
TEST_F(BufferedItem, ConsumerRecoversWhenItsSourceUpdatesAfterAnError) {
  auto source = CreateItem<TTestItem>();
  auto consumer = CreateItem<TTestItem>(1);
  consumer->SetSource(0, source.get());
  ASSERT_TRUE(WaitIdle(*consumer));
  // The source fails without having been busy, so the consumer shows the error but has nothing to
  // wait for; the update that follows must then count as one wait and end at zero.
  source->SetStatus(isError);
  EXPECT_EQ(consumer->Status(), isError);
  source->WithUpdate(TItemProperties(), [&] {
    source->SetFormat(tfRGBA8ub4);
    source->SetSize(6, 2);
  });
  EXPECT_EQ(consumer->Status(), isWaiting);
  ASSERT_TRUE(WaitIdle(*source));
  ASSERT_TRUE(WaitIdle(*consumer));
  EXPECT_EQ(consumer->WaitingCount(), 0);
  EXPECT_EQ(consumer->GetWidth(), 6);
}

TEST_F(BufferedItem, SlotsAreRangeCheckedAndCyclesRefused) {
  auto texture = Texture(2, 2);
  auto near = CreateItem<TTestItem>(1);
  auto far = CreateItem<TTestItem>(1);
  auto none = CreateItem<TTestItem>(0);
  near->SetSource(0, texture.get());
  // Builds the chain texture, near, far. Putting far into near would close a ring of two, and near
  // into itself a ring of one; both must be refused before the slot is touched.
  far->SetSource(0, near.get());
  EXPECT_TRUE(far->DependsOn(texture.get())) << "two consumers deep";
  EXPECT_TRUE(far->DependsOn(near.get()));
  EXPECT_FALSE(near->DependsOn(far.get()));
  EXPECT_FALSE(none->DependsOn(texture.get()));
  EXPECT_FALSE(far->DependsOn(nullptr));

  EXPECT_THROW(near->SetSource(0, far.get()), EInvalidOperation);
  EXPECT_THROW(near->SetSource(0, near.get()), EInvalidOperation);
  EXPECT_EQ(near->GetSource(0), texture.get()) << "a refused source changes nothing";

  // The message gives the valid range as first and last index, so an item with one slot says (0:0)
  // and one with no slots says (0:-1).
  const struct {
    std::function<void()> call;
    const char* message;
  } outOfRange[] = {
      {[&] { near->GetSourceName(1); }, "index (1) out of range (0:0)"},
      {[&] { near->GetSource(-1); }, "index (-1) out of range (0:0)"},
      {[&] { near->SetSource(1, texture.get()); }, "index (1) out of range (0:0)"},
      {[&] { none->GetSourceName(0); }, "index (0) out of range (0:-1)"},
  };
  for (const auto& c : outOfRange) {
    // Caught by hand because the text is compared too, which EXPECT_THROW does not do.
    try {
      c.call();
      ADD_FAILURE() << c.message << " not raised";
    } catch (const EOutOfRange& e) {
      EXPECT_EQ(e.Message(), c.message);
    }
  }
  EXPECT_EQ(near->GetSourceName(0), "unknown");
  for (auto* item : {near.get(), far.get()}) EXPECT_TRUE(WaitIdle(*item));
}

TEST_F(BufferedItem, ResultHoldsWhatDoRenderDrewAtEverySize) {
  for (auto [w, h] : {std::pair{1, 1}, std::pair{7, 3}, std::pair{2048, 2048}}) {
    auto item = CreateItem<TTestItem>();
    item->SetValue(0.0f);  // bottom left black
    // The bindings are captured by copy: clang 14 (the sanitizer build) captures no structured binding.
    item->WithUpdate(TItemProperties(), [&, w = w, h = h] {
      item->SetFormat(tfRGBA8ub4);
      item->SetSize(w, h);
    });
    ASSERT_TRUE(WaitIdle(*item));
    const auto result = ReadBack(*item);
    ASSERT_EQ(result->GetWidth(), w);
    ASSERT_EQ(result->GetHeight(), h);
    // Halves are rounded up, so the middle column or row of an odd size belongs to the left or
    // bottom: width 7 gives 4, with columns 0 to 3 left and 4 to 6 right. A 1 x 1 result is one
    // black pixel.
    const int halfW = (w + 1) / 2, halfH = (h + 1) / 2;
    for (int y : {0, halfH - 1, halfH, h - 1}) {
      for (int x : {0, halfW - 1, halfW, w - 1}) {
        // At width or height 1 the rounded half is 1 as well, which lies outside the picture.
        if (x < 0 || y < 0 || x >= w || y >= h) continue;
        const bool right = x >= halfW, top = y >= halfH;
        // Row 0 is the bottom one. From there the quadrants are black and green, and above them
        // blue and white.
        const TglBitmapChannelValues want = !right && !top  ? TglBitmapChannelValues{0, 0, 0, 255}
                                            : right && !top ? TglBitmapChannelValues{0, 255, 0, 255}
                                            : !right        ? TglBitmapChannelValues{0, 0, 255, 255}
                                                            : TglBitmapChannelValues{255, 255, 255, 255};
        EXPECT_EQ(PixelAt(*result, int64_t{y} * w + x).data, want) << w << "x" << h << " at " << x << "," << y;
      }
    }
  }
}

// A driver that reads back no format of a texture, which Mesa never does.
void (*realGetTexLevelParameteriv)(GLenum, GLint, GLenum, GLint*) = nullptr;
// Passes the query on and then blanks the internal format. It has to be a plain function to stand
// in for a GL entry point, so the real one is kept in the variable above.
void GetTexLevelParameterWithoutFormat(GLenum target, GLint level, GLenum name, GLint* value) {
  realGetTexLevelParameteriv(target, level, name, value);
  if (name == GL_TEXTURE_INTERNAL_FORMAT) *value = 0;
}

// A preview that cannot be read back leaves the node window its placeholder and the item its
// result; the item ends its update all the same, and the log says why.
TEST_F(BufferedItem, APreviewThatFailsShowsThePlaceholderAndIsLogged) {
  auto item = ReadyItem<TTestItem>();
  ASSERT_NE(item->Preview(), nullptr);
  test::TLogRecorder log(TutlLogLevel::llDebug);
  {
    TScopedFakeEntryPoint fake(gl::glGetTexLevelParameteriv, &GetTexLevelParameterWithoutFormat);
    // Must be set before the resize below, whose jobs call the fake and through it this pointer.
    // The fake stays in place until the item is idle.
    realGetTexLevelParameteriv = fake.Saved();
    item->SetSize(4, 3);
    ASSERT_TRUE(WaitIdle(*item));
  }
  EXPECT_EQ(item->Preview(), nullptr);
  EXPECT_EQ(item->GetWidth(), 4);
  EXPECT_EQ(log.Matching("no preview: ", TutlLogLevel::llDebug).size(), 1u);
}

// An item without a size has no result: no texture for its consumers and the preview window,
// a save that says so, and the placeholder for a preview. Neither the framebuffer's first size
// nor the item's former size may show through.
TEST_F(BufferedItem, AnItemOfSizeZeroHasNoResult) {
  // An ASSERT in this lambda leaves the lambda and not the test. The product covers a zero in
  // either side, as in 5 x 0 and 0 x 3.
  const auto expectNoResult = [&](TItem2D& item, const std::string& what) {
    ASSERT_TRUE(WaitIdle(item)) << what;
    EXPECT_EQ(item.GetWidth() * item.GetHeight(), 0) << what;
    EXPECT_EQ(item.GetTextureID(), 0u) << what;
    EXPECT_EQ(item.Preview(), nullptr) << what << ": the placeholder";
    TMemoryStream stream;
    try {
      item.SaveToStream(stream, ftPNG);
      ADD_FAILURE() << what << ": saved " << stream.Size() << " bytes";
    } catch (const Exception& e) {
      EXPECT_EQ(e.Message(), "item has no texture") << what;
    }
  };

  // The item first gets a true 8 x 6 result and preview, so that anything left over from them
  // would show in the sizes that follow.
  auto item = CreateItem<TTestItem>();
  item->WithUpdate(TItemProperties(), [&] {
    item->SetFormat(tfRGBA8ub4);
    item->SetSize(8, 6);
  });
  ASSERT_TRUE(WaitIdle(*item));
  ASSERT_NE(item->Preview(), nullptr);
  for (auto [w, h] : {std::pair{0, 0}, std::pair{5, 0}, std::pair{0, 3}}) {
    item->SetSize(w, h);
    expectNoResult(*item, "sized " + std::to_string(w) + " x " + std::to_string(h));
  }
  item->SetSize(3, 2);
  ASSERT_TRUE(WaitIdle(*item));
  EXPECT_EQ(ReadBack(*item)->GetWidth(), 3) << "a size brings a result back";
  EXPECT_NE(item->Preview(), nullptr);

  // A normal map generator with a mask but no height source has a format, but no size.
  auto mask = Texture(4, 4);
  auto normals = CreateItem<TNormalMapGenerator>();
  normals->SetSource(1, mask.get());
  expectNoResult(*normals, "a normal map without its source");
  EXPECT_EQ(normals->GetFormat(), tfRGB8ub3);
}

TEST_F(BufferedItem, ChainOfTwoConsumersRecomputesWhenItsTextureChanges) {
  auto texture = Texture(9, 5, 1);
  auto first = CreateItem<TTestItem>(1);
  auto second = CreateItem<TTestItem>(1);
  first->SetSource(0, texture.get());
  second->SetSource(0, first.get());
  ASSERT_TRUE(WaitIdle(*second));
  // Seed 2 gives the new picture a file of its own, and its 11 x 2 differs from 9 x 5 in both
  // sides, so a stale size shows.
  texture->LoadFromFile(PictureFile(11, 2, 2), tfRGBA8ub4);
  EXPECT_EQ(first->Status(), isWaiting);
  // The second consumer has no direct link to the texture: it waits because the first one, its
  // source, is itself waiting.
  EXPECT_EQ(second->Status(), isWaiting);
  ASSERT_TRUE(WaitIdle(*texture));
  ASSERT_TRUE(WaitIdle(*first));
  ASSERT_TRUE(WaitIdle(*second));
  EXPECT_EQ(second->GetWidth(), 11);
  EXPECT_EQ(second->GetHeight(), 2);
  ExpectSamePixels(*ReadBack(*texture), *ReadBack(*second), "through two consumers");
}

}  // namespace
}  // namespace tsq
