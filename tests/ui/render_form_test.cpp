// The preview window with its real GL context under Xvfb: the items' textures are made by the
// real render thread sharing that context, the window is driven through the input driver, and
// each frame is read back from the back buffer just before the swap.
#include "ui/render_form.h"

#include <gdk/gdk.h>
#include <gtk/gtk.h>

#include <algorithm>
#include <array>
#include <memory>
#include <functional>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "foundation/stream.h"
#include "gl/bitmap_data.h"
#include "gl/gl_loader.h"
#include "gl/render_control.h"
#include "render/background_renderer.h"
#include "items/item_release.h"
#include "items/texture_item.h"
#include "kit/application.h"
#include "kit/check_box.h"
#include "kit/combo_box.h"
#include "kit/speed_button.h"
#include "tests/gl/gl_test_fixture.h"
#include "tests/items/test_item.h"
#include "tests/support/items/held_render_job.h"
#include "tests/support/items/item_idle.h"
#include "tests/support/kit/input_driver.h"
#include "tests/support/kit/process_until.h"
#include "tests/support/temp_dir.h"
#include "ui/context_surface.h"
#include "ui/render_panel.h"
#include "ui/renderer.h"
#include "ui/renderer_2d.h"

namespace tsq {
namespace {

using TRGBA = std::array<uint8_t, 4>;

constexpr TRGBA kClearRgba{0, 0, 0, 0};
// The quadrants of a test item as the preview shows them: the texture's first row at the top.
constexpr TRGBA kRedRgba{255, 0, 0, 255};
constexpr TRGBA kGreenRgba{0, 255, 0, 255};
constexpr TRGBA kBlueRgba{0, 0, 255, 255};
constexpr TRGBA kWhiteRgba{255, 255, 255, 255};

// The panel below the 56 pixels of the top panel, in the 455 by 475 window.
constexpr int kPanelWidth = 455;
constexpr int kPanelHeight = 419;

using test::ProcessUntil;

struct TSample {
  int x, y;
  TRGBA rgba;
};

class RenderFormTest : public ::testing::Test {
protected:
  void SetUp() override {
    TSQ_SKIP_WITHOUT_DISPLAY();
    form_.reset(NewForm<TRenderForm>(nullptr));
    panel_ = form_->RenderPanel();
    surface_ = ContextSurface(*form_->Context());
    ASSERT_NE(surface_, nullptr);
    ASSERT_TRUE(ProcessUntil([&] {
      return gtk_widget_get_mapped(surface_->Handle()) && surface_->Width() == kPanelWidth &&
             surface_->Height() == kPanelHeight;
    }));
    // Events the server made while the window came up are handled before the test begins.
    gdk_display_sync(gdk_display_get_default());
    Application().ProcessMessages();
    form_->SetOnFrameDrawn([this] { ReadFrame(); });
    // The first frames bring GL's buffers to the window's size.
    for (int i = 0; i < 3 && form_->FramePending(); ++i) form_->Render();
    ASSERT_FALSE(form_->FramePending());
    frames_ = 0;
    // X asks for a frame whenever another window uncovers this one; tests on the same display
    // may do so at any time, so the frames that cannot be told apart from an expose are allowed
    // where frames are counted.
    g_signal_connect(surface_->Handle(), "expose-event", G_CALLBACK(+[](GtkWidget*, GdkEvent*, gpointer data) {
                       ++*static_cast<int*>(data);
                       return FALSE;
                     }),
                     &exposes_);
  }

  void TearDown() override {
    // The tests' items are gone by now; the render thread goes before the context it shares.
    ShutdownItemRendering();
    if (form_) form_->BeforeDestruction();
    form_.reset();
    if (glTestEnvironment->DisplayAvailable()) Application().ProcessMessages();
  }

  void ReadFrame() {
    ++frames_;
    frame_.assign(size_t{kPanelWidth} * kPanelHeight * 4, 0);
    gl::glPixelStorei(GL_PACK_ALIGNMENT, 1);
    gl::glReadBuffer(GL_BACK);
    gl::glReadPixels(0, 0, kPanelWidth, kPanelHeight, GL_RGBA, GL_UNSIGNED_BYTE, frame_.data());
  }

  // A pixel of the last frame, in the panel's coordinates (y downwards).
  TRGBA At(int x, int y) const {
    TRGBA rgba;
    std::memcpy(rgba.data(), &frame_[(size_t(kPanelHeight - 1 - y) * kPanelWidth + x) * 4], 4);
    return rgba;
  }

  // Draws the frame that is due and checks it drew one. The render thread's last work (the
  // test's items just had their results made) may hold it back for a moment, so it is tried
  // until it comes, as the program's idle handler tries.
  void Draw() {
    const int before = frames_;
    ASSERT_TRUE(ProcessUntil([&] {
      form_->Render();
      return frames_ > before;
    })) << "no frame was drawn";
    ASSERT_EQ(frames_, before + 1);
  }

  // The last frame is the clear colour all over.
  void ExpectOnlyClear(const std::string& what) {
    int drawn = 0;
    for (size_t i = 0; i < frame_.size(); i += 4)
      if (frame_[i] || frame_[i + 1] || frame_[i + 2] || frame_[i + 3]) ++drawn;
    EXPECT_EQ(drawn, 0) << what << ": pixels other than the clear colour";
  }

  void ExpectPixels(const std::vector<TSample>& samples, const std::string& what) {
    for (const TSample& s : samples)
      EXPECT_EQ(At(s.x, s.y), s.rgba) << what << " at " << s.x << ", " << s.y;
  }

  static bool WaitIdle(const TItem2D& item) { return test::ProcessUntilIdle(item); }

  // A test item of four coloured quadrants at the size given, done rendering. Its texels are
  // drawn as sharp squares, so that every pixel of a quadrant has the quadrant's colour.
  static TItemPtr<TTestItem> QuadrantItem(int32_t width, int32_t height) {
    auto item = SharpItem();
    item->WithUpdate(TItemProperties(), [&] { item->SetSize(width, height); });
    EXPECT_TRUE(WaitIdle(*item));
    return item;
  }

  // A texture item of picture, loaded through a real PNG file, done loading.
  static TItemPtr<TTextureItem> TextureOf(TglBitmapData& picture) {
    test::TempDir dir;
    TMemoryStream png;
    picture.SaveToStream(png, ftPNG);
    test::WriteWholeFile(dir.File("picture.png"), png.ToString());
    auto item = CreateItem<TTextureItem>();
    item->LoadFromFile(dir.File("picture.png"), tfRGBA8ub4);
    EXPECT_TRUE(WaitIdle(*item));
    return item;
  }

  static TItemPtr<TTestItem> SharpItem() {
    auto item = CreateItem<TTestItem>();
    item->WithUpdate(TItemProperties(), [&] {
      item->SetFormat(tfRGBA8ub4);
      item->SetTextureMagFilter(GL_NEAREST);
      item->SetTextureWrapS(GL_CLAMP_TO_EDGE);
      item->SetTextureWrapT(GL_CLAMP_TO_EDGE);
    });
    EXPECT_TRUE(WaitIdle(*item));
    return item;
  }

  void Drag(int fromX, int fromY, int toX, int toY) {
    TInputDriver::MouseDown(*surface_, fromX, fromY);
    TInputDriver::MouseMove(*surface_, toX, toY, {TShiftStateEnum::ssLeft});
    TInputDriver::MouseUp(*surface_, toX, toY);
  }

  std::unique_ptr<TRenderForm> form_;
  TRenderPanel* panel_ = nullptr;
  TRenderControl* surface_ = nullptr;
  int frames_ = 0;
  int exposes_ = 0;
  std::vector<uint8_t> frame_;
};

// An 8 by 4 texture in the 455 by 419 panel is fitted to the full width, 227.5 pixels high and
// moved down by 95.75; its quadrants meet at 227.5, 209.5.
const std::vector<TSample> kFittedWide = {
    {10, 90, kClearRgba}, {10, 100, kRedRgba},   {445, 100, kGreenRgba}, {10, 318, kBlueRgba},
    {445, 318, kWhiteRgba}, {10, 328, kClearRgba}, {220, 200, kRedRgba},  {235, 218, kWhiteRgba},
};
// A 2 by 8 texture: full height, 104.75 pixels wide, moved right by 175.125.
const std::vector<TSample> kFittedTall = {
    {170, 10, kClearRgba}, {180, 10, kRedRgba}, {275, 10, kGreenRgba}, {180, 410, kBlueRgba}, {275, 410, kWhiteRgba},
    {285, 410, kClearRgba},
};

TEST_F(RenderFormTest, StoredLayoutAndStartState) {
  EXPECT_EQ(form_->Name(), "RenderForm");
  EXPECT_EQ(form_->Caption(), "Preview");
  EXPECT_EQ(form_->Width(), 455);
  EXPECT_EQ(form_->Height(), 475);
  EXPECT_TRUE(form_->Visible());
  auto& blending = TInputDriver::Find<TComboBox>(*form_, "BlendingCB");
  ASSERT_EQ(blending.Items().Count(), 4);
  const char* names[] = {"bmNone", "bmAlphaBlend", "bmAdditiveAlphaBlend", "bmAdditiveBlend"};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(blending.Items()[i], names[i]);
    EXPECT_EQ(blending.Items().Objects(i), i);
  }
  EXPECT_EQ(blending.ItemIndex(), 0);
  EXPECT_EQ(form_->BlendMode(), TglcBlendMode::bmNone);
  int group = 1;
  for (const char* name : {"MaskRedSB", "MaskGreenSB", "MaskBlueSB", "MaskAlphaSB"}) {
    auto& button = TInputDriver::Find<TSpeedButton>(*form_, name);
    EXPECT_TRUE(button.Down()) << name;
    EXPECT_TRUE(button.AllowAllUp()) << name;
    EXPECT_TRUE(button.HasGlyph()) << name;
    EXPECT_EQ(button.GroupIndex(), group++) << name;
  }
  EXPECT_EQ(form_->ColorMask(), TColorMask("11110"));
  auto& lock = TInputDriver::Find<TCheckBox>(*form_, "LockViewCb");
  EXPECT_EQ(lock.Caption(), "Lock View on current Item");
  EXPECT_FALSE(lock.Checked());
  EXPECT_EQ(form_->Renderer(), form_->IdleRenderer());
  EXPECT_EQ(form_->Item(), nullptr);
}

TEST_F(RenderFormTest, WithoutAnItemOnlyTheClearColourShows) {
  // The frame that the start drew.
  ExpectPixels({{0, 0, kClearRgba}, {227, 209, kClearRgba}, {454, 418, kClearRgba}}, "no item");
  // An item of another kind than 2D shows nothing either.
  auto plain = CreateItem<TItem>();
  form_->SetItem(plain.get());
  EXPECT_EQ(form_->Renderer(), form_->IdleRenderer());
  Draw();
  ExpectPixels({{227, 209, kClearRgba}}, "plain item");
  form_->SetItem(nullptr);
}

TEST_F(RenderFormTest, TextureIsFittedWithItsAspectRatioAndCentred) {
  struct TCase {
    int32_t width, height;
    std::vector<TSample> samples;
  } const cases[] = {
      {8, 4, kFittedWide},
      {2, 8, kFittedTall},
  };
  for (const TCase& c : cases) {
    auto item = QuadrantItem(c.width, c.height);
    form_->SetItem(item.get());
    EXPECT_EQ(form_->Renderer(), form_->Renderer2D());
    // Each size is fitted anew, as after a double click.
    form_->Renderer2D()->Invalidate();
    Draw();
    ExpectPixels(c.samples, std::to_string(c.width) + " x " + std::to_string(c.height));
    form_->SetItem(nullptr);
  }
}

TEST_F(RenderFormTest, DragPansWheelAndTwoButtonDragZoomAboutTheCentreDoubleClickFitsAgain) {
  auto item = QuadrantItem(8, 4);
  form_->SetItem(item.get());
  Draw();
  ExpectPixels(kFittedWide, "fitted");

  // Left drag by (30, 10): the panel holds the mouse while the button is down.
  TInputDriver::MouseDown(*surface_, 200, 200);
  EXPECT_TRUE(panel_->MouseCapture());
  TInputDriver::MouseMove(*surface_, 230, 210, {TShiftStateEnum::ssLeft});
  TInputDriver::MouseUp(*surface_, 230, 210);
  EXPECT_FALSE(panel_->MouseCapture());
  EXPECT_TRUE(panel_->PressedButtons().Empty());
  Draw();
  ExpectPixels({{25, 110, kClearRgba}, {35, 100, kClearRgba}, {35, 110, kRedRgba}, {450, 110, kGreenRgba},
                {35, 328, kBlueRgba}, {35, 338, kClearRgba}},
               "panned");

  // A move without a button changes nothing.
  const int exposes = exposes_;
  TInputDriver::MouseMove(*surface_, 100, 100);
  EXPECT_TRUE(!form_->FramePending() || exposes_ > exposes);

  TInputDriver::DoubleClickAt(*surface_, 100, 100);
  Draw();
  ExpectPixels(kFittedWide, "double click");

  // One wheel notch up zooms in by 1.12 about 227.5, 209.5: the top edge moves from 95.75 to
  // 82.1, the bottom one from 323.25 to 336.9.
  TInputDriver::Wheel(*surface_, 50, 50, true);
  Draw();
  ExpectPixels({{10, 80, kClearRgba}, {10, 85, kRedRgba}, {10, 333, kBlueRgba}, {10, 340, kClearRgba}}, "wheel");
  // The fit happens at the next frame, and would undo a zoom made before it.
  TInputDriver::DoubleClickAt(*surface_, 100, 100);
  Draw();

  // Left and right held, 50 pixels down: zoom by 1 - 0.5 about the centre, the quad then spans
  // 113.75 to 341.25 across and 152.6 to 266.4 down.
  TInputDriver::MouseDown(*surface_, 200, 100);
  TInputDriver::MouseDown(*surface_, 200, 100, TMouseButton::mbRight, {TShiftStateEnum::ssLeft});
  EXPECT_EQ(panel_->PressedButtons(), (TMouseButtons{TMouseButton::mbLeft, TMouseButton::mbRight}));
  TInputDriver::MouseMove(*surface_, 200, 150, {TShiftStateEnum::ssLeft, TShiftStateEnum::ssRight});
  TInputDriver::MouseUp(*surface_, 200, 150, TMouseButton::mbRight, {TShiftStateEnum::ssLeft});
  EXPECT_TRUE(panel_->MouseCapture()) << "the left button is still down";
  TInputDriver::MouseUp(*surface_, 200, 150);
  EXPECT_FALSE(panel_->MouseCapture());
  Draw();
  ExpectPixels({{110, 200, kClearRgba}, {120, 160, kRedRgba}, {120, 148, kClearRgba}, {335, 160, kGreenRgba},
                {335, 260, kWhiteRgba}, {345, 260, kClearRgba}},
               "two-button zoom");
}

TEST_F(RenderFormTest, AZoomOfOneOrMoreCollapsesOrMirrorsTheViewUntilADoubleClick) {
  auto item = QuadrantItem(8, 4);
  form_->SetItem(item.get());
  Draw();
  // A factor of 2 mirrors about the centre: red ends up at the bottom right.
  form_->Renderer2D()->Zoom(2);
  Draw();
  ExpectPixels({{10, 100, kWhiteRgba}, {445, 318, kRedRgba}}, "mirrored");
  form_->Renderer2D()->Zoom(1);
  Draw();
  ExpectPixels({{10, 100, kClearRgba}, {227, 209, kClearRgba}}, "collapsed");
  TInputDriver::DoubleClickAt(*surface_, 100, 100);
  Draw();
  ExpectPixels(kFittedWide, "double click");
}

TEST_F(RenderFormTest, EachColourMaskCombinationWritesOnlyItsChannels) {
  auto item = QuadrantItem(8, 4);
  form_->SetItem(item.get());
  TSpeedButton* buttons[4] = {
      &TInputDriver::Find<TSpeedButton>(*form_, "MaskRedSB"), &TInputDriver::Find<TSpeedButton>(*form_, "MaskGreenSB"),
      &TInputDriver::Find<TSpeedButton>(*form_, "MaskBlueSB"), &TInputDriver::Find<TSpeedButton>(*form_, "MaskAlphaSB")};
  for (unsigned mask = 0; mask < 16; ++mask) {
    for (int channel = 0; channel < 4; ++channel) {
      const bool wanted = (mask >> channel) & 1;
      if (buttons[channel]->Down() != wanted) TInputDriver::Click(*buttons[channel]);
      ASSERT_EQ(buttons[channel]->Down(), wanted);
      EXPECT_EQ(form_->ColorMask().test(size_t(channel) + 1), wanted);
    }
    TRGBA white = kWhiteRgba, red = kRedRgba;
    for (int channel = 0; channel < 4; ++channel) {
      if ((mask >> channel) & 1) continue;
      white[channel] = 0;
      red[channel] = 0;
    }
    Draw();
    ExpectPixels({{445, 318, white}, {10, 100, red}, {10, 50, kClearRgba}}, "mask " + std::to_string(mask));
  }
}

// A texture shown minified gets its mipmaps by a job that changes no status: the window's first
// frame of it waits for them, and shows red 255 on every fourth column as the filtered 64, never
// the stripes of level 0 alone.
TEST_F(RenderFormTest, ATextureShownMinifiedDrawsItsFirstFrameFromItsMipmaps) {
  constexpr int32_t kSide = 2048;
  TglBitmapBuffer pixels = AllocateBitmapBuffer(int64_t{kSide} * kSide * 4);
  for (int64_t i = 0; i < int64_t{kSide} * kSide; ++i) {
    const uint8_t red = (i % kSide) % 4 == 0 ? 255 : 0;
    const TRGBA pixel{red, 0, 0, 255};
    std::memcpy(&pixels[i * 4], pixel.data(), 4);
  }
  TglBitmapData picture;
  picture.SetData(std::move(pixels), tfRGBA8ub4, kSide, kSide);
  auto item = TextureOf(picture);

  form_->SetItem(item.get());
  EXPECT_EQ(item->Status(), isNormal);
  Draw();
  // Fitted to the panel's height, the square covers x 18 to 437.
  int lowest = 255, highest = 0;
  for (int x = 30; x < 425; ++x) {
    lowest = std::min<int>(lowest, At(x, kPanelHeight / 2)[0]);
    highest = std::max<int>(highest, At(x, kPanelHeight / 2)[0]);
  }
  EXPECT_GE(lowest, 61);
  EXPECT_LE(highest, 67);
  form_->SetItem(nullptr);
}

TEST_F(RenderFormTest, EachBlendModeBlendsOntoTheTransparentBlackClear) {
  // A half transparent picture, from a real file through a texture item.
  const TRGBA colour{200, 100, 50, 128};
  TglBitmapBuffer pixels = AllocateBitmapBuffer(4 * 4 * 4);
  for (int i = 0; i < 16; ++i) std::memcpy(&pixels[i * 4], colour.data(), 4);
  TglBitmapData picture;
  picture.SetData(std::move(pixels), tfRGBA8ub4, 4, 4);
  auto item = TextureOf(picture);
  form_->SetItem(item.get());

  // Source times alpha: 200 * 128 / 255 = 100.4; alpha itself is blended too.
  const TRGBA premultiplied{100, 50, 25, 64};
  const struct {
    const char* line;
    TglcBlendMode mode;
    TRGBA expected;
  } cases[] = {
      {"bmAlphaBlend", TglcBlendMode::bmAlphaBlend, premultiplied},
      {"bmAdditiveAlphaBlend", TglcBlendMode::bmAdditiveAlphaBlend, premultiplied},
      {"bmAdditiveBlend", TglcBlendMode::bmAdditiveBlend, colour},
      {"bmNone", TglcBlendMode::bmNone, colour},
  };
  auto& blending = TInputDriver::Find<TComboBox>(*form_, "BlendingCB");
  for (const auto& c : cases) {
    TInputDriver::ChooseLine(blending, c.line);
    EXPECT_EQ(form_->BlendMode(), c.mode) << c.line;
    Draw();
    const TRGBA got = At(227, 209);
    for (int channel = 0; channel < 4; ++channel)
      EXPECT_NEAR(got[channel], c.expected[channel], 1) << c.line << " channel " << channel;
    EXPECT_EQ(At(5, 209), kClearRgba) << c.line;
  }
}

TEST_F(RenderFormTest, AnEmptyTextureIsFittedOnceItHasASizeALaterOneKeepsTheView) {
  auto item = SharpItem();
  form_->SetItem(item.get());
  Draw();
  ExpectPixels({{0, 0, kClearRgba}, {227, 209, kClearRgba}}, "0 x 0");
  EXPECT_TRUE(form_->Renderer2D()->Invalid());

  item->SetSize(8, 4);
  ASSERT_TRUE(WaitIdle(*item));
  EXPECT_TRUE(form_->FramePending()) << "the new texture asks for a frame";
  Draw();
  ExpectPixels(kFittedWide, "sized");

  Drag(200, 200, 230, 210);
  auto tall = QuadrantItem(2, 8);
  form_->SetItem(tall.get());
  Draw();
  // The 8 by 4 view, panned, now shows the tall texture's quadrants.
  ExpectPixels({{35, 110, kRedRgba}, {450, 110, kGreenRgba}, {35, 328, kBlueRgba}, {35, 100, kClearRgba}}, "kept view");

  TInputDriver::DoubleClickAt(*surface_, 100, 100);
  Draw();
  ExpectPixels({{170, 10, kClearRgba}, {180, 10, kRedRgba}, {275, 410, kWhiteRgba}, {285, 410, kClearRgba}}, "refitted");
  form_->SetItem(nullptr);
}

// An item without a result shown after a texture that was fitted and panned: the background
// shows, not the texture's place in white, and once the item has a size it is fitted, whether or
// not a frame came while it had none. An item with a size but no texture shows the background.
TEST_F(RenderFormTest, AnItemWithoutAResultShowsOnlyTheBackgroundAndIsFittedOnceItHasOne) {
  auto wide = QuadrantItem(120, 40);
  for (const bool frameWhileEmpty : {true, false}) {
    SCOPED_TRACE(frameWhileEmpty ? "a frame while it had no size" : "no frame while it had no size");
    form_->SetItem(wide.get());
    form_->Renderer2D()->Invalidate();
    Draw();
    Drag(200, 200, 230, 210);
    Draw();
    ASSERT_EQ(At(40, 150), kRedRgba) << "the wide texture, panned";
    ASSERT_EQ(At(20, 150), kClearRgba) << "the wide texture, panned";
    auto empty = SharpItem();
    form_->SetItem(empty.get());
    if (frameWhileEmpty) {
      Draw();
      ExpectOnlyClear("0 x 0");
    }
    empty->SetSize(2, 8);
    ASSERT_TRUE(WaitIdle(*empty));
    Draw();
    ExpectPixels(kFittedTall, "sized");
  }

  auto withoutTexture = CreateItem<TTestItem>();
  withoutTexture->SetSize(8, 4);
  ASSERT_TRUE(WaitIdle(*withoutTexture));
  ASSERT_EQ(withoutTexture->GetTextureID(), 0u);
  form_->SetItem(withoutTexture.get());
  Draw();
  ExpectOnlyClear("a size without a texture");
  form_->SetItem(nullptr);
}

TEST_F(RenderFormTest, ContentChangesOnTheRenderThreadShowAndAFreedItemIsLetGo) {
  auto item = QuadrantItem(8, 4);
  form_->SetItem(item.get());
  Draw();
  EXPECT_EQ(At(10, 100), kRedRgba);
  item->SetValue(0);
  ASSERT_TRUE(WaitIdle(*item));
  ASSERT_TRUE(form_->FramePending());
  Draw();
  EXPECT_EQ(At(10, 100), (TRGBA{0, 0, 0, 255}));
  EXPECT_EQ(At(445, 100), kGreenRgba);

  item.reset();
  EXPECT_EQ(form_->Item(), nullptr);
  EXPECT_EQ(form_->Renderer(), form_->IdleRenderer());
  EXPECT_EQ(form_->Renderer2D()->Item(), nullptr);
  Draw();
  EXPECT_EQ(At(10, 100), kClearRgba);
}

// What X shows of the surface at x, y, after painting over the whole of it.
std::array<uint8_t, 3> ShownAt(GtkWidget* surface, int x, int y) {
  gdk_flush();
  GdkPixbuf* pixel = gdk_pixbuf_get_from_drawable(nullptr, gtk_widget_get_window(surface), nullptr, x, y, 0, 0, 1, 1);
  std::array<uint8_t, 3> rgb{};
  if (pixel) std::memcpy(rgb.data(), gdk_pixbuf_get_pixels(pixel), 3);
  if (pixel) g_object_unref(pixel);
  return rgb;
}

void PaintOver(GtkWidget* surface, const GdkColor& colour) {
  GdkWindow* window = gtk_widget_get_window(surface);
  GdkGC* gc = gdk_gc_new(window);
  gdk_gc_set_rgb_fg_color(gc, &colour);
  gdk_draw_rectangle(window, gc, TRUE, 0, 0, kPanelWidth, kPanelHeight);
  g_object_unref(gc);
}

// X asks for the surface's contents again, as when a window that covered it goes.
void Expose(GtkWidget* surface) {
  gdk_window_invalidate_rect(gtk_widget_get_window(surface), nullptr, FALSE);
  gdk_window_process_all_updates();
}

// A render job that draws a texture is held right after its work, inside its GL work. A redraw
// meanwhile returns without waiting for it and keeps the previous frame, which X also gets back
// when it asks for the window's contents; the finished result shows once the job has ended. Held
// for the item shown, whose texture is being written, and for another item, whose work the
// driver may still be doing when the preview would swap.
TEST_F(RenderFormTest, WhileARenderJobWorksTheRedrawKeepsThePreviousFrameAndTheResultFollows) {
  auto shown = QuadrantItem(8, 4);
  auto other = QuadrantItem(8, 4);
  form_->SetItem(shown.get());
  Draw();
  const TRGBA black{0, 0, 0, 255};
  const struct {
    const char* what;
    TTestItem* held;
    std::function<void()> redraw;  // what changes in the window while the job is held
    TSample previous, result;
  } cases[] = {
      {"the item shown", shown.get(), [&] { form_->Renderer2D()->Invalidate(); }, {10, 100, kRedRgba}, {10, 100, black}},
      {"another item", other.get(), [&] { form_->Renderer2D()->Move(30, 10); }, {25, 110, black}, {25, 110, kClearRgba}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    {
      test::THeldRenderJob held("Render", c.held);
      c.held->SetValue(0);
      ASSERT_TRUE(ProcessUntil([&] { return held.Holding(); }));
      c.redraw();
      const int frames = frames_;
      form_->Render();
      EXPECT_FALSE(held.GaveUp()) << "the redraw waited for the job";
      EXPECT_EQ(frames_, frames) << "a frame was drawn while the job worked";
      EXPECT_EQ(At(c.previous.x, c.previous.y), c.previous.rgba);
      PaintOver(surface_->Handle(), GdkColor{0, 0xFFFF, 0, 0xFFFF});
      Expose(surface_->Handle());
      const auto& rgba = c.previous.rgba;
      EXPECT_EQ(ShownAt(surface_->Handle(), c.previous.x, c.previous.y), (std::array<uint8_t, 3>{rgba[0], rgba[1], rgba[2]}))
          << "the window did not get its previous frame back";
      held.Release();
    }
    ASSERT_TRUE(WaitIdle(*c.held));
    EXPECT_TRUE(ProcessUntil([&] {
      form_->Render();
      return At(c.result.x, c.result.y) == c.result.rgba;
    })) << "the result did not show";
  }
}

TEST_F(RenderFormTest, NothingChangingDrawsNothingAndEveryChangeDrawsOneFrame) {
  auto item = QuadrantItem(8, 4);
  form_->SetItem(item.get());
  Draw();
  const int exposes = exposes_;
  // Rounds, not a wait: each is a chance for a faulty form to draw a frame that nothing asked
  // for (only the window system's exposes may); a sound one draws none however many there are.
  for (int i = 0; i < 100; ++i) {
    TInputDriver::ProcessEvents();
    form_->Render();
  }
  EXPECT_LE(frames_, 1 + exposes_ - exposes);

  auto& blending = TInputDriver::Find<TComboBox>(*form_, "BlendingCB");
  auto& red = TInputDriver::Find<TSpeedButton>(*form_, "MaskRedSB");
  // A new size takes two frames: GL's buffers follow the window at the first one's swap, so only
  // the second shows the window as it is and is reported.
  const struct {
    const char* what;
    std::function<void()> change;
    int frames;
  } changes[] = {
      {"blending", [&] { TInputDriver::ChooseLine(blending, "bmAlphaBlend"); }, 1},
      {"mask", [&] { TInputDriver::Click(red); }, 1},
      {"size",
       [&] {
         form_->SetBounds(form_->Left(), form_->Top(), 400, 475);
         ASSERT_TRUE(ProcessUntil([&] { return panel_->ClientWidth() == 400 && surface_->Width() == 400; }));
       },
       1},
      {"pan", [&] { Drag(100, 100, 110, 100); }, 1},
      {"zoom", [&] { TInputDriver::Wheel(*surface_, 50, 50, false); }, 1},
      {"expose",
       [&] {
         gdk_window_invalidate_rect(gtk_widget_get_window(surface_->Handle()), nullptr, FALSE);
         gdk_window_process_all_updates();
       },
       1},
      {"item", [&] { form_->SetItem(nullptr); }, 1},
  };
  for (const auto& c : changes) {
    c.change();
    TInputDriver::ProcessEvents();
    EXPECT_TRUE(form_->FramePending()) << c.what;
    const int before = frames_, exposesBefore = exposes_;
    for (int i = 0; i < 3; ++i) form_->Render();
    EXPECT_GE(frames_, before + c.frames) << c.what;
    EXPECT_LE(frames_, before + c.frames + exposes_ - exposesBefore) << c.what;
  }
}

TEST_F(RenderFormTest, ClosingHidesTheWindowWhichThenDrawsNothingUntilShownAgain) {
  auto item = QuadrantItem(8, 4);
  form_->SetItem(item.get());
  Draw();
  // As the window manager's close button asks.
  GdkEvent* close = gdk_event_new(GDK_DELETE);
  close->any.window = GDK_WINDOW(g_object_ref(gtk_widget_get_window(form_->Handle())));
  close->any.send_event = TRUE;
  gtk_main_do_event(close);
  gdk_event_free(close);
  TInputDriver::ProcessEvents();
  EXPECT_FALSE(form_->Visible());
  EXPECT_NE(form_->Context(), nullptr);

  form_->Renderer2D()->Invalidate();
  form_->Render();
  EXPECT_EQ(frames_, 1);

  form_->Show();
  ASSERT_TRUE(ProcessUntil([&] { return gtk_widget_get_mapped(surface_->Handle()) != 0; }));
  Draw();
  ExpectPixels(kFittedWide, "shown again");
}

}  // namespace
}  // namespace tsq
