// The start-up baseline of a GL program: the least a GTK2 program does to put a window on the
// screen with a GLX context made current on it (which loads the GL driver, the part of a start
// that any GL program pays).
#include <GL/glx.h>
#include <gdk/gdkx.h>
#include <gtk/gtk.h>

#include <cstdio>

int main(int argc, char** argv) {
  gtk_init(&argc, &argv);
  Display* display = GDK_DISPLAY_XDISPLAY(gdk_display_get_default());
  int attributes[] = {GLX_RGBA, GLX_DOUBLEBUFFER, GLX_RED_SIZE, 8, GLX_GREEN_SIZE, 8, GLX_BLUE_SIZE, 8,
                      GLX_DEPTH_SIZE, 24, None};
  XVisualInfo* visual = glXChooseVisual(display, DefaultScreen(display), attributes);
  if (!visual) {
    std::fprintf(stderr, "no GLX visual\n");
    return 1;
  }
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_title(GTK_WINDOW(window), "empty GL");
  gtk_window_set_default_size(GTK_WINDOW(window), 652, 477);
  g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), nullptr);
  GtkWidget* area = gtk_drawing_area_new();
  GdkVisual* gdkVisual = gdk_x11_screen_lookup_visual(gdk_screen_get_default(), visual->visualid);
  gtk_widget_set_colormap(area, gdk_colormap_new(gdkVisual, FALSE));
  gtk_widget_set_double_buffered(area, FALSE);
  gtk_container_add(GTK_CONTAINER(window), area);
  gtk_widget_realize(area);
  GLXContext context = glXCreateContext(display, visual, nullptr, True);
  if (!context || !glXMakeCurrent(display, GDK_WINDOW_XID(area->window), context)) {
    std::fprintf(stderr, "cannot make a GLX context current\n");
    return 1;
  }
  gtk_widget_show_all(window);
  gtk_main();
  return 0;
}
