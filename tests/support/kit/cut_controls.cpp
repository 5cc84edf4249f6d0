#include "tests/support/kit/cut_controls.h"

#include <gtk/gtk.h>

#include "kit/control.h"
#include "kit/list_box.h"

namespace tsq::test {
namespace {

std::string Size(int width, int height) { return std::to_string(width) + " x " + std::to_string(height); }

void CollectOverreaching(TControl& parent, std::vector<std::string>& found) {
  for (int i = 0; i < parent.ControlCount(); ++i) {
    TControl& child = *parent.Controls(i);
    if (child.Left() < 0 || child.Top() < 0 || child.Left() + child.Width() > parent.ClientWidth() ||
        child.Top() + child.Height() > parent.ClientHeight())
      found.push_back(child.Name() + " (" + std::to_string(child.Left()) + ", " + std::to_string(child.Top()) + ", " +
                      Size(child.Width(), child.Height()) + ") reaches out of " + parent.Name() + " (" +
                      Size(parent.ClientWidth(), parent.ClientHeight()) + ")");
    CollectOverreaching(child, found);
  }
}

// The name of the program's control that a widget belongs to, with the widget's type.
std::string Describe(GtkWidget* widget) {
  TControl* control = TControl::ControlOfWidget(widget);
  std::string text = control != nullptr ? control->Name() : std::string("?");
  text += std::string(" (") + G_OBJECT_TYPE_NAME(widget);
  if (GTK_IS_LABEL(widget)) text += std::string(" \"") + gtk_label_get_text(GTK_LABEL(widget)) + "\"";
  return text + ")";
}

bool ShowsText(GtkWidget* widget) { return GTK_IS_LABEL(widget) || GTK_IS_CELL_VIEW(widget) || GTK_IS_ENTRY(widget); }

// The ink of a text laid out for the widget: what shows of its letters.
PangoRectangle InkOf(PangoLayout* layout) {
  PangoRectangle ink{};
  pango_layout_get_pixel_extents(layout, &ink, nullptr);
  return ink;
}

// A combo box shows its chosen line in a cell view, in the view's font.
PangoRectangle ShownLineInk(GtkWidget* cellView) {
  GtkWidget* box = gtk_widget_get_ancestor(cellView, GTK_TYPE_COMBO_BOX);
  gchar* text = box != nullptr ? gtk_combo_box_get_active_text(GTK_COMBO_BOX(box)) : nullptr;
  if (text == nullptr) return PangoRectangle{};
  PangoLayout* layout = gtk_widget_create_pango_layout(cellView, text);
  g_free(text);
  const PangoRectangle ink = InkOf(layout);
  g_object_unref(layout);
  return ink;
}

PangoRectangle TextInk(GtkWidget* widget) {
  if (GTK_IS_LABEL(widget)) return InkOf(gtk_label_get_layout(GTK_LABEL(widget)));
  if (GTK_IS_ENTRY(widget)) return InkOf(gtk_entry_get_layout(GTK_ENTRY(widget)));
  return ShownLineInk(widget);
}

// The letters of the text fit the widget's room. (GTK asks a line's full height, leading and
// all, which a layout may leave a pixel short of without cutting a letter.)
void CheckTextRoom(GtkWidget* widget, std::vector<std::string>& found) {
  const PangoRectangle ink = TextInk(widget);
  const GtkAllocation& has = widget->allocation;
  if (has.width < ink.width || has.height < ink.height)
    found.push_back(Describe(widget) + " has " + Size(has.width, has.height) + " for letters of " +
                    Size(ink.width, ink.height));
}

// The widget's rectangle lies inside every widget around it, up to root.
void CheckInsideAncestors(GtkWidget* widget, GtkWidget* root, std::vector<std::string>& found) {
  gint x = 0;
  gint y = 0;
  if (!gtk_widget_translate_coordinates(widget, root, 0, 0, &x, &y)) return;
  const int right = x + widget->allocation.width;
  const int bottom = y + widget->allocation.height;
  for (GtkWidget* around = gtk_widget_get_parent(widget); around != nullptr; around = gtk_widget_get_parent(around)) {
    gint ax = 0;
    gint ay = 0;
    if (!gtk_widget_translate_coordinates(around, root, 0, 0, &ax, &ay)) return;
    if (x < ax || y < ay || right > ax + around->allocation.width || bottom > ay + around->allocation.height) {
      found.push_back(Describe(widget) + " lies partly outside " + Describe(around));
      return;
    }
    if (around == root) return;
  }
}

struct TWalk {
  GtkWidget* root;
  std::vector<std::string>* found;
};

void CollectCutText(GtkWidget* widget, gpointer data) {
  const TWalk& walk = *static_cast<TWalk*>(data);
  if (!gtk_widget_is_drawable(widget)) return;
  if (ShowsText(widget)) {
    CheckTextRoom(widget, *walk.found);
    CheckInsideAncestors(widget, walk.root, *walk.found);
  }
  // Also the parts a widget keeps of its own (a combo box's button and shown line).
  if (GTK_IS_CONTAINER(widget)) gtk_container_forall(GTK_CONTAINER(widget), &CollectCutText, data);
}

// A list draws each line a pixel below its row's top: the letters of every line, and of a line
// with the font's tallest and deepest ones, end inside the row, above the next line.
void CheckListRows(TListBox& list, std::vector<std::string>& found) {
  // The box scrolls a viewport on the area its lines are drawn on.
  GtkWidget* viewport = gtk_bin_get_child(GTK_BIN(list.Handle()));
  GtkWidget* lines = viewport != nullptr ? gtk_bin_get_child(GTK_BIN(viewport)) : nullptr;
  if (lines == nullptr) return;
  std::vector<std::string> texts{"Ag"};
  for (int i = 0; i < list.Items().Count(); ++i) texts.push_back(list.Items()[i]);
  const int row = list.ItemRect(0).Bottom - list.ItemRect(0).Top;
  for (const std::string& text : texts) {
    PangoLayout* layout = gtk_widget_create_pango_layout(lines, text.c_str());
    const PangoRectangle ink = InkOf(layout);
    g_object_unref(layout);
    if (1 + ink.y + ink.height > row) {
      found.push_back(list.Name() + " has rows of " + std::to_string(row) + " pixels for \"" + text +
                      "\", whose letters reach " + std::to_string(1 + ink.y + ink.height) + " down");
      return;
    }
  }
}

void CollectCutRows(TControl& parent, std::vector<std::string>& found) {
  if (auto* list = dynamic_cast<TListBox*>(&parent)) CheckListRows(*list, found);
  for (int i = 0; i < parent.ControlCount(); ++i) CollectCutRows(*parent.Controls(i), found);
}

}  // namespace

std::vector<std::string> OverreachingControls(TControl& root) {
  std::vector<std::string> found;
  CollectOverreaching(root, found);
  return found;
}

std::vector<std::string> CutControls(TControl& root) {
  std::vector<std::string> found = OverreachingControls(root);
  TWalk walk{root.Handle(), &found};
  CollectCutText(walk.root, &walk);
  CollectCutRows(root, found);
  return found;
}

}  // namespace tsq::test
