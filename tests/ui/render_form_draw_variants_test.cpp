// The preview draws the variants of its drawing while the program idles after the window shows,
// so that the first frame of the first texture a user loads, or of the first result, makes the
// GL driver compile nothing on the GUI thread. The driver's compiles are counted per thread (no
// timing): without the idle preparation such a frame compiles the texture view's variant.
#include <gtk/gtk.h>

#include <memory>
#include <string>

#include "foundation/stream.h"
#include "gl/bitmap_data.h"
#include "items/item_release.h"
#include "items/texture_item.h"
#include "kit/application.h"
#include "tests/gl/bitmap_test_util.h"
#include "tests/gl/gl_test_fixture.h"
#include "tests/items/test_item.h"
#include "tests/support/gl/driver_shader_compiles.h"
#include "tests/support/items/item_idle.h"
#include "tests/support/kit/process_until.h"
#include "tests/support/temp_dir.h"
#include "ui/context_surface.h"
#include "gl/render_control.h"
#include "ui/render_form.h"

namespace tsq {
namespace {

using test::ProcessUntil;

class RenderFormDrawVariantsTest : public ::testing::Test {
protected:
  void SetUp() override {
    TSQ_SKIP_WITHOUT_DISPLAY();
    form_.reset(NewForm<TRenderForm>(nullptr));
    TRenderControl* surface = ContextSurface(*form_->Context());
    ASSERT_NE(surface, nullptr);
    ASSERT_TRUE(ProcessUntil([&] { return gtk_widget_get_mapped(surface->Handle()) != 0; }));
    form_->SetOnFrameDrawn([this] { ++frames_; });
  }

  void TearDown() override {
    ShutdownItemRendering();
    if (form_) form_->BeforeDestruction();
    form_.reset();
    if (glTestEnvironment->DisplayAvailable()) Application().ProcessMessages();
  }

  // A 4096² picture, as a user loads one.
  std::string LargePicture() {
    TMemoryStream stream;
    testing_bitmap::MakeImage(tfRGBA8ub4, 4096, 4096)->SaveToStream(stream, ftPNG);
    const std::string file = dir_.File("large.png");
    test::WriteWholeFile(file, stream.ToString());
    return file;
  }

  // Draws the item's first frame and returns how many compiles the GUI thread did for it.
  int64_t CompilesOfFirstFrame(TItem2D& item) {
    const int64_t before = test::DriverCompilesOnThisThread();
    const int framesBefore = frames_;
    form_->SetItem(&item);
    // A frame into buffers of another size (the first after the show) is not reported.
    EXPECT_TRUE(ProcessUntil([&] {
      form_->Render();
      return frames_ > framesBefore;
    })) << "no frame of " << item.GetDescription() << " was drawn";
    return test::DriverCompilesOnThisThread() - before;
  }

  test::TempDir dir_;
  std::unique_ptr<TRenderForm> form_;
  int frames_ = 0;
};

// A loaded picture and a computed result differ in their textures' parameters, and each kind
// brings variants of its own.
TEST_F(RenderFormDrawVariantsTest, AfterTheIdleStepsTheFirstFramesOfALoadedTextureAndAResultCompileNothingOnTheGuiThread) {
  // Drawn while the program idles, one variant per idle step.
  ASSERT_TRUE(test::ProcessWithIdleUntil([&] { return !form_->DrawVariantsPending(); }));
  auto texture = CreateItem<TTextureItem>();
  texture->LoadFromFile(LargePicture(), tfRGBA8ub4);
  ASSERT_TRUE(test::ProcessUntilIdle(*texture));
  ASSERT_EQ(texture->GetWidth(), 4096);
  auto result = CreateItem<TTestItem>();
  result->WithUpdate(TItemProperties(), [&] {
    result->SetFormat(tfRGBA8ub4);
    result->SetSize(4096, 4096);
  });
  ASSERT_TRUE(test::ProcessUntilIdle(*result));

  const int64_t textureCompiles = CompilesOfFirstFrame(*texture);
  const int64_t resultCompiles = CompilesOfFirstFrame(*result);
  if (!test::DriverCompilesCounted()) GTEST_SKIP() << "the GL driver compiles no shader variants";
  EXPECT_EQ(textureCompiles, 0) << "the first frame of the loaded texture compiled on the GUI thread";
  EXPECT_EQ(resultCompiles, 0) << "the first frame of the computed result compiled on the GUI thread";
}

}  // namespace
}  // namespace tsq
