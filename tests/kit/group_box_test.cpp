// A group box's frame and caption as GTK draws them, in the theme's font and in a large one: the
// controls inside lie within the frame's lines and below its caption, the aligned ones too.
#include <gtk/gtk.h>

#include <memory>
#include <string>

#include "kit/form.h"
#include "kit/group_box.h"
#include "kit/panel.h"
#include "kit_test_support.h"
#include "tests/support/kit/frame_inside.h"
#include "tests/support/kit/input_driver.h"

namespace tsq::test {
namespace {

using GroupBoxTest = KitTest;

// Runs the same layout twice. The rectangle the children have to keep to is measured from the
// frame on each pass, not computed from the font size.
TEST_F(GroupBoxTest, ItsControlsLieInsideTheFrameBelowTheCaptionInAnyFont) {
  // Zero skips SetSize below and so keeps the theme's font; 18 asks for a large caption, which
  // takes more room at the top of the frame.
  for (const int points : {0, 18}) {
    TForm form;
    form.SetName("GroupBoxForm");
    form.SetBounds(30, 30, 300, 240);
    auto* group = new TGroupBox(&form);
    group->SetName("GroupGB");
    group->SetCaption("Material");
    group->SetBounds(8, 8, 280, 200);
    if (points > 0) group->Font().SetSize(points);
    group->SetParent(&form);
    auto* bottom = new TPanel(&form);
    bottom->SetName("BottomPanel");
    bottom->SetBounds(0, 0, 100, 30);
    bottom->SetAlign(TAlign::alBottom);
    bottom->SetParent(group);
    auto* rest = new TPanel(&form);
    rest->SetName("RestPanel");
    // This panel gets no bounds: alClient gives it what the bottom panel, 30 high, leaves of the
    // group.
    rest->SetAlign(TAlign::alClient);
    rest->SetParent(group);
    form.Show();
    // Being mapped is not enough: the measurements below count only once the form has its asked
    // width of 300.
    ASSERT_TRUE(ProcessUntil([&] { return gtk_widget_get_mapped(form.Handle()) && form.ClientWidth() == 300; }));
    TInputDriver::ProcessEvents();
    const std::string font = points > 0 ? std::to_string(points) + " points" : "the theme's font";
    GtkWidget* frame = group->Handle();
    const GdkRectangle inside = InsideFrameBelowCaption(frame);
    for (TControl* child : {static_cast<TControl*>(bottom), static_cast<TControl*>(rest)}) {
      const GdkRectangle place = PlaceWithin(child->Handle(), frame);
      EXPECT_TRUE(Contains(inside, place)) << child->Name() << " in " << font << " lies at " << RectangleText(place)
                                           << ", the frame's inside is " << RectangleText(inside);
    }
    // Alignment and callers work with the client size, so it has to match the measured inside to
    // the pixel.
    EXPECT_EQ(group->ClientHeight(), inside.height) << font;
    EXPECT_EQ(group->ClientWidth(), inside.width) << font;
  }
  EXPECT_TRUE(callbackExceptions_.empty());
}

}  // namespace
}  // namespace tsq::test
