// The node window of the 3D preview item shows the picture of the data archive.
#include "foundation/vfs_manager.h"
#include "kit/bitmap.h"
#include "kit/paint_box.h"
#include "tests/ui/node_window_fixture.h"
#include "ui/item_control_3d.h"
#include "ui/startup.h"

namespace tsq::test {
namespace {

class ItemControl3DTest : public NodeWindowTest {
protected:
  // The guard leaves as soon as the base set-up was skipped or failed, because a derived SetUp
  // goes on running after a skip or fatal failure in the base one.
  void SetUp() override {
    NodeWindowTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    // The initialiser of a local static runs once per process, so the archive is mounted by the
    // first test that gets here and not again for a later one.
    static const bool mounted = [] {
      MountDataArchive(std::string(TSQ_BINARY_DIR) + "/bin/tsq.data");
      return true;
    }();
    (void)mounted;
  }
};

TEST_F(ItemControl3DTest, ShowsThePreviewPictureCentredInThePreviewArea) {
  auto* view = AddItem<TViewItem>(200, 200);
  auto* window = static_cast<TItemControl3D*>(WindowOf(view, &TItemControl3D::Create));
  const TBitmap& image = window->Image();
  ASSERT_FALSE(image.GetEmpty()) << "data/preview3D.png is missing from tsq.data";
  ASSERT_LE(image.Width(), 100);
  ASSERT_LE(image.Height(), 75);
  EXPECT_EQ(window->Height(), 107) << "the stored layout of every node window";
  // Integer division puts an odd leftover pixel on the right or bottom: a height of 60 would give
  // (75 - 60) / 2 = 7, with 8 rows left below.
  const int left = (100 - image.Width()) / 2;
  const int top = (75 - image.Height()) / 2;
  // The middle of the picture, which is opaque.
  const uint32_t argb = image.GetPixel(image.Width() / 2, image.Height() * 3 / 4);
  // Alpha is the top byte; below 0xFF the background would mix in and the exact comparison would
  // fail.
  ASSERT_EQ(argb >> 24, 0xFFu);
  const TColor expected = RGBToColor(uint8_t(argb >> 16), uint8_t(argb >> 8), uint8_t(argb));
  auto& box = TInputDriver::Find<TPaintBox>(*window, "PreviewPB");
  EXPECT_TRUE(PixelsShow(*main_, [&] {
    return PixelOf(box, left + image.Width() / 2, top + image.Height() * 3 / 4) == expected &&
           PixelOf(box, 1, 1) == clWhite;
  })) << "the window does not show the picture";
}

}  // namespace
}  // namespace tsq::test
