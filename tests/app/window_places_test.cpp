// The main window waits for the window manager to frame the preview before it places the pair
// for good; a main window that is gone by the time the answer comes must not be placed.
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <vector>

#include "kit/application.h"
#include "program_forms_fixture.h"
#include "tests/support/kit/process_until.h"
#include "tests/support/kit/window_manager_round_trip.h"
#include "ui/main_form.h"
#include "ui/render_form.h"

namespace tsq::test {
namespace {

GdkAtom FrameExtentsAtom() { return gdk_atom_intern("_NET_FRAME_EXTENTS", FALSE); }

std::vector<long> FrameExtentsProperty(GdkWindow* window) {
  GdkAtom type = GDK_NONE;
  gint format = 0, length = 0;
  guchar* data = nullptr;
  std::vector<long> values;
  if (gdk_property_get(window, FrameExtentsAtom(), gdk_atom_intern("CARDINAL", FALSE), 0, 64, FALSE, &type, &format,
                       &length, &data) &&
      format == 32)
    values.assign(reinterpret_cast<long*>(data), reinterpret_cast<long*>(data) + length / sizeof(long));
  g_free(data);
  return values;
}

struct TFrameNotes {
  int set = 0;
  int deleted = 0;
};

gboolean CountFrameNote(GtkWidget*, GdkEventProperty* event, gpointer data) {
  auto* notes = static_cast<TFrameNotes*>(data);
  if (event->atom == FrameExtentsAtom()) ++(event->state == GDK_PROPERTY_NEW_VALUE ? notes->set : notes->deleted);
  return FALSE;
}

// Puts the preview back as it was for the tests that follow, however this one ends: its place,
// its frame extents, and no handler of the test's on it.
struct TPreviewKept {
  explicit TPreviewKept(TFrameNotes& notes)
      : left(RenderForm->Left()), top(RenderForm->Top()), width(RenderForm->Width()), height(RenderForm->Height()),
        extents(FrameExtentsProperty(Window())),
        counting(g_signal_connect(RenderForm->Handle(), "property-notify-event", G_CALLBACK(CountFrameNote), &notes)) {
    extents.resize(4, 0);
    gdk_window_set_events(Window(), static_cast<GdkEventMask>(gdk_window_get_events(Window()) | GDK_PROPERTY_CHANGE_MASK));
  }
  ~TPreviewKept() {
    g_signal_handler_disconnect(RenderForm->Handle(), counting);
    if (FrameExtentsProperty(Window()).empty()) SetFrameExtents();
    RenderForm->SetBounds(left, top, width, height);
  }
  static GdkWindow* Window() { return gtk_widget_get_window(RenderForm->Handle()); }
  // As the window manager frames the window.
  void SetFrameExtents() const {
    gdk_property_change(Window(), FrameExtentsAtom(), gdk_atom_intern("CARDINAL", FALSE), 32, GDK_PROP_MODE_REPLACE,
                        reinterpret_cast<const guchar*>(extents.data()), 4);
  }

  const int left, top, width, height;
  std::vector<long> extents;
  const gulong counting;
};

using WindowPlacesTest = ProgramFormsTest;

TEST_F(WindowPlacesTest, AMainWindowGoneBeforeThePreviewIsFramedIsNotPlacedWhenTheFrameComes) {
  ASSERT_TRUE(RenderForm->Visible());
  TFrameNotes notes;
  const TPreviewKept kept(notes);
  GdkWindow* preview = TPreviewKept::Window();
  // As a preview shown a moment ago, not framed yet; the notes of earlier frames are all handled.
  gdk_property_delete(preview, FrameExtentsAtom());
  ASSERT_TRUE(ProcessUntil([&] { return notes.deleted > 0; }));

  TMainForm* gone = nullptr;
  Application().CreateForm(gone);
  gone->Show();
  delete gone;
  // Where no placing of the pair would put it: a call into the gone window would move it.
  RenderForm->SetBounds(0, 0, kept.width, kept.height);
  ASSERT_TRUE(AwaitWindowManagerRoundTrip(preview));
  const int leftBefore = RenderForm->Left(), topBefore = RenderForm->Top();

  // The window manager's answer comes late.
  kept.SetFrameExtents();
  EXPECT_TRUE(ProcessUntil([&] { return notes.set > 0; }));
  ASSERT_TRUE(AwaitWindowManagerRoundTrip(preview));
  EXPECT_EQ(RenderForm->Left(), leftBefore) << "placed by a main window that is gone";
  EXPECT_EQ(RenderForm->Top(), topBefore);
  EXPECT_TRUE(errors_.empty());
}

}  // namespace
}  // namespace tsq::test
