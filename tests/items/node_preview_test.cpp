// A node preview shrinks its item to at most 100 by 75 pixels: at every size and aspect, each of
// its pixels must be the average of the area it covers (a filtered reduction), for a loaded
// texture and for a computed result alike. Point samples or a reduction whose taps miss the
// texel grid show stripes as moiré.
#include <gtest/gtest.h>

#include <string>

#include "foundation/stream.h"
#include "gl/gl_loader.h"
#include "items/item_release.h"
#include "items/preview_layout.h"
#include "items/texture_item.h"
#include "tests/items/area_average_reference.h"
#include "tests/items/item_test_fixture.h"
#include "tests/items/test_item.h"
#include "tests/support/temp_dir.h"

namespace tsq {
namespace {

// The preview is drawn from RGB8 and stored in 8 bits: an exact average rounds within 1/2.
constexpr double kTolerance = 2.0;

class NodePreview : public ItemTest {
protected:
  TItemPtr<TTextureItem> LoadedTexture(TglBitmapData& picture) {
    const std::string file = dir_.File("stripes.raw");
    {
      TFileStream out(file, fmCreate);
      picture.SaveToStream(out, ftRAW);
    }
    auto item = CreateItem<TTextureItem>();
    item->LoadFromFile(file, tfRGB8ub3);
    EXPECT_TRUE(WaitIdle(*item));
    return item;
  }

  void ExpectAreaAverage(const TItem2D& item, const TglBitmapData& picture, const std::string& what) {
    const TBitmap* preview = item.Preview();
    ASSERT_NE(preview, nullptr) << what;
    const TPreviewLayout layout = ComputePreviewLayout(picture.GetWidth(), picture.GetHeight());
    ASSERT_EQ(preview->Width(), layout.Width) << what;
    ASSERT_EQ(preview->Height(), layout.Height) << what;
    EXPECT_LE(test::WorstDeviation(picture, *preview), kTolerance) << what;
  }

  test::TempDir dir_;
};

TEST_F(NodePreview, IsTheAreaAverageOfTextureAndResultAtEverySizeAndAspect) {
  // 75 by 75, 100 by 75 and 100 by 10 are no larger than their previews: drawn as they are.
  const struct {
    int32_t width, height;
  } sizes[] = {{3000, 3000}, {2500, 2500}, {1500, 1500}, {1023, 77}, {1, 4096}, {4096, 1}, {4097, 4097}, {75, 75},
               {100, 75},    {100, 10},    {300, 2}};
  for (const auto& size : sizes) {
    const std::string what = std::to_string(size.width) + "x" + std::to_string(size.height);
    const auto picture = test::StripesPicture(size.width, size.height);
    auto texture = LoadedTexture(*picture);
    ExpectAreaAverage(*texture, *picture, what + ", texture");
    auto result = CreateItem<TTestItem>(1);
    result->SetSource(0, texture.get());
    ASSERT_TRUE(WaitIdle(*result)) << what;
    ExpectAreaAverage(*result, *picture, what + ", computed result");
  }
}

// The preview is drawn upside down into its picture: the texture's own wrap modes must not
// decide what it shows.
TEST_F(NodePreview, IsTheAreaAverageWhateverTheWrapModes) {
  const auto picture = test::StripesPicture(1500, 1000);
  auto texture = LoadedTexture(*picture);
  for (GLenum wrap : {GL_CLAMP_TO_EDGE, GL_CLAMP, GL_MIRRORED_REPEAT, GL_REPEAT}) {
    texture->SetTextureWrapS(wrap);
    texture->SetTextureWrapT(wrap);
    ASSERT_TRUE(WaitIdle(*texture));
    ExpectAreaAverage(*texture, *picture, "wrap " + std::to_string(wrap));
  }
}

// With mipmaps, the reduction starts from the deepest level whose texels are box means of blocks
// that the preview's pixels cover whole: level 3 at 3000², level 4 at 1600 by 1200 (the preview's
// own size), level 2 at 1500². At 2500², 1800 by 1000 and 2502 by 1000 the pixels' edges cut
// through the blocks of every level: a shortcut through the mipmaps that weighed those blocks
// wrong would show on the stripes and the diagonal edge.
TEST_F(NodePreview, IsTheAreaAverageWhenStartedFromTheMipmaps) {
  const struct {
    int32_t width, height;
  } sizes[] = {{3000, 3000}, {1600, 1200}, {1500, 1500}, {2500, 2500}, {1800, 1000}, {2502, 1000}};
  for (const auto& size : sizes) {
    const std::string what = std::to_string(size.width) + "x" + std::to_string(size.height);
    const auto picture = test::StripesPicture(size.width, size.height);
    const std::string file = dir_.File("stripes.raw");
    {
      TFileStream out(file, fmCreate);
      picture->SaveToStream(out, ftRAW);
    }
    auto texture = CreateItem<TTextureItem>();
    texture->AddMipmapUser();  // loaded with its mipmaps
    texture->LoadFromFile(file, tfRGB8ub3);
    ASSERT_TRUE(WaitIdle(*texture)) << what;
    ExpectAreaAverage(*texture, *picture, what + ", texture with mipmaps");
    texture->RemoveMipmapUser();
  }
}

// The reduction's program and sampler belong to the render thread's context: they go with it,
// deleted while it is current, and nothing of them stays behind in the objects that the
// preview window's context shares.
TEST_F(NodePreview, LeavesNoProgramOrSamplerBehindTheRenderThread) {
  {
    const auto picture = test::StripesPicture(300, 300);
    auto texture = LoadedTexture(*picture);
    ExpectAreaAverage(*texture, *picture, "300x300");
  }
  ShutdownItemRendering();
  GLuint programs = 0, samplers = 0;
  for (GLuint name = 1; name < 4096; ++name) {
    programs += gl::glIsProgram(name) ? 1 : 0;
    samplers += gl::glIsSampler(name) ? 1 : 0;
  }
  EXPECT_EQ(programs, 0u);
  EXPECT_EQ(samplers, 0u);
}

}  // namespace
}  // namespace tsq
