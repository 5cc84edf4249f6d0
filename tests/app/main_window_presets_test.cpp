// The presets as the preview window shows them, and a preset that fails to load.
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "foundation/mcf_file.h"
#include "foundation/stream.h"
#include "foundation/tar_archive.h"
#include "foundation/vfs_manager.h"
#include "gl/gl_loader.h"
#include "gl/render_control.h"
#include "items/item_2d.h"
#include "items/item_list.h"
#include "kit/paint_box.h"
#include "program_forms_fixture.h"
#include "tests/foundation/tar_builder.h"
#include "tests/support/kit/input_driver.h"
#include "tests/support/kit/menu_driver.h"
#include "tests/support/temp_dir.h"
#include "ui/context_surface.h"
#include "ui/item_control.h"
#include "ui/item_control_panel.h"
#include "ui/main_form.h"
#include "ui/render_form.h"

namespace tsq::test {
namespace {

using M = TMenuDriver;

class MainWindowPresetsTest : public ProgramFormsTest {
protected:

};

// The share of a block in the middle of a frame that is not the colour the frame was cleared to.
struct TFrameMiddle {
  int frames = 0;
  double covered = 0;
};

TEST_F(MainWindowPresetsTest, EachPresetsPreviewItemDrawsAPictureInThePreviewWindow) {
  TRenderControl* surface = ContextSurface(*RenderForm->Context());
  ASSERT_NE(surface, nullptr);
  ASSERT_TRUE(RenderForm->Visible());
  for (const char* preset : {"Colormap", "Heightmap", "Heightmap (extended)"}) {
    SCOPED_TRACE(preset);
    ResetProject();
    M::Choose(*MainForm, std::string("&File/Presets/") + preset);
    ASSERT_TRUE(ProcessWithIdleUntil([] { return AllItemsSettled(); }));
    TItemControl* preview = nullptr;
    for (TItemControl* window : NodeWindows())
      if (window->Item() != nullptr && std::string(window->Item()->ClassName()) == "TItem3D") preview = window;
    ASSERT_NE(preview, nullptr);

    TFrameMiddle middle;
    RenderForm->SetOnFrameDrawn([&] {
      constexpr int kSide = 48;
      std::array<uint8_t, kSide * kSide * 4> pixels{};
      std::array<float, 4> clear{};
      gl::glGetFloatv(GL_COLOR_CLEAR_VALUE, clear.data());
      gl::glPixelStorei(GL_PACK_ALIGNMENT, 1);
      gl::glReadBuffer(GL_BACK);
      gl::glReadPixels(surface->Width() / 2 - kSide / 2, surface->Height() / 2 - kSide / 2, kSide, kSide, GL_RGBA,
                       GL_UNSIGNED_BYTE, pixels.data());
      int differing = 0;
      for (int p = 0; p < kSide * kSide; ++p)
        for (int c = 0; c < 3; ++c)
          if (std::abs(int(pixels[size_t(p * 4 + c)]) - int(clear[size_t(c)] * 255 + 0.5f)) > 8) {
            ++differing;
            break;
          }
      ++middle.frames;
      middle.covered = double(differing) / (kSide * kSide);
    });
    // A click on its node window shows the item in the preview window. The extended preset's
    // colour map is dark but for the bricks' edges, so a part of the middle is enough.
    TInputDriver::Click(TInputDriver::Find<TPaintBox>(*preview, "PreviewPB"));
    EXPECT_EQ(RenderForm->Item(), preview->Item());
    const bool drawn = ProcessWithIdleUntil([&] { return middle.frames > 0 && middle.covered > 0.05; });
    RenderForm->SetOnFrameDrawn(nullptr);
    EXPECT_TRUE(drawn) << middle.frames << " frames, the last covered " << middle.covered << " of the middle";
  }
  EXPECT_TRUE(errors_.empty()) << errors_.front();
}

// A preset archive whose second item is of a class that does not exist, mounted above the data
// archive while the object lives.
class TBrokenPreset {
public:
  explicit TBrokenPreset(const std::string& presetPath) {
    TutlMCFFile config(nullptr, 1);
    config.Section("Items.Item0000000000000001").SetString("ClassName", "TLevelFilter");
    config.Section("Items.Item0000000000000001").SetString("Caption", "Made first");
    config.Section("Items.Item0000000000000002").SetString("ClassName", "TNoSuchItem");
    config.Section("Items.Item0000000000000003").SetString("ClassName", "TBlurGenerator");
    TMemoryStream text;
    config.SaveToStream(text);
    const std::string preset = TarBuilder().Add("config.mcf", text.ToString()).Bytes();
    WriteWholeFile(dir_.File("broken.data"), TarBuilder().Add(presetPath, preset).Bytes());
    overlay_ = VfsManager().AddOverlay(200, "", std::make_unique<TvfsTarArchive>(dir_.File("broken.data"), ""));
  }
  ~TBrokenPreset() { VfsManager().RemoveOverlay(overlay_); }

private:
  TempDir dir_;
  TvfsOverlay* overlay_ = nullptr;
};

TEST_F(MainWindowPresetsTest, APresetThatFailsToLoadShowsItsErrorOnceAndLeavesAnEmptyProject) {
  {
    TBrokenPreset broken("data/presets/colormap.tsqp");
    M::Choose(*MainForm, "&Items/&Add Item/&Filter/&Levels");
    ASSERT_EQ(ItemList().GetCount(), 1);
    dialogs_.AnswerMessage(mrNo);
    M::Choose(*MainForm, "&File/Presets/Colormap");
    EXPECT_EQ(errors_, std::vector<std::string>{"invalid item class: TNoSuchItem"});
    EXPECT_EQ(dialogs_.Questions().size(), 1u) << "only whether to save the project it replaced";
    EXPECT_EQ(ItemList().GetCount(), 0);
    EXPECT_TRUE(ProcessWithIdleUntil([&] { return NodeWindows().empty(); }));
    EXPECT_EQ(MainForm->ActiveItemControl(), nullptr);
    EXPECT_EQ(MainForm->ActiveSettingsForm(), nullptr);
    EXPECT_EQ(RenderForm->Item(), nullptr);
    EXPECT_FALSE(MainForm->Modified());
    EXPECT_EQ(MainForm->FileName(), "");
  }
  // Without the broken one in the way the archive's own preset loads in full.
  errors_.clear();
  M::Choose(*MainForm, "&File/Presets/Colormap");
  EXPECT_EQ(ItemList().GetCount(), 5);
  EXPECT_EQ(NodeWindows().size(), 5u);
  EXPECT_TRUE(ProcessWithIdleUntil([] { return AllItemsSettled(); }));
  EXPECT_TRUE(errors_.empty()) << errors_.front();
}

}  // namespace
}  // namespace tsq::test
