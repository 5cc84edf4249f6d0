// A group box's frame and caption as GTK draws them, in the theme's font and in a large one: the
// controls inside lie within the frame's lines and below its caption, the aligned ones too.
#include <gtk/gtk.h>

#include <memory>
#include <string>

#include "kit/form.h"
#include "kit/group_box.h"
#include "kit/panel.h"
#include "kit_test_support.h"
#include "tests/support/kit/input_driver.h"

namespace tsq::test {
namespace {

// Where a widget lies in the frame's own coordinates.
GdkRectangle WithinFrame(GtkWidget* widget, GtkWidget* frame) {
  GtkAllocation area{};
  gtk_widget_get_allocation(widget, &area);
  gint x = 0;
  gint y = 0;
  gtk_widget_translate_coordinates(widget, frame, 0, 0, &x, &y);
  return GdkRectangle{x, y, area.width, area.height};
}

// The part of the frame inside its lines and below its caption.
GdkRectangle InsideFrameBelowCaption(GtkWidget* frame) {
  GtkAllocation area{};
  gtk_widget_get_allocation(frame, &area);
  GtkStyle* style = gtk_widget_get_style(frame);
  GtkWidget* caption = gtk_frame_get_label_widget(GTK_FRAME(frame));
  const GdkRectangle label = WithinFrame(caption, frame);
  const int top = std::max(label.y + label.height, style->ythickness);
  return GdkRectangle{style->xthickness, top, area.width - 2 * style->xthickness,
                      area.height - top - style->ythickness};
}

bool Contains(const GdkRectangle& outer, const GdkRectangle& inner) {
  return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.width <= outer.x + outer.width &&
         inner.y + inner.height <= outer.y + outer.height;
}

std::string Text(const GdkRectangle& r) {
  return std::to_string(r.x) + "," + std::to_string(r.y) + " " + std::to_string(r.width) + "x" +
         std::to_string(r.height);
}

using GroupBoxTest = KitTest;

TEST_F(GroupBoxTest, ItsControlsLieInsideTheFrameBelowTheCaptionInAnyFont) {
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
    rest->SetAlign(TAlign::alClient);
    rest->SetParent(group);
    form.Show();
    ASSERT_TRUE(ProcessUntil([&] { return gtk_widget_get_mapped(form.Handle()) && form.ClientWidth() == 300; }));
    TInputDriver::ProcessEvents();
    const std::string font = points > 0 ? std::to_string(points) + " points" : "the theme's font";
    GtkWidget* frame = group->Handle();
    const GdkRectangle inside = InsideFrameBelowCaption(frame);
    for (TControl* child : {static_cast<TControl*>(bottom), static_cast<TControl*>(rest)}) {
      const GdkRectangle place = WithinFrame(child->Handle(), frame);
      EXPECT_TRUE(Contains(inside, place)) << child->Name() << " in " << font << " lies at " << Text(place)
                                           << ", the frame's inside is " << Text(inside);
    }
    EXPECT_EQ(group->ClientHeight(), inside.height) << font;
    EXPECT_EQ(group->ClientWidth(), inside.width) << font;
  }
  EXPECT_TRUE(callbackExceptions_.empty());
}

}  // namespace
}  // namespace tsq::test
