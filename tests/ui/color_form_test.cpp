// The colour dialog built from its stored layout: the selector above OK and Abort, a colour
// loaded, changed by the user in the shown dialog and read back.
#include "ui/color_form.h"

#include <memory>

#include "kit/button.h"
#include "kit/form_layout.h"
#include "tests/support/kit/input_driver.h"
#include "tests/support/ui/modal_action.h"
#include "tests/support/ui/ui_form_fixtures.h"
#include "ui/color_selector.h"

namespace tsq::test {
namespace {

using D = TInputDriver;

class ColorFormTest : public UiFormTest {
protected:
  void SetUp() override {
    UiFormTest::SetUp();
    if (IsSkipped()) return;
    SetRequireFormLayouts(true);
    form_.reset(NewForm<TColorForm>(nullptr));
    SetRequireFormLayouts(false);
  }

  // Shows the dialog with color loaded; inside it the user moves the red track bar to red and
  // presses the button. Returns the modal result; color is what the dialog holds after it (what
  // a caller takes on OK).
  TModalResult Edit(TGLVectorf4& color, int red, const char* button) {
    form_->SetColor(color);
    WhenModal(*form_, [&] {
      D::MoveTrackBar(form_->ColorSelector().TrackBars(ciRed), red);
      D::Click(D::Find<TButton>(*form_, button));
    });
    const TModalResult result = form_->ShowModal();
    form_->GetColor(color);
    return result;
  }

  std::unique_ptr<TColorForm> form_;
};

TEST_F(ColorFormTest, TheSelectorFillsTheFormAboveOkAndAbortAtTheBottomRight) {
  EXPECT_EQ(form_->Name(), "ColorForm");
  EXPECT_EQ(form_->Caption(), "Color Selector");
  EXPECT_EQ(form_->Width(), 353);
  EXPECT_EQ(form_->Height(), 393);
  TColorSelector& selector = form_->ColorSelector();
  EXPECT_EQ(&D::Find<TColorSelector>(*form_, "ColorSelector"), &selector);
  EXPECT_EQ(selector.BevelOuter(), TPanelBevel::bvNone);
  EXPECT_EQ(selector.Anchors(), (TAnchors{TAnchorKind::akLeft, TAnchorKind::akTop, TAnchorKind::akRight,
                                          TAnchorKind::akBottom}));
  auto& ok = D::Find<TButton>(*form_, "OkBt");
  auto& abort = D::Find<TButton>(*form_, "AbortBt");
  EXPECT_EQ(ok.Caption(), "OK");
  EXPECT_EQ(ok.ModalResult(), mrOk);
  EXPECT_EQ(abort.Caption(), "Abort");
  EXPECT_EQ(abort.ModalResult(), mrAbort);
  EXPECT_LT(ok.Left(), abort.Left());
  EXPECT_GT(ok.Top(), selector.Top() + selector.Height());
  EXPECT_LE(abort.Left() + abort.Width(), form_->Width());
  EXPECT_LE(abort.Top() + abort.Height(), form_->Height());

  // The selector grows with the form; the buttons keep their distance to its bottom right.
  const int rightGap = form_->Width() - abort.Left();
  const int bottomGap = form_->Height() - ok.Top();
  const int selectorGap = form_->Height() - selector.Height();
  form_->SetBounds(form_->Left(), form_->Top(), 453, 493);
  EXPECT_EQ(selector.Width(), 453);
  EXPECT_EQ(form_->Height() - selector.Height(), selectorGap);
  EXPECT_EQ(form_->Width() - abort.Left(), rightGap);
  EXPECT_EQ(form_->Height() - ok.Top(), bottomGap);
}

TEST_F(ColorFormTest, TheDialogShowsTheLoadedColourAndGivesBackTheUsersOne) {
  for (auto [button, result] : {std::pair{"OkBt", mrOk}, std::pair{"AbortBt", mrAbort}}) {
    TGLVectorf4 color = Vector4f(0.1f, 0.5f, 0.75f, 0.3f);
    EXPECT_EQ(Edit(color, 250, button), result) << button;
    EXPECT_FLOAT_EQ(color.x, 0.25f) << button;
    EXPECT_FLOAT_EQ(color.y, 0.5f) << button;
    EXPECT_FLOAT_EQ(color.z, 0.75f) << button;
    EXPECT_FLOAT_EQ(color.w, 0.3f) << button;
  }
  EXPECT_TRUE(exceptions_.Messages().empty());
}

}  // namespace
}  // namespace tsq::test
