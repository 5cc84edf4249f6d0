// Items whose generated code is the same share one linked program, each with its own uniforms;
// a program that does not link says so for every item that uses it.
#include <gtest/gtest.h>

#include <sstream>

#include "foundation/stream.h"
#include "foundation/tar_archive.h"
#include "foundation/vfs_manager.h"
#include "gl/gl_loader.h"
#include "items/hue_saturation_filter.h"
#include "items/item_release.h"
#include "items/level_filter.h"
#include "tests/items/item_read_back.h"
#include "tests/items/shader_test_support.h"
#include "tests/foundation/tar_builder.h"

namespace tsq {
namespace {

// The GL programs alive in the object space that the render thread's context shares with the
// test's; shader objects and programs share one range of names.
int LivePrograms() {
  int count = 0;
  for (GLuint name = 1; name < 20000; ++name)
    if (gl::glIsProgram(name)) ++count;
  return count;
}

const std::vector<test::TRgba> kPixels = {{200, 100, 50, 255}, {10, 20, 30, 128}, {90, 180, 40, 255}};

class SharedPrograms : public ShaderItemTest {
protected:
  // Deleted items give their GL objects back on the render thread.
  void WaitForReleases() { ASSERT_TRUE(PumpUntil([] { return PendingItemReleaseCount() == 0; })); }
};

TEST_F(SharedPrograms, ItemsOfOneGeneratedCodeShareOneProgramAndKeepTheirOwnUniforms) {
  auto source = Source(kPixels, tfRGBA8ub4);
  const int before = LivePrograms();
  // Saturation 0 greys, 1 leaves the source: drawn by one program, each keeps what it set.
  std::vector<TItemPtr<THueSaturationFilter>> filters;
  for (int i = 0; i < 4; ++i) {
    filters.push_back(CreateItem<THueSaturationFilter>());
    filters.back()->SetSaturation(i % 2 == 0 ? 0.0f : 1.0f);
    filters.back()->SetSource(0, source.get());
  }
  auto levels = CreateItem<TLevelFilter>();
  levels->SetSource(0, source.get());
  for (auto& filter : filters) ASSERT_TRUE(WaitIdle(*filter));
  ASSERT_TRUE(WaitIdle(*levels));
  EXPECT_EQ(LivePrograms() - before, 2) << "one program for each generated code";

  // Drawn again one after another, each with its own values.
  for (auto& filter : filters) filter->Invalidate();
  for (auto& filter : filters) ASSERT_TRUE(WaitIdle(*filter));
  const auto original = ReadBack(*source);
  for (size_t i = 0; i < filters.size(); ++i) {
    const auto result = ReadBack(*filters[i]);
    for (int32_t p = 0; p < test::PixelCount(*result); ++p) {
      const test::TColorF color = test::ColorAt(*result, p), expected = test::ColorAt(*original, p);
      if (i % 2 == 0) {
        EXPECT_NEAR(color[0], color[1], 2 / 255.0) << "grey, filter " << i << " pixel " << p;
        EXPECT_NEAR(color[1], color[2], 2 / 255.0) << "grey, filter " << i << " pixel " << p;
      } else {
        for (int c = 0; c < 4; ++c) EXPECT_NEAR(color[c], expected[c], 2 / 255.0) << "filter " << i << " pixel " << p;
      }
    }
  }

  // Other channels are other code: a program of their own, until the last user goes.
  filters[0]->SetEnabledChannels({ccRed});
  ASSERT_TRUE(WaitIdle(*filters[0]));
  EXPECT_EQ(LivePrograms() - before, 3);
  filters[0].reset();
  WaitForReleases();
  EXPECT_EQ(LivePrograms() - before, 2);
  filters.clear();
  levels.reset();
  WaitForReleases();
  EXPECT_EQ(LivePrograms(), before) << "each program goes with its last item";
}

// The stages compile, but the fragment stage reads a varying of another type than the vertex
// stage writes: only the link fails.
const char* const kUnlinkable = R"({$CLASS UnlinkableVert}
{$META $VERSION 120}
{$VARYING vec2 vTexCoord}
{$MAIN}
  gl_Position = gl_ModelViewProjectionMatrix * gl_Vertex;
  vTexCoord = gl_MultiTexCoord0.xy;
{$END}
{$END}
{$CLASS UnlinkableFrag}
{$META $VERSION 120}
{$VARYING vec3 vTexCoord}
{$MAIN}
  gl_FragColor = vec4(vTexCoord, 1.0);
{$END}
{$END}
)";
constexpr const char* kUnlinkableFile = "data/test/unlinkable.shdr";

void MountUnlinkableShader() {
  static bool mounted = false;
  if (mounted) return;
  mounted = true;
  const std::string bytes = test::TarBuilder().Add(kUnlinkableFile, kUnlinkable).Bytes();
  auto* archive = new TMemoryStream();
  archive->WriteBuffer(bytes.data(), static_cast<int64_t>(bytes.size()));
  archive->SetPosition(0);
  VfsManager().AddOverlay(150, "", TvfsTarArchive::CreateFromStream(archive, true));
}

class TUnlinkableFilter : public TLevelFilter {
protected:
  std::string GetShaderClassName() const override { return "Unlinkable"; }
  std::string GetShaderFileName() const override { return kUnlinkableFile; }
};

TEST_F(SharedPrograms, AProgramThatDoesNotLinkSaysSoWithItsLogForEveryItem) {
  MountUnlinkableShader();
  auto source = Source(kPixels, tfRGBA8ub4);
  test::TLogRecorder log(TutlLogLevels{TutlLogLevel::llError});
  auto first = CreateItem<TUnlinkableFilter>();
  auto second = CreateItem<TUnlinkableFilter>();
  first->SetSource(0, source.get());
  second->SetSource(0, source.get());
  ASSERT_TRUE(WaitIdle(*first));
  ASSERT_TRUE(WaitIdle(*second));
  const auto failures = log.Matching("the shader of the prefix 'Unlinkable' in data/test/unlinkable.shdr did not link: ",
                                     TutlLogLevel::llError);
  ASSERT_EQ(failures.size(), 2u) << "one for each item";
  for (const std::string& failure : failures) EXPECT_NE(failure.find("vTexCoord"), std::string::npos) << failure;
  EXPECT_EQ(first->Status(), isNormal);
}

}  // namespace
}  // namespace tsq
