// Controls that the program paints itself, on real windows of the test display.
#include <gtk/gtk.h>

#include <memory>

#include "kit/form.h"
#include "kit/list_box.h"
#include "kit/paint_box.h"
#include "kit/scroll_box.h"
#include "kit_test_support.h"
#include "tests/support/kit/input_driver.h"

namespace tsq::test {
namespace {

// Counts its paints, so that a test can tell whether a new one has happened, and draws a line
// along its top edge.
class TArrowPanel : public TScrollBox {
public:
  using TScrollBox::TScrollBox;
  int paints_ = 0;

protected:
  void PaintCanvas(TCanvas& canvas) override {
    ++paints_;
    canvas.Pen().Color = clBlack;
    canvas.MoveTo(0, 0);
    canvas.LineTo(50, 0);
  }
};

// The colour of a pixel of a GDK window, as 0x00BBGGRR.
TColor PixelOfWindow(GdkWindow* window, int x, int y) {
  // Copies the single pixel at x, y into a new 1 x 1 pixbuf, which belongs to the caller and is
  // released once its bytes have been read.
  GdkPixbuf* pixel = gdk_pixbuf_get_from_drawable(nullptr, window, nullptr, x, y, 0, 0, 1, 1);
  const guchar* p = gdk_pixbuf_get_pixels(pixel);
  TColor color = RGBToColor(p[0], p[1], p[2]);
  g_object_unref(pixel);
  return color;
}

TColor PixelOf(TControl& control, int x, int y) {
  // The coordinates are relative to the window of the control's own widget, not to the form.
  return PixelOfWindow(gtk_widget_get_window(control.Handle()), x, y);
}

// Tests run side by side on one display, and X keeps no copy of what another test's window
// covers: the form is raised and repainted until what it shows can be read, and a check is given
// up only when that never happens.
void RaiseAndRepaint(TForm& form) {
  GdkWindow* window = gtk_widget_get_window(form.Handle());
  gdk_window_raise(window);
  // TRUE includes child windows, so the controls on the form are repainted with it.
  gdk_window_invalidate_rect(window, nullptr, TRUE);
  // Sends the queued requests to the X server before the events they cause are processed.
  gdk_flush();
  TInputDriver::ProcessEvents();
}

class PaintTest : public KitTest {
protected:
  void SetUp() override {
    KitTest::SetUp();
    if (IsSkipped()) return;
    form_ = std::make_unique<TForm>();
    // The form is not shown here: each test first adds its controls and then shows it.
    form_->SetBounds(20, 20, 400, 300);
  }
  std::unique_ptr<TForm> form_;
};

TEST_F(PaintTest, APaintBoxDrawsOnItsCanvasInOnPaintAndOutsideIt) {
  auto* box = new TPaintBox(form_.get());
  box->SetBounds(10, 10, 100, 75);
  box->SetParent(form_.get());
  int paints = 0;
  box->SetOnPaint([&](TComponent*) {
    ++paints;
    TCanvas& canvas = box->Canvas();
    canvas.Brush().Color = clRed;
    canvas.Pen().Color = clRed;
    // Pen and brush are both red, so the border matches the filling and the whole 100 x 75 box is
    // one colour. The pixel read later, 50, 40, lies near its middle.
    canvas.Rectangle(0, 0, canvas.Width(), canvas.Height());
  });
  form_->Show();
  ASSERT_TRUE(ProcessUntil([&] { return paints > 0; })) << "no expose reached OnPaint";
  EXPECT_TRUE(ProcessUntil([&] {
    RaiseAndRepaint(*form_);
    return PixelOf(*box, 50, 40) == clRed;
  })) << "OnPaint's drawing never showed";
  EXPECT_TRUE(ProcessUntil([&] {
    // The repaint covers the box in red again, so the blue square has to be drawn after it in each
    // round. Reading 5, 5 then finds the 10 x 10 square and 50, 40 finds what OnPaint left.
    RaiseAndRepaint(*form_);
    TCanvas& direct = box->Canvas();  // as an animation timer draws
    direct.Pen().Color = clBlue;
    direct.Brush().Color = clBlue;
    direct.Rectangle(0, 0, 10, 10);
    // The drawing has to reach the X server before the pixel is read back.
    gdk_flush();
    return PixelOf(*box, 5, 5) == clBlue && PixelOf(*box, 50, 40) == clRed;
  })) << "drawing outside OnPaint never showed beside OnPaint's";
}

TEST_F(PaintTest, OwnerDrawnListBoxLinesAreDrawnByTheHandlerWithTheirState) {
  auto* list = new TListBox(form_.get());
  list->SetBounds(10, 10, 150, 120);
  list->SetStyle(TListBoxStyle::lbOwnerDrawFixed);
  list->SetItemHeight(20);
  for (const char* line : {"Source 1", "Source 2", "Source 3"}) list->Items().Add(line);
  // Selects the second line, so odSelected is expected for index 1 and for no other.
  list->SetItemIndex(1);
  list->SetParent(form_.get());
  std::vector<std::pair<int, bool>> drawn;
  std::vector<TRect> rects;
  list->SetOnDrawItem([&](TComponent*, int index, const TRect& rect, TOwnerDrawState state) {
    drawn.emplace_back(index, state.Contains(TOwnerDrawStateType::odSelected));
    rects.push_back(rect);
    TCanvas& canvas = list->Canvas();
    canvas.Brush().Color = index == 0 ? clRed : clWhite;  // an error line
    canvas.FillRect(rect);
  });
  form_->Show();
  ASSERT_TRUE(ProcessUntil([&] { return drawn.size() >= 3; }));
  // Lines may be drawn again by later exposes, so the first three calls alone are compared.
  EXPECT_EQ(std::vector(drawn.begin(), drawn.begin() + 3),
            (std::vector<std::pair<int, bool>>{{0, false}, {1, true}, {2, false}}));
  EXPECT_EQ(rects[2].Top, 40);
  EXPECT_EQ(rects[2].Bottom, 60);
  // The list's outer widget holds a viewport, which holds the widget the lines are drawn on.
  // Reading from that window makes 10, 10 a point in the first line, the one the handler fills
  // with red.
  GtkWidget* viewport = gtk_bin_get_child(GTK_BIN(list->Handle()));
  GdkWindow* window = gtk_widget_get_window(gtk_bin_get_child(GTK_BIN(viewport)));  // the lines' area
  EXPECT_TRUE(ProcessUntil([&] {
    RaiseAndRepaint(*form_);
    return PixelOfWindow(window, 10, 10) == clRed;
  })) << "the handler's red line never showed";
}

TEST_F(PaintTest, AScrollBoxPaintsUnderItsChildrenAndScrollsToThoseBeyondItsEdges) {
  auto* panel = new TArrowPanel(form_.get());
  panel->SetAlign(TAlign::alClient);
  panel->SetParent(form_.get());
  auto* far = new TPaintBox(form_.get());
  // The child ends at 700, 575, well outside the 400 x 300 form. Scrolling can then go at least
  // 700 - 400 = 300 across and 575 - 300 = 275 down, so the position 300, 200 asked for below is
  // reached without being cut short.
  far->SetBounds(600, 500, 100, 75);
  far->SetParent(panel);
  form_->Show();
  ASSERT_TRUE(ProcessUntil([&] { return panel->paints_ > 0; }));
  panel->SetScrollPosition(TPoint{300, 200});
  TInputDriver::ProcessEvents();
  TPoint position = panel->ScrollPosition();
  EXPECT_EQ(position.X, 300) << "the area reaches the far child";
  EXPECT_EQ(position.Y, 200);
  // Taken just before the call, so that paints from showing and scrolling do not count as the new
  // one.
  int before = panel->paints_;
  panel->Invalidate();
  ASSERT_TRUE(ProcessUntil([&] { return panel->paints_ > before; })) << "an invalidated scroll box paints again";
}

}  // namespace
}  // namespace tsq::test
