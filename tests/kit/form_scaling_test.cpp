// A stored layout built on a desktop whose font is larger than the 10 points it was measured for
// grows by the ratio of the two: places, sizes, border spacings and explicit font sizes of the
// layout's controls, edges rounded so that controls that met still meet; what another control
// keeps beside itself follows that control; a smaller font keeps the layout; a layout that sizes
// itself for the font opts out.
#include <gtk/gtk.h>

#include <memory>

#include "kit/desktop_font.h"
#include "kit/edit.h"
#include "kit/form.h"
#include "kit/form_layout.h"
#include "kit/label.h"
#include "kit/panel.h"
#include "kit_test_support.h"
#include "tests/support/kit/desktop_font_override.h"

namespace tsq::test {
namespace {

struct TBounds {
  int left, top, width, height;
  bool operator==(const TBounds&) const = default;
};

TBounds BoundsOf(const TControl& control) {
  return {control.Left(), control.Top(), control.Width(), control.Height()};
}

class TScaledForm : public TForm {
public:
  using TForm::TForm;

  static void BuildLayout(TScaledForm& f) {
    f.SetBounds(40, 50, 300, 200);
    f.bar_ = Place<TPanel>(f, &f, 0, 0, 300, 30);
    f.bar_->SetAlign(TAlign::alTop);
    f.label_ = Place<TLabel>(f, f.bar_, 8, 4, 100, 16);
    f.label_->Font().SetSize(8);
    f.stretched_ = Place<TEdit>(f, &f, 8, 40, 284, 24);
    f.stretched_->SetAnchors({TAnchorKind::akLeft, TAnchorKind::akTop, TAnchorKind::akRight});
    // An edit reaching down to its panel's bottom edge, at lengths where scaling each size
    // alone would round the edit past it.
    f.panel_ = Place<TPanel>(f, &f, 8, 70, 200, 88);
    f.lowest_ = Place<TEdit>(f, f.panel_, 0, 64, 200, 24);
    f.spaced_ = Place<TPanel>(f, &f, 0, 0, 50, 20);
    f.spaced_->SetAlign(TAlign::alBottom);
    f.spaced_->SetBorderSpacing(10);
    // Made and placed by the edit, as a track bar keeps its spin edit.
    f.companion_ = new TPanel(f.stretched_);
    f.companion_->SetBounds(250, 170, 20, 20);
    f.companion_->SetParent(&f);
    f.SetScaled(scaled_);
  }

  template <class T>
  static T* Place(TScaledForm& f, TControl* parent, int left, int top, int width, int height) {
    auto* control = new T(&f);
    control->SetBounds(left, top, width, height);
    control->SetParent(parent);
    return control;
  }

  static inline bool scaled_ = true;
  TPanel* bar_ = nullptr;
  TLabel* label_ = nullptr;
  TEdit* stretched_ = nullptr;
  TPanel* panel_ = nullptr;
  TEdit* lowest_ = nullptr;
  TPanel* spaced_ = nullptr;
  TPanel* companion_ = nullptr;
};

const TFormLayoutRegistration<TScaledForm> kLayout(&TScaledForm::BuildLayout);

using FormScalingTest = KitTest;

TEST_F(FormScalingTest, ALargerFontScalesTheLayoutItsControlsStillMeetingWhereTheyMet) {
  const TDesktopFontOverride font("Sans 14");
  ASSERT_DOUBLE_EQ(LayoutScale(), 1.4);
  std::unique_ptr<TScaledForm> form(NewForm<TScaledForm>(nullptr));
  EXPECT_EQ(BoundsOf(*form), (TBounds{40, 50, 420, 280})) << "the form keeps its place and grows";
  EXPECT_EQ(form->LayoutWidth(), 420);
  EXPECT_EQ(BoundsOf(*form->bar_), (TBounds{0, 0, 420, 42}));
  EXPECT_EQ(BoundsOf(*form->label_), (TBounds{11, 6, 140, 22}));
  EXPECT_EQ(form->label_->Font().Size(), 11);
  EXPECT_EQ(BoundsOf(*form->stretched_), (TBounds{11, 56, 398, 34})) << "anchored right: stretched once, not twice";
  EXPECT_EQ(BoundsOf(*form->panel_), (TBounds{11, 98, 280, 123}));
  EXPECT_EQ(form->lowest_->Top() + form->lowest_->Height(), form->panel_->Height());
  EXPECT_EQ(form->spaced_->BorderSpacing(), 14);
  EXPECT_EQ(form->spaced_->Height(), 28);
  EXPECT_EQ(BoundsOf(*form->companion_), (TBounds{250, 170, 20, 20})) << "the edit's own control was scaled";
  form->BeforeDestruction();
}

TEST_F(FormScalingTest, ASmallerFontOrALayoutThatSizesItselfKeepsTheStoredSizes) {
  for (const bool smallerFont : {true, false}) {
    const TDesktopFontOverride font(smallerFont ? "Sans 8" : "Sans 18");
    TScaledForm::scaled_ = smallerFont;
    std::unique_ptr<TScaledForm> form(NewForm<TScaledForm>(nullptr));
    TScaledForm::scaled_ = true;
    EXPECT_EQ(BoundsOf(*form), (TBounds{40, 50, 300, 200})) << (smallerFont ? "Sans 8" : "not scaled");
    EXPECT_EQ(BoundsOf(*form->lowest_), (TBounds{0, 64, 200, 24}));
    EXPECT_EQ(form->label_->Font().Size(), 8);
    form->BeforeDestruction();
  }
}

}  // namespace
}  // namespace tsq::test
