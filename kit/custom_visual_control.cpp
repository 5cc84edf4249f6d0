/*
 * Registers a drawing-area subclass with GObject by hand and creates its widgets on a given X
 * visual. CreateWidget asks for the type, which is registered on the first request, then gives the
 * new widget a colormap of the visual. When GTK realises the widget, it creates the X window on
 * that colormap's visual, and from then on XWindow can report its id. The class functions share
 * parentClass, filled when the class is initialised and read when a widget is destroyed.
 */
#include "kit/custom_visual_control.h"

#include <gdk/gdkx.h>
#include <gtk/gtk.h>

#include "foundation/logger.h"

namespace tsq {

namespace {

GtkObjectClass* parentClass = nullptr;

const char* kGLAreaTypeName = "GtkGLArea";

void GLAreaDestroy(GtkObject* object) {
  // The toolkit calls this from C; nothing may be thrown across it.
  if (object == nullptr || !G_TYPE_CHECK_INSTANCE_TYPE(object, GtkGLAreaGetType())) {
    Logger().ErrorText(kGLAreaTypeName, "destroy called for an object of another type");
    return;
  }
  // The drawing area's own destroy must still run, since this function took its place in the
  // class.
  if (parentClass != nullptr && parentClass->destroy != nullptr) parentClass->destroy(object);
}

void GLAreaClassInit(gpointer klass, gpointer) {
  // Kept before the destroy slot is replaced below, so that GLAreaDestroy can reach the inherited
  // one.
  parentClass = static_cast<GtkObjectClass*>(g_type_class_peek_parent(klass));
  if (parentClass == nullptr) {
    Logger().ErrorText(kGLAreaTypeName, "gtk_custom_widget_class_init parent_class=nil");
    return;
  }
  auto* objectClass = GTK_OBJECT_CLASS(klass);
  if (objectClass == nullptr) {
    Logger().ErrorText(kGLAreaTypeName, "gtk_custom_widget_class_init object_class=nil");
    return;
  }
  objectClass->destroy = &GLAreaDestroy;
}

void GLAreaInit(GTypeInstance* instance, gpointer) {
  GtkWidget* widget = GTK_WIDGET(instance);
  gtk_widget_set_double_buffered(widget, FALSE);
  gtk_widget_set_has_window(widget, TRUE);
}

// The system colormap when it already uses the visual, otherwise a new one on it.
GdkColormap* ColormapForVisual(uint64_t visualID) {
  GdkColormap* system = gdk_colormap_get_system();
  if (GDK_VISUAL_XVISUAL(gdk_colormap_get_visual(system))->visualid == visualID) {
    g_object_ref(system);
    return system;
  }
  GdkVisual* visual = gdk_x11_screen_lookup_visual(gdk_screen_get_default(), static_cast<VisualID>(visualID));
  if (visual == nullptr) {
    Logger().ErrorText(kGLAreaTypeName, "X visual 0x%x not found, using the system colormap", unsigned(visualID));
    g_object_ref(system);
    return system;
  }
  return gdk_colormap_new(visual, FALSE);
}

}  // namespace

GType GtkGLAreaGetType() {
  static const GType type = [] {
    // The subclass adds no fields, so its class and instance sizes are those of the drawing area,
    // asked of GObject at run time.
    GTypeQuery query;
    g_type_query(GTK_TYPE_DRAWING_AREA, &query);
    GTypeInfo info{};
    info.class_size = static_cast<guint16>(query.class_size);
    info.class_init = &GLAreaClassInit;
    info.instance_size = static_cast<guint16>(query.instance_size);
    info.instance_init = &GLAreaInit;
    return g_type_register_static(GTK_TYPE_DRAWING_AREA, kGLAreaTypeName, &info, GTypeFlags(0));
  }();
  return type;
}

TCustomVisualControl::TCustomVisualControl(TComponent* owner, uint64_t visualID)
    : TControl(owner), visualID_(visualID) {
  SetCanFocus(true);
}

unsigned long TCustomVisualControl::XWindow() {
  if (!HandleAllocated()) return 0;
  GdkWindow* window = gtk_widget_get_window(Handle());
  return window != nullptr ? GDK_WINDOW_XID(window) : 0;
}

GtkWidget* TCustomVisualControl::CreateWidget() {
  GtkWidget* widget = GTK_WIDGET(g_object_new(GtkGLAreaGetType(), nullptr));
  GdkColormap* colormap = ColormapForVisual(visualID_);
  // This has to come before the widget is realised, as GTK refuses to change the colormap
  // afterwards. The widget takes its own reference, so the local one is dropped.
  gtk_widget_set_colormap(widget, colormap);
  g_object_unref(colormap);
  return widget;
}

}  // namespace tsq
