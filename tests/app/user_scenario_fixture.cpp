/*
 * Drives the program's main window, node windows and preview through simulated input, and reads
 * back the pixels they show. Waits go through ProcessWithIdleUntil with a condition, so a test
 * goes on as soon as the awaited state is reached. Preview pixels are read inside the frame-drawn
 * callback, those of a node window from its GDK drawable. WhenShown records each expected dialog
 * in pendingActs_ and its callback takes the entry off again; TearDown reports what is left and
 * puts back the blend mode and the main window's bounds.
 */
#include "user_scenario_fixture.h"

#include <gtk/gtk.h>

#include <cmath>
#include <exception>
#include <algorithm>
#include <memory>

#include "foundation/stream.h"
#include "gl/bitmap_data.h"
#include "gl/gl_loader.h"
#include "gl/render_control.h"
#include "items/item_2d.h"
#include "items/item_list.h"
#include "kit/combo_box.h"
#include "kit/form.h"
#include "kit/main_menu.h"
#include "kit/menu_item.h"
#include "kit/paint_box.h"
#include "kit/panel.h"
#include "kit/tool_bar.h"
#include "kit/tool_button.h"
#include "tests/support/kit/input_driver.h"
#include "ui/context_surface.h"
#include "ui/item_control.h"
#include "ui/item_control_panel.h"
#include "ui/main_form.h"
#include "ui/render_form.h"
#include "ui/render_panel.h"

namespace tsq::test {

// One expected dialog. The entry's address is its identity: the callback finds its own entry by
// pointer, even when the same form is expected twice.
struct UserScenarioTest::TPendingAct {
  TForm* form;
};

void UserScenarioTest::TearDown() {
  for (TPendingAct* pending : pendingActs_) {
    ADD_FAILURE() << pending->form->Name() << " was never shown";
    delete pending;
  }
  pendingActs_.clear();
  ProgramFormsTest::TearDown();
  if (RenderForm != nullptr && RenderForm->BlendMode() != TglcBlendMode::bmNone)
    TInputDriver::ChooseLine(TInputDriver::Find<TComboBox>(*RenderForm, "BlendingCB"), "bmNone");
  // savedHeight_ is still -1 unless MakeTheMainWindowTaller ran, and then the bounds are left
  // alone. Left and width are passed as they stand, because that method changes only top and
  // height.
  if (savedHeight_ >= 0) MainForm->SetBounds(MainForm->Left(), savedTop_, MainForm->Width(), savedHeight_);
}

void UserScenarioTest::MakeTheMainWindowTaller() {
  savedTop_ = MainForm->Top();
  savedHeight_ = MainForm->Height();
  MainForm->SetBounds(MainForm->Left(), 0, MainForm->Width(), 1000);
}

TMenuItem& UserScenarioTest::Entry(const std::string& path) {
  TMenuItem* entry = MainForm->Menu()->FindPath(path);
  // Throwing puts the path into the failure and spares callers a null check. Inside an act given
  // to WhenShown the exception is caught and reported there.
  if (entry == nullptr) throw std::runtime_error("no menu entry " + path);
  return *entry;
}

TToolButton& UserScenarioTest::Button(const std::string& name) {
  TToolBar& bar = *MainForm->ToolBar();
  for (int i = 0; i < bar.ButtonCount(); ++i)
    if (bar.Buttons(i)->Name() == name) return *bar.Buttons(i);
  throw std::runtime_error("no tool button " + name);
}

TItemControl* UserScenarioTest::WindowOf(const TItem* item) {
  for (TItemControl* window : NodeWindows())
    if (window->Item() == item) return window;
  return nullptr;
}

TItem* UserScenarioTest::LastItem() {
  return ItemList().GetCount() > 0 ? ItemList().GetItem(ItemList().GetCount() - 1) : nullptr;
}

void UserScenarioTest::Place(TItemControl& window, int left, int top) {
  auto& bar = TInputDriver::Find<TPanel>(window, "CaptionPan");
  // The press lands at 30,10 in the bar and the pointer then moves by the distance still to go. A
  // window at 40,60 meant for 200,100 has dx 160 and dy 40, so the drag ends at 190,50.
  const int dx = left - window.Left();
  const int dy = top - window.Top();
  // A new window is laid out by GTK before a press can find its bar.
  ProcessWithIdleUntil([&] { return gtk_widget_get_mapped(bar.Handle()) && bar.Handle()->allocation.width > 1; });
  TInputDriver::ProcessEvents();
  TInputDriver::MouseDown(bar, 30, 10);
  TInputDriver::MouseMove(bar, 30 + dx, 10 + dy);
  TInputDriver::MouseUp(bar, 30 + dx, 10 + dy);
  EXPECT_EQ(window.Left(), left);
  EXPECT_EQ(window.Top(), top);
}

// ASSERT_TRUE leaves only this function, so after a timeout the caller still runs on with the
// failure recorded.
void UserScenarioTest::Settle() { ASSERT_TRUE(ProcessWithIdleUntil(&AllItemsSettled)) << "the items never settled"; }

std::vector<TRgba> UserScenarioTest::SeenInPreview(const std::vector<TPicturePoint>& points) {
  // One entry per point from the start: on a failure the caller still gets a vector of the
  // expected size, filled with zeros.
  std::vector<TRgba> seen(points.size());
  Settle();
  TRenderControl* surface = ContextSurface(*RenderForm->Context());
  if (surface == nullptr) {
    ADD_FAILURE() << "the preview has no surface";
    return seen;
  }
  bool drawn = false;
  // The pixels are read during the callback and from the back buffer, because OpenGL leaves that
  // buffer's content undefined after a swap.
  RenderForm->SetOnFrameDrawn([&] {
    const int w = surface->Width();
    const int h = surface->Height();
    const int side = std::min(w, h);
    gl::glPixelStorei(GL_PACK_ALIGNMENT, 1);
    gl::glReadBuffer(GL_BACK);
    for (size_t i = 0; i < points.size(); ++i) {
      // The picture is a centred square. In an 800 x 600 window side is 600, so U = 0.5 gives 100
      // + 300 = 400, and U = 1 gives 699, the square's last column.
      const int x = (w - side) / 2 + static_cast<int>(std::lround(points[i].U * float(side - 1)));
      const int y = (h - side) / 2 + static_cast<int>(std::lround(points[i].V * float(side - 1)));
      // OpenGL counts rows from the bottom, so y = 0, the top row, is read at h - 1.
      gl::glReadPixels(x, h - 1 - y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, seen[i].data());
    }
    drawn = true;
  });
  // As when the window is uncovered: a frame of what is there now.
  surface->Invalidate();
  const bool shown = ProcessWithIdleUntil([&] { return drawn; });
  // The callback refers to locals of this function, so it has to go before the return, after a
  // timeout too.
  RenderForm->SetOnFrameDrawn(nullptr);
  EXPECT_TRUE(shown) << "the preview drew no frame";
  return seen;
}

TRgba UserScenarioTest::NodePreviewPixel(TItemControl& window, int x, int y) {
  auto& box = TInputDriver::Find<TPaintBox>(window, "PreviewPB");
  GdkWindow* drawable = gtk_widget_get_window(box.Handle());
  // The box may share its window with its parent: the point is taken from the window's origin.
  const TPoint origin = box.ClientToScreen(TPoint{x, y});
  int windowX = 0, windowY = 0;
  gdk_window_get_origin(drawable, &windowX, &windowY);
  GdkPixbuf* pixel =
      gdk_pixbuf_get_from_drawable(nullptr, drawable, nullptr, origin.X - windowX, origin.Y - windowY, 0, 0, 1, 1);
  // Alpha 0 marks a failed read, since a pixel that was read gets 255.
  if (pixel == nullptr) return {0, 0, 0, 0};
  const guchar* p = gdk_pixbuf_get_pixels(pixel);
  const TRgba colour{p[0], p[1], p[2], 255};
  g_object_unref(pixel);
  return colour;
}

bool UserScenarioTest::ScreenShows(const std::function<bool()>& condition, int timeoutMs) {
  return ProcessWithIdleUntil([&] {
    GdkWindow* window = gtk_widget_get_window(MainForm->Handle());
    gdk_window_raise(window);
    // Invalidating and processing the updates repaints now instead of at a later idle, and
    // gdk_flush waits until the X server has carried it out, so condition looks at the finished
    // picture.
    gdk_window_invalidate_rect(window, nullptr, TRUE);
    gdk_window_process_updates(window, TRUE);
    gdk_flush();
    return condition();
  }, timeoutMs);
}

bool UserScenarioTest::PreviewDraws(int timeoutMs) {
  TRenderControl* surface = ContextSurface(*RenderForm->Context());
  bool drawn = false;
  // Set before Invalidate, so that the frame asked for cannot be missed.
  RenderForm->SetOnFrameDrawn([&] { drawn = true; });
  surface->Invalidate();
  const bool shown = ProcessWithIdleUntil([&] { return drawn; }, timeoutMs);
  RenderForm->SetOnFrameDrawn(nullptr);
  return shown;
}

std::string UserScenarioTest::WritePicture(const std::string& name, int width, int height,
                                           const std::function<TRgba(int x, int y)>& colour, TglBitmapFileType type) {
  // Widened before multiplying: 30000 x 20000 pixels need 2.4 billion bytes, more than a 32-bit
  // int holds.
  TglBitmapBuffer buffer = AllocateBitmapBuffer(int64_t{width} * height * 4);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const TRgba c = colour(x, y);
      std::copy(c.begin(), c.end(), &buffer[(int64_t{y} * width + x) * 4]);
    }
  TglBitmapData data;
  data.SetData(std::move(buffer), tfRGBA8ub4, width, height);
  TMemoryStream stream;
  data.SaveToStream(stream, type);
  const std::string file = dir_.File(name);
  WriteWholeFile(file, stream.ToString());
  return file;
}

void UserScenarioTest::WhenShown(TForm& form, std::function<void(TForm&)> act) {
  auto* pending = new TPendingAct{&form};
  pendingActs_.push_back(pending);
  dialogs_.AnswerForm([this, pending, act = std::move(act)](TForm& shown) {
    // Taken off before the form is checked, so a wrong form is reported here once and not again by
    // TearDown as never shown.
    pendingActs_.erase(std::find(pendingActs_.begin(), pendingActs_.end(), pending));
    const std::unique_ptr<TPendingAct> owned(pending);
    if (&shown != owned->form) {
      ADD_FAILURE() << shown.Name() << " came where " << owned->form->Name() << " was expected";
      return;
    }
    // Turns an exception into a test failure here instead of letting it unwind through the code
    // that is showing the dialog.
    try {
      act(shown);
    } catch (const std::exception& e) {
      ADD_FAILURE() << "in " << shown.Name() << ": " << e.what();
    }
  });
}

}  // namespace tsq::test
