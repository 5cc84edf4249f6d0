// The multi-line text box, and forms of the program shown modally through the dialog service.
#include <gtk/gtk.h>

#include <memory>
#include <string>

#include "kit/button.h"
#include "kit/dialog_service.h"
#include "kit/form.h"
#include "kit/memo.h"
#include "kit_test_support.h"
#include "tests/support/kit/input_driver.h"
#include "tests/support/kit/scripted_dialog_service.h"

namespace tsq::test {
namespace {

using D = TInputDriver;

// A form with a client-aligned memo above a bottom button that answers mrClose. The memo and
// button are built with the form as their owner, so the tests hold plain pointers and do not
// delete them. The form stays unshown here, because one test sets text before any window exists
// and the other leaves showing to the dialog service.
class MemoTest : public KitTest {
protected:
  void SetUp() override {
    KitTest::SetUp();
    // A skip raised in the base SetUp returns from that function alone, so without this check the
    // widgets below would still be built.
    if (IsSkipped()) return;
    form_ = std::make_unique<TForm>();
    form_->SetName("ViewerForm");
    form_->SetCaption("Viewer");
    form_->SetBounds(40, 40, 300, 200);
    memo_ = new TMemo(form_.get());
    memo_->SetName("TextMemo");
    memo_->SetAlign(TAlign::alClient);
    memo_->SetParent(form_.get());
    auto* close = new TButton(form_.get());
    close->SetName("CloseBt");
    close->SetModalResult(mrClose);
    close->SetBounds(0, 0, 60, 24);
    close->SetAlign(TAlign::alBottom);
    close->SetParent(form_.get());
  }

  std::unique_ptr<TForm> form_;
  TMemo* memo_ = nullptr;
};

TEST_F(MemoTest, ShowsTheTextSetBeforeAndAfterItsWidgetExistsAndTakesTyping) {
  memo_->SetText("first\nsecond");
  memo_->SetReadOnly(true);
  form_->Show();
  ASSERT_TRUE(ProcessUntil([&] { return gtk_widget_get_mapped(memo_->Handle()) != 0; }));
  EXPECT_EQ(memo_->Text(), "first\nsecond");
  EXPECT_EQ(memo_->LineCount(), 2);
  D::Type(*memo_, "x");
  EXPECT_EQ(memo_->Text(), "first\nsecond") << "read-only";

  memo_->SetReadOnly(false);
  memo_->SetText("");
  // An empty text still counts as one line, as does a text without a line break.
  EXPECT_EQ(memo_->LineCount(), 1);
  D::Type(*memo_, "ab");
  EXPECT_EQ(memo_->Text(), "ab");
  // Bytes that are no UTF-8 would make GTK refuse the whole text.
  memo_->SetText(std::string("bad \xff byte"));
  // The stray byte 0xFF becomes U+FFFD, the three bytes EF BF BD, and the text around it is kept.
  EXPECT_EQ(memo_->Text(), "bad \xef\xbf\xbd byte");
}

TEST_F(MemoTest, AModalFormIsShownForRealAndAnsweredByTheScript) {
  TScriptedDialogService script;
  TDialogServiceOverride use(script);
  memo_->SetText("line one\nline two");
  std::string seen;
  bool wasMapped = false;
  // The script's answers are used up in the order they are queued, one for each ShowModalForm call
  // below. This callback runs while the first call is still in progress, so what it sees goes into
  // locals that are checked after the call returns.
  script.AnswerForm([&](TForm& form) {
    wasMapped = gtk_widget_get_mapped(form.Handle()) != 0;
    seen = D::Find<TMemo>(form, "TextMemo").Text();
    D::Click(D::Find<TButton>(form, "CloseBt"));
  });
  script.AnswerForm(nullptr);  // left open: the service closes it
  script.AnswerCancel();

  EXPECT_EQ(DialogService().ShowModalForm(*form_), mrClose);
  EXPECT_TRUE(wasMapped);
  EXPECT_EQ(seen, "line one\nline two");
  EXPECT_EQ(DialogService().ShowModalForm(*form_), mrCancel);
  EXPECT_FALSE(form_->Visible());
  EXPECT_EQ(DialogService().ShowModalForm(*form_), mrCancel) << "cancelled before it was shown";
  // The cancelled call is recorded as a question too, which makes three. The assertion stops the
  // test here if there are fewer, since the next lines index the list.
  ASSERT_EQ(script.Questions().size(), 3u);
  EXPECT_EQ(script.Questions()[0].Kind, TDialogKind::dkForm);
  EXPECT_EQ(script.Questions()[0].Caption, "Viewer");
  EXPECT_EQ(script.Questions()[0].Text, "ViewerForm");
  EXPECT_THROW(DialogService().ShowModalForm(*form_), EDialogScript) << "no answer left";
  EXPECT_TRUE(callbackExceptions_.empty());
}

}  // namespace
}  // namespace tsq::test
