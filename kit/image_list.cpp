/*
 * Keeps pictures of one common size and owns one reference to each, taken or created in Add and
 * dropped in Clear, which the destructor also calls.
 */
#include "kit/image_list.h"

#include <gtk/gtk.h>

#include "foundation/exceptions.h"
#include "kit/widget_set.h"

namespace tsq {

TImageList::TImageList(TComponent* owner) : TComponent(owner) {}

TImageList::~TImageList() { Clear(); }

// Pictures are scaled only as they are added, so a later change would leave the earlier ones at
// the old size.
void TImageList::SetSize(int width, int height) {
  if (!images_.empty()) throw EInvalidOperation("the size of an image list is set while it is empty");
  width_ = width;
  height_ = height;
}

// The caller keeps its own reference: a fitting picture is shared, another is replaced by a scaled
// copy.
int TImageList::Add(GdkPixbuf* picture) {
  if (picture == nullptr) throw EArgumentNil("picture");
  if (gdk_pixbuf_get_width(picture) == width_ && gdk_pixbuf_get_height(picture) == height_)
    images_.push_back(GDK_PIXBUF(g_object_ref(picture)));
  else
    images_.push_back(gdk_pixbuf_scale_simple(picture, width_, height_, GDK_INTERP_BILINEAR));
  return Count() - 1;
}

int TImageList::AddStock(const char* stockId) {
  InitializeWidgetSet();
  // Rendering a stock icon needs a widget for its style, so a temporary one serves.
  GtkWidget* probe = gtk_invisible_new();
  GdkPixbuf* icon = gtk_widget_render_icon(probe, stockId, GTK_ICON_SIZE_MENU, nullptr);
  gtk_widget_destroy(probe);
  if (icon == nullptr) throw EInvalidOperation(std::string("no stock icon ") + stockId);
  int index = Add(icon);
  // Add holds its own reference by now, so this one is released.
  g_object_unref(icon);
  return index;
}

GdkPixbuf* TImageList::Picture(int index) const {
  if (index < 0 || index >= Count()) throw EOutOfRange(index, 0, Count() - 1);
  return images_[static_cast<size_t>(index)];
}

void TImageList::Clear() {
  for (GdkPixbuf* image : images_) g_object_unref(image);
  images_.clear();
}

}  // namespace tsq
