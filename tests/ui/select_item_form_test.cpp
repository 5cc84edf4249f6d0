// The item picker over the real item list: which items it offers a consumer, which line it
// preselects, and what it hands back after the user's choice.
#include "ui/select_item_form.h"

#include <gtk/gtk.h>

#include <functional>
#include <memory>

#include "items/item_class.h"
#include "items/item_list.h"
#include "items/texture_item.h"
#include "kit/button.h"
#include "kit/form_layout.h"
#include "kit/list_box.h"
#include "tests/items/test_item.h"
#include "tests/support/kit/input_driver.h"
#include "tests/support/ui/ui_form_fixtures.h"

namespace tsq::test {
namespace {

using D = TInputDriver;

// A consumer with one slot, as filters have.
class TLinkItem : public TTestItem {
public:
  // ClassName returns this same constant, so the name known from the type and the name told by an
  // object cannot differ.
  static constexpr const char* kClassName = "TLinkItem";
  const char* ClassName() const override { return kClassName; }
  TLinkItem() : TTestItem(1) {}
};

// Derives from TItem directly and not from TItem2D, so the picker must leave it out: its line
// stands in none of the expected lists below.
class TPlainItem : public TItem {
public:
  static constexpr const char* kClassName = "TPlainItem";
  const char* ClassName() const override { return kClassName; }
};

class SelectItemFormTest : public UiItemFormTest {
protected:
  void SetUp() override {
    UiItemFormTest::SetUp();
    // A return from the base SetUp does not stop this one, so a skipped or failed start is asked
    // for here. form_ then stays null, which TearDown checks.
    if (IsSkipped() || HasFatalFailure()) return;
    SetRequireFormLayouts(true);
    form_.reset(NewForm<TSelectItemForm>(nullptr));
    SetRequireFormLayouts(false);
    // The project: a texture, a chain of three filters, an item without a texture.
    texture_ = Add<TTextureItem>();
    first_ = Add<TLinkItem>();
    second_ = Add<TLinkItem>();
    third_ = Add<TLinkItem>();
    plain_ = Add<TPlainItem>();
    // The chain runs from first_ through second_ to third_, so third_ depends on first_ over two
    // links. That is what the cycle test needs to see more than direct dependants left out.
    second_->SetSource(0, first_);
    third_->SetSource(0, second_);
    // The casts give the braced list one element type, without which the loop would not compile.
    // plain_ is no TItem2D and is not waited for.
    for (TItem2D* item : {static_cast<TItem2D*>(texture_), static_cast<TItem2D*>(first_),
                          static_cast<TItem2D*>(second_), static_cast<TItem2D*>(third_)})
      ASSERT_TRUE(WaitIdle(*item));
  }
  // The list is emptied while the form still exists, then the form goes, and the base fixture
  // comes last. Without a form SetUp stopped early and the list is left alone.
  void TearDown() override {
    if (form_) ItemList().Clear();
    form_.reset();
    UiItemFormTest::TearDown();
  }

  template <class T>
  T* Add() {
    // Yields null if the list made an item of another class than T.
    return dynamic_cast<T*>(ItemList().AddItem(ItemClassOf<T>()));
  }

  // Builds the expected line from the live item, so the tests hold no fixed captions or
  // descriptions.
  static std::string Line(TItem* item) { return item->Caption() + ": " + item->GetDescription(); }

  // Runs the picker; while it is shown, act sees the form and ends it as the user would.
  TModalResult Pick(TItem* current, TItem* consumer, bool allowNone, std::function<void(TSelectItemForm&)> act) {
    act_ = std::move(act);
    // Queued before ShowSelect, because that call returns only when the form has been ended, and
    // act is what ends it. The callback is a plain C function and cannot capture, so act is kept
    // in act_ and reached through this.
    g_idle_add(
        [](gpointer data) -> gboolean {
          auto* test = static_cast<SelectItemFormTest*>(data);
          test->act_(*test->form_);
          // FALSE removes the idle source, so act runs once for each Pick.
          return FALSE;
        },
        this);
    return form_->ShowSelect(current, consumer, allowNone);
  }

  std::vector<std::string> Lines() const {
    std::vector<std::string> lines;
    const TStrings& items = form_->ItemsLB().Items();
    for (int i = 0; i < items.Count(); ++i) lines.push_back(items[i]);
    return lines;
  }

  // Aims 10 units in from the left edge of the line and at half its height: a line from 20 to 40
  // is clicked at 30.
  void ClickLine(int index) {
    TRect rect = form_->ItemsLB().ItemRect(index);
    D::ClickAt(form_->ItemsLB(), rect.Left + 10, (rect.Top + rect.Bottom) / 2);
  }
  void ClickButton(const char* name) { D::Click(D::Find<TButton>(*form_, name)); }

  std::unique_ptr<TSelectItemForm> form_;
  std::function<void(TSelectItemForm&)> act_;
  // Plain pointers to items held by the item list; after ItemList().Clear() they must not be
  // followed.
  TTextureItem* texture_ = nullptr;
  TLinkItem* first_ = nullptr;
  TLinkItem* second_ = nullptr;
  TLinkItem* third_ = nullptr;
  TPlainItem* plain_ = nullptr;
};

TEST_F(SelectItemFormTest, OffersOnlyTheTwoDItemsThatMakeNoCycle) {
  const std::string none = "- no Source -";
  struct Case {
    const char* what;
    TItem* consumer;
    bool allowNone;
    std::vector<std::string> lines;
  };
  // Lines come in the order the items were added, after the none line where it is allowed. For
  // second_ as consumer, third_ depends on it and second_ is the consumer itself, which leaves
  // texture_ and first_.
  const Case cases[] = {
      {"the head of the chain: its dependants two levels deep are left out", first_, true,
       {none, Line(texture_)}},
      {"the middle", second_, true, {none, Line(texture_), Line(first_)}},
      {"the end: everything but itself", third_, false, {Line(texture_), Line(first_), Line(second_)}},
      {"a texture, which consumes nothing", texture_, true, {none, Line(first_), Line(second_), Line(third_)}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> shown;
    EXPECT_EQ(Pick(nullptr, c.consumer, c.allowNone,
                   [&](TSelectItemForm&) {
                     // The lines are read while the picker is up. Capturing shown by reference
                     // works because Pick does not return before this has run.
                     shown = Lines();
                     ClickButton("AbortBt");
                   }),
              mrAbort);
    EXPECT_EQ(shown, c.lines) << c.what;
  }
  EXPECT_EQ(form_->Caption(), "Select Item");
  // rfind from position 0 can match only at the start, so this is a prefix test.
  EXPECT_EQ(Line(texture_).rfind(texture_->Caption() + ": ", 0), 0u);
  EXPECT_TRUE(exceptions_.Messages().empty());
}

TEST_F(SelectItemFormTest, TheCurrentSourceIsPreselectedAndTheChoiceHandedBack) {
  struct Case {
    const char* what;
    TItem* current;
    int selected;
    int click;  // the line the user clicks before OK, -1 for none
    TItem2D* chosen;
  };
  const Case cases[] = {
      {"the current source", second_, 3, -1, second_},
      {"a current item that is not offered: the first line", third_, 0, -1, nullptr},
      {"another line clicked", first_, 2, 1, texture_},
      {"none chosen", second_, 3, 0, nullptr},
  };
  for (const Case& c : cases) {
    // No case expects -2, so a callback that never ran cannot pass for a real selection.
    int preselected = -2;
    EXPECT_EQ(Pick(c.current, third_, true,
                   [&](TSelectItemForm& form) {
                     preselected = form.ItemsLB().ItemIndex();
                     if (c.click >= 0) ClickLine(c.click);
                     ClickButton("OkBt");
                   }),
              mrOk)
        << c.what;
    EXPECT_EQ(preselected, c.selected) << c.what;
    EXPECT_EQ(form_->SelectedItem(), c.chosen) << c.what;
  }
}

TEST_F(SelectItemFormTest, OkOnNoSourceClearsTheConsumersSource) {
  ASSERT_EQ(third_->GetSource(0), second_);
  // What a source button of a settings form does with the answer.
  if (Pick(third_->GetSource(0), third_, true, [&](TSelectItemForm&) {
        ClickLine(0);
        ClickButton("OkBt");
      }) == mrOk)
    third_->SetSource(0, form_->SelectedItem());
  // The null answer went into slot 0 by SetSource, which must empty the slot and end the
  // dependency with it.
  EXPECT_EQ(third_->GetSource(0), nullptr);
  EXPECT_FALSE(third_->DependsOn(second_));

  // A list without lines: nothing can be chosen, and nothing is.
  ItemList().Clear();
  texture_ = nullptr;
  // With neither items nor a none line, OK still ends the picker with mrOk, so a caller must
  // expect a null SelectedItem even then.
  EXPECT_EQ(Pick(nullptr, nullptr, false, [&](TSelectItemForm&) { ClickButton("OkBt"); }), mrOk);
  EXPECT_TRUE(Lines().empty());
  EXPECT_EQ(form_->SelectedItem(), nullptr);
  EXPECT_TRUE(exceptions_.Messages().empty());
}

}  // namespace
}  // namespace tsq::test
