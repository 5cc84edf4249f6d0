#pragma once
// What a user meets on the screen, for tests that drive the whole program through its main
// window: the node windows on the canvas, the menu entries and tool buttons, the preview
// window's pixels, and pictures of the test's own to open.
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "gl/bitmap_file_type.h"
#include "gl/bitmap_format.h"
#include "program_forms_fixture.h"
#include "tests/support/temp_dir.h"

namespace tsq {
class TForm;
class TItem;
class TItem2D;
class TItemControl;
class TMenuItem;
class TToolButton;
}  // namespace tsq

namespace tsq::test {

using TRgba = std::array<uint8_t, 4>;

// A point of the shown picture: 0..1 from its left and from its top.
struct TPicturePoint {
  float U;
  float V;
};

class UserScenarioTest : public ProgramFormsTest {
protected:
  void TearDown() override;

  // The filter and generator forms stand taller than the main window leaves them room for, and
  // the canvas above them shrinks to nothing: the user makes the window taller to see the node
  // windows. The next test gets the window as it was.
  void MakeTheMainWindowTaller();
  TMenuItem& Entry(const std::string& path);
  TToolButton& Button(const std::string& name);
  TItemControl* WindowOf(const TItem* item);
  TItem* LastItem();
  // Drags the node window by its caption bar to a place on the canvas, where no other window
  // covers it (new windows are cascaded over each other).
  static void Place(TItemControl& window, int left, int top);

  void Settle();

  // The colours the preview window shows at points of its picture, from a frame drawn after
  // every item has settled. The picture is taken to be square and fitted into the window.
  std::vector<TRgba> SeenInPreview(const std::vector<TPicturePoint>& points);
  // The colour the screen shows at a point of the node window's 100 x 75 preview.
  static TRgba NodePreviewPixel(TItemControl& window, int x, int y);
  // Whether what the screen shows comes to pass within the time given. Tests running beside
  // this one share the X display: the main window is raised and repainted before each look.
  static bool ScreenShows(const std::function<bool()>& condition, int timeoutMs = 10000);
  // A frame of the preview window is drawn within the time given.
  bool PreviewDraws(int timeoutMs = 120000);

  // A picture file of the test's own: width x height RGBA pixels from colour(x, y), written by
  // the program's own image writer.
  std::string WritePicture(const std::string& name, int width, int height,
                           const std::function<TRgba(int x, int y)>& colour, TglBitmapFileType type);

  // Answers the next dialog, which must be this form shown modally (the item pickers and the
  // source dialog are the program's own forms), with act once it is on the screen; act ends it
  // with one of its buttons (the dialog service closes a form that act leaves open). A form that
  // the test expected but that never came fails the test at its end.
  void WhenShown(TForm& form, std::function<void(TForm&)> act);

  TempDir dir_;

private:
  struct TPendingAct;

  std::vector<TPendingAct*> pendingActs_;
  int savedTop_ = -1;
  int savedHeight_ = -1;
};

}  // namespace tsq::test
