// The README's screenshot: the program with the "Heightmap (extended)" preset open and its 3D
// preview active, as a user sees it. The test runs on an X server of its own, so that no other
// test's windows can cover the program's, captures the screen area that holds the main window
// and the preview window, and writes it as PNG into the build folder (docs/heightmap_ex.png).
// README.md says how it becomes the committed docs/heightmap_ex.png.
#include <gtk/gtk.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>

#include "../program_forms_fixture.h"
#include "foundation/stream.h"
#include "gl/bitmap_data.h"
#include "gl/render_control.h"
#include "items/item_2d.h"
#include "items/item_list.h"
#include "kit/paint_box.h"
#include "tests/support/kit/input_driver.h"
#include "tests/support/kit/menu_driver.h"
#include "ui/context_surface.h"
#include "ui/item_3d_settings_form.h"
#include "ui/item_control.h"
#include "ui/item_control_panel.h"
#include "ui/main_form.h"
#include "ui/render_form.h"
#include "ui/render_panel.h"
#include "ui/renderer_3d.h"

namespace tsq::test {
namespace {

struct TScreenArea {
  int Left = 0, Top = 0, Width = 0, Height = 0;
};

// Where a top-level window is on the screen (there is no window manager to frame it).
TScreenArea AreaOf(TControl& form) {
  GdkWindow* window = form.Handle()->window;
  TScreenArea area;
  gdk_window_get_origin(window, &area.Left, &area.Top);
  gdk_drawable_get_size(GDK_DRAWABLE(window), &area.Width, &area.Height);
  return area;
}

TScreenArea Union(const TScreenArea& a, const TScreenArea& b) {
  const int left = std::min(a.Left, b.Left), top = std::min(a.Top, b.Top);
  const int right = std::max(a.Left + a.Width, b.Left + b.Width);
  const int bottom = std::max(a.Top + a.Height, b.Top + b.Height);
  return {left, top, right - left, bottom - top};
}

// The screen's pixels in the area, as the X server holds them now.
void CaptureScreen(const TScreenArea& area, TglBitmapData& picture) {
  gdk_window_process_all_updates();
  gdk_flush();
  gdk_display_sync(gdk_display_get_default());
  GdkPixbuf* pixbuf = gdk_pixbuf_get_from_drawable(nullptr, gdk_get_default_root_window(), nullptr, area.Left,
                                                   area.Top, 0, 0, area.Width, area.Height);
  ASSERT_NE(pixbuf, nullptr);
  ASSERT_EQ(gdk_pixbuf_get_n_channels(pixbuf), 3);
  const int rowBytes = area.Width * 3;
  TglBitmapBuffer data = AllocateBitmapBuffer(int64_t{rowBytes} * area.Height);
  const guchar* pixels = gdk_pixbuf_get_pixels(pixbuf);
  for (int y = 0; y < area.Height; ++y)
    std::memcpy(data.get() + int64_t{y} * rowBytes, pixels + int64_t{y} * gdk_pixbuf_get_rowstride(pixbuf),
                size_t(rowBytes));
  g_object_unref(pixbuf);
  picture.SetData(std::move(data), tfRGB8ub3, area.Width, area.Height);
}

// The different colours inside a part of the picture (x, y relative to the picture).
size_t ColoursIn(const TglBitmapData& picture, const TScreenArea& part) {
  std::set<uint32_t> colours;
  for (int y = part.Top; y < part.Top + part.Height; ++y)
    for (int x = part.Left; x < part.Left + part.Width; ++x) {
      const uint8_t* p = picture.Data() + (int64_t{y} * picture.GetWidth() + x) * 3;
      colours.insert(uint32_t{p[0]} << 16 | uint32_t{p[1]} << 8 | p[2]);
    }
  return colours.size();
}

TScreenArea Relative(const TScreenArea& part, const TScreenArea& whole) {
  return {part.Left - whole.Left, part.Top - whole.Top, part.Width, part.Height};
}

class ScreenshotTest : public ProgramFormsTest {
protected:
  static constexpr int kTallHeight = 900;

  // Every 2D item computed, none failed.
  static bool AllComputed() {
    for (int32_t i = 0; i < ItemList().GetCount(); ++i) {
      auto* item = dynamic_cast<TItem2D*>(ItemList().GetItem(i));
      if (item != nullptr && (item->Status() != isNormal || item->UpdateCount() != 0)) return false;
    }
    return true;
  }

  static TItemControl* NodeWindowOf(const std::string& caption) {
    TItemControlPanel& panel = *MainForm->ItemControlPanel();
    for (int i = 0; i < panel.ControlCount(); ++i)
      if (auto* window = dynamic_cast<TItemControl*>(panel.Controls(i)))
        if (window->Item() != nullptr && window->Item()->Caption() == caption) return window;
    return nullptr;
  }
};

TEST_F(ScreenshotTest, TheHeightmapExtendedPresetWithItsPreviewIsCapturedAsPng) {
  TMenuDriver::Choose(*MainForm, "&File/Presets/Heightmap (extended)");
  ASSERT_EQ(ItemList().GetCount(), 11);
  ASSERT_TRUE(ProcessWithIdleUntil(AllComputed));

  // The user clicks the 3D preview's node window: its settings dock, the preview window shows it.
  TItemControl* preview = NodeWindowOf("Preview");
  ASSERT_NE(preview, nullptr);
  TInputDriver::Click(TInputDriver::Find<TPaintBox>(*preview, "PreviewPB"));
  ASSERT_EQ(MainForm->ActiveItemControl(), preview);
  ASSERT_TRUE(Item3DSettingsForm->Visible());
  ASSERT_EQ(RenderForm->Renderer(), static_cast<TRenderer*>(RenderForm->Renderer3D()));

  // The user makes both windows taller: at the main window's first size the docked 3D settings
  // would cover the canvas.
  const int top = MainForm->Top() - (kTallHeight - MainForm->Height()) / 2;
  MainForm->SetBounds(MainForm->Left(), top, MainForm->Width(), kTallHeight);
  RenderForm->SetBounds(RenderForm->Left(), top, RenderForm->Width(), kTallHeight);
  ASSERT_TRUE(ProcessWithIdleUntil([] { return AreaOf(*MainForm).Height == kTallHeight && AreaOf(*RenderForm).Height == kTallHeight; }));

  // The preview draws only when what it shows changed; the frames of the resize may have been
  // drawn already, so a frame of the finished picture is asked for, as an uncovered window does.
  int frames = 0;
  RenderForm->SetOnFrameDrawn([&frames] { ++frames; });
  ContextSurface(*RenderForm->Context())->Invalidate();
  ASSERT_TRUE(ProcessWithIdleUntil([&] { return frames > 0 && !RenderForm->FramePending() && AllComputed(); }));
  RenderForm->SetOnFrameDrawn(nullptr);
  EXPECT_TRUE(errors_.empty());

  const TScreenArea mainArea = AreaOf(*MainForm);
  const TScreenArea previewArea = AreaOf(*RenderForm);
  const TScreenArea whole = Union(mainArea, previewArea);
  TglBitmapData picture;
  ASSERT_NO_FATAL_FAILURE(CaptureScreen(whole, picture));

  const std::filesystem::path folder = std::filesystem::path(TSQ_BINARY_DIR) / "docs";
  std::filesystem::create_directories(folder);
  const std::string file = (folder / "heightmap_ex.png").string();
  {
    TFileStream stream(file, fmCreate);
    picture.SaveToStream(stream, ftPNG);
  }

  // The file holds both windows side by side, each showing something.
  TglBitmapData written;
  written.LoadFromFile(file);
  EXPECT_EQ(written.GetWidth(), whole.Width);
  EXPECT_EQ(written.GetHeight(), whole.Height);
  EXPECT_GE(whole.Width, mainArea.Width + previewArea.Width);
  EXPECT_GT(ColoursIn(picture, Relative(mainArea, whole)), 100u) << "the main window with its node windows";
  const TScreenArea panel{previewArea.Left + RenderForm->RenderPanel()->Left(),
                          previewArea.Top + RenderForm->RenderPanel()->Top(), RenderForm->RenderPanel()->Width(),
                          RenderForm->RenderPanel()->Height()};
  EXPECT_GT(ColoursIn(picture, Relative(panel, whole)), 100u) << "the lit mesh in the preview window";
}

}  // namespace
}  // namespace tsq::test
