// The colour selector on a shown form: its layout, captions, and what its strips and preview
// show, read back from the screen.
#include "ui/color_selector.h"

#include <clocale>
#include <cmath>
#include <memory>

#include "tests/support/kit/input_driver.h"
#include "tests/support/ui/ui_form_fixtures.h"

namespace tsq::test {
namespace {

// The three channels differ, so a mix that swaps channels or reads the wrong one gives another
// colour and fails.
constexpr TColor kPanelColor = RGBToColor(40, 80, 120);

// Lets one EXPECT_EQ compare all four sides of a control. The tables below fill it by position, so
// the order of the fields must stay left, top, width, height.
struct TBounds {
  int left, top, width, height;
  bool operator==(const TBounds&) const = default;
};

TBounds BoundsOf(const TControl& control) {
  return {control.Left(), control.Top(), control.Width(), control.Height()};
}

// The mixing rule, worked out on its own: each channel over the panel's by alpha.
TColor Expected(float r, float g, float b, float a, TColor panel) {
  // Alpha 0 gives the panel's channel back, alpha 1 gives 255 * c. Halfway, 0.2 over the panel's
  // 40 is 0.5 * 40 + 255 * 0.2 * 0.5 = 45.5, which rounds to 46; cutting the fraction off would
  // give 45.
  auto mix = [a](float c, uint8_t p) {
    return static_cast<uint8_t>(std::nearbyint((1.0 - a) * p + 255.0 * c * a));
  };
  return RGBToColor(mix(r, ColorRed(panel)), mix(g, ColorGreen(panel)), mix(b, ColorBlue(panel)));
}

// Builds the selector by code on a bare form, without a stored layout. The selector gets the form
// as its constructor argument and the fixture does not delete it, so selector_ must not be used
// once form_ is gone.
class ColorSelectorTest : public UiFormTest {
protected:
  // Whether the control shows the colour at (x, y) once its form was raised and repainted: the
  // repaint is over when RaiseForReading returns, so one look tells.
  bool Shows(TControl& control, int x, int y, TColor color) {
    RaiseForReading(*form_);
    const TColor shown = ControlPixel(control, x, y);
    if (shown == color) return true;
    // The caller's EXPECT_TRUE sees just true or false, so both colours are reported here; the
    // caller then adds where it looked.
    ADD_FAILURE() << std::hex << "shows " << shown << " instead of " << color;
    return false;
  }

  void SetUp() override {
    UiFormTest::SetUp();
    // A skip in the base class leaves just the base's SetUp, so without this return the form would
    // still be built.
    if (IsSkipped()) return;
    form_ = std::make_unique<TForm>();
    form_->SetBounds(60, 60, 353, 340);
    selector_ = new TColorSelector(form_.get());
    selector_->SetName("ColorSelector");
    selector_->SetBounds(0, 0, 353, 340);
    selector_->SetParent(form_.get());
    form_->Show();
    TInputDriver::ProcessEvents();
  }

  std::unique_ptr<TForm> form_;
  TColorSelector* selector_ = nullptr;
};

TEST_F(ColorSelectorTest, RowsAndPreviewAreLaidOutForThePanelsSize) {
  struct Case {
    bool showLabels;
    int width, height;
    int rowHeight;
    TBounds preview;
  };
  // With labels, four rows of 56 plus a margin of 8 put the preview at 232, and 340 - 232 - 8
  // leaves 100 for its height. Without labels it is 4 * 40 + 8 = 168 and 164.
  const Case cases[] = {
      {true, 353, 340, 56, {8, 232, 337, 100}},
      {false, 353, 340, 40, {8, 168, 337, 164}},
      {true, 12, 200, 56, {8, 232, 0, 0}},  // too small: nothing is negative
  };
  for (const Case& c : cases) {
    selector_->SetShowLabels(c.showLabels);
    selector_->SetBounds(0, 0, c.width, c.height);
    for (TColorIdent row : {ciRed, ciGreen, ciBlue, ciAlpha}) {
      // The row's enum value serves as its number from the top. Blue with labels: 2 * 56 + 8 = 120
      // for the label, 136 for the track bar and 161 for the strip.
      const int y = row * c.rowHeight + 8;
      const int barTop = c.showLabels ? y + 16 : y;
      EXPECT_EQ(selector_->Labels(row).Visible(), c.showLabels);
      if (c.showLabels) {
        EXPECT_EQ(selector_->Labels(row).Left(), 8);
        EXPECT_EQ(selector_->Labels(row).Top(), y);
      }
      EXPECT_EQ(BoundsOf(selector_->TrackBars(row)), (TBounds{8, barTop, std::max(0, c.width - 16), 25}))
          << c.width << " row " << row;
      // The strip is inset 12 further than the track bar on both sides: 353 - 40 = 313 wide. At
      // width 12 the difference is negative and the expected width is 0.
      EXPECT_EQ(BoundsOf(selector_->GradientBoxes(row)), (TBounds{20, barTop + 25, std::max(0, c.width - 40), 8}))
          << c.width << " row " << row;
    }
    EXPECT_EQ(BoundsOf(selector_->Preview()), c.preview) << c.width;
  }
}

TEST_F(ColorSelectorTest, ColoursGoInAndOutThroughTheTrackBarsAndTheCaptionsFollow) {
  float r = 0, g = 0, b = 0, a = 0;
  selector_->GetColor(r, g, b, a);
  EXPECT_EQ((std::array<float, 4>{r, g, b, a}), (std::array<float, 4>{1, 1, 1, 1})) << "a new selector is opaque white";
  EXPECT_EQ(selector_->Labels(ciRed).Caption(), "Red (1.000):");

  // Captions use "." whatever the locale says.
  const char* german = std::setlocale(LC_ALL, "de_DE.UTF-8");
  // The values meet positions in thousandths: 0.0004 is 0.4 of a step and lands on 0, 0.7504 lands
  // on 750. The captions must show these rounded values.
  selector_->SetColor(0.25f, 0.5f, 0.0004f, 0.7504f);
  // The locale belongs to the whole process, so it is put back before any check or later test
  // runs. If setlocale returned null, the locale had not changed and the captions above prove
  // nothing about the comma.
  std::setlocale(LC_ALL, "C");
  if (german == nullptr) ADD_FAILURE() << "the de_DE.UTF-8 locale is missing (package locales-all)";
  EXPECT_EQ(selector_->TrackBars(ciRed).Position(), 250);
  EXPECT_EQ(selector_->TrackBars(ciBlue).Position(), 0);
  EXPECT_EQ(selector_->TrackBars(ciAlpha).Position(), 750);
  EXPECT_EQ(selector_->Labels(ciRed).Caption(), "Red (0.250):");
  EXPECT_EQ(selector_->Labels(ciGreen).Caption(), "Green (0.500):");
  EXPECT_EQ(selector_->Labels(ciBlue).Caption(), "Blue (0.000):");
  EXPECT_EQ(selector_->Labels(ciAlpha).Caption(), "Alpha (0.750):");

  TInputDriver::MoveTrackBar(selector_->TrackBars(ciGreen), 125);
  selector_->GetColor(r, g, b, a);
  EXPECT_FLOAT_EQ(g, 0.125f);
  EXPECT_EQ(selector_->Labels(ciGreen).Caption(), "Green (0.125):");
  EXPECT_EQ(selector_->Labels(ciGreen).ShownText(), "Green (0.125):");

  selector_->SetEnabled(false);
  for (TColorIdent row : {ciRed, ciGreen, ciBlue, ciAlpha}) {
    EXPECT_FALSE(selector_->Labels(row).Enabled());
    EXPECT_FALSE(selector_->TrackBars(row).Enabled());
    EXPECT_FALSE(selector_->GradientBoxes(row).Enabled());
  }
  selector_->SetEnabled(true);
  EXPECT_TRUE(selector_->TrackBars(ciAlpha).Enabled());
  EXPECT_TRUE(exceptions_.Messages().empty());
}

TEST_F(ColorSelectorTest, PreviewAndStripsShowTheColourMixedOverThePanelByItsAlpha) {
  selector_->SetColor(kPanelColor);
  const float r = 0.2f, g = 0.6f, b = 1.0f;
  for (float a : {0.0f, 0.5f, 1.0f}) {
    selector_->SetColor(r, g, b, a);
    TPaintBox& preview = selector_->Preview();
    const TColor mixed = Expected(r, g, b, a, kPanelColor);
    EXPECT_TRUE(Shows(preview, preview.Width() / 2, preview.Height() / 2, mixed)) << "preview at alpha " << a;
    EXPECT_EQ(ControlPixel(preview, 0, 0), clBlack) << "the preview's outline";
    if (a == 0) {
      // Holds Expected itself to fixed numbers, so that a mistake in the helper cannot agree with
      // the same mistake in the selector: 0.2 * 255 = 51 and 0.6 * 255 = 153.
      EXPECT_EQ(mixed, kPanelColor);
    } else if (a == 1) {
      EXPECT_EQ(mixed, RGBToColor(51, 153, 255));
    }

    // Each strip runs its channel from 0 in the first column to 1 in the last.
    for (TColorIdent row : {ciRed, ciGreen, ciBlue, ciAlpha}) {
      TPaintBox& strip = selector_->GradientBoxes(row);
      // Dividing by the last column rather than the width makes the strip end at exactly 1. At 313
      // pixels the columns read are 0, 104 and 312, for 0, a third and 1.
      const int last = strip.Width() - 1;
      for (int x : {0, last / 3, last}) {
        std::array<float, 4> c{r, g, b, a};
        // On the alpha strip this replaces the alpha of the mix, so its colours do not depend on
        // the a of the outer loop.
        c[row] = static_cast<float>(x) / static_cast<float>(last);
        EXPECT_TRUE(Shows(strip, x, strip.Height() / 2, Expected(c[0], c[1], c[2], c[3], kPanelColor)))
            << "strip " << row << " column " << x << " at alpha " << a;
      }
    }
  }
  const int last = selector_->GradientBoxes(ciAlpha).Width() - 1;
  EXPECT_TRUE(Shows(selector_->GradientBoxes(ciAlpha), 0, 4, kPanelColor)) << "the alpha strip starts at the panel";
  EXPECT_TRUE(Shows(selector_->GradientBoxes(ciAlpha), last, 4, RGBToColor(51, 153, 255))) << "and ends opaque";
}

TEST_F(ColorSelectorTest, WithoutAColourOfItsOwnThePanelMixesOverTheThemesBackground) {
  selector_->SetColor(0.2f, 0.6f, 1.0f, 0.0f);
  RaiseForReading(*form_);
  // The theme's colour is not known beforehand, so it is read from the screen at a point in the
  // margin, outside the rows and the preview, which start at 8. With alpha 0 the preview must show
  // just that.
  const TColor shown = ControlPixel(*selector_, 2, 2);
  TPaintBox& preview = selector_->Preview();
  EXPECT_TRUE(Shows(preview, preview.Width() / 2, preview.Height() / 2, shown));
}

}  // namespace
}  // namespace tsq::test
