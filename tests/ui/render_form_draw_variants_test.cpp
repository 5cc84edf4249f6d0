// The preview draws the variants of its drawing while the program idles after the window shows,
// so that the first frame of the first texture a user loads makes the GL driver compile nothing
// on the GUI thread. The driver's compiles are counted per thread (no timing): without the idle
// preparation that frame compiles the texture view's variant for the picture's format.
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

  test::TempDir dir_;
  std::unique_ptr<TRenderForm> form_;
  int frames_ = 0;
};

TEST_F(RenderFormDrawVariantsTest, AfterTheIdleStepsTheFirstFrameOfALoadedTextureCompilesNothingOnTheGuiThread) {
  // Drawn while the program idles, one variant per idle step.
  ASSERT_TRUE(test::ProcessWithIdleUntil([&] { return !form_->DrawVariantsPending(); }));
  const std::string picture = LargePicture();
  auto texture = CreateItem<TTextureItem>();
  texture->LoadFromFile(picture, tfRGBA8ub4);
  ASSERT_TRUE(test::ProcessUntilIdle(*texture));
  ASSERT_EQ(texture->GetWidth(), 4096);

  const int64_t compilesBefore = test::DriverCompilesOnThisThread();
  form_->SetItem(texture.get());
  // The first frame after the show goes into buffers of another size; the one after it counts.
  ASSERT_TRUE(ProcessUntil([&] {
    form_->Render();
    return frames_ > 0;
  })) << "no frame of the texture was drawn";
  if (!test::DriverCompilesCounted()) GTEST_SKIP() << "the GL driver compiles no shader variants";
  EXPECT_EQ(test::DriverCompilesOnThisThread() - compilesBefore, 0)
      << "the preview's first frame of the texture compiled on the GUI thread";
}

}  // namespace
}  // namespace tsq
