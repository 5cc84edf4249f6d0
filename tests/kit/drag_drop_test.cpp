// Drag and drop between controls of the program's own windows, driven by pointer events.
#include <gtk/gtk.h>

#include <memory>

#include "kit/drag_manager.h"
#include "kit/form.h"
#include "kit/paint_box.h"
#include "kit_test_support.h"
#include "tests/support/kit/input_driver.h"

namespace tsq::test {
namespace {

// What a node window drags: the item it shows.
class TItemDragObject : public TDragObjectEx {
public:
  // The count goes up here and down in the destructor, so a test can see whether the object of a
  // finished drag has been freed.
  TItemDragObject(TControl* control, int item) : TDragObjectEx(control), item_(item) {
    ++alive_;
  }
  ~TItemDragObject() override { --alive_; }
  int item_;
  static int alive_;
};
int TItemDragObject::alive_ = 0;

// One form holds three boxes of 100 by 75 pixels in a row, 30 pixels apart: a drag source, a
// target that accepts and a target that refuses. The handlers write what they hear into drops_,
// ends_, dropPoint_ and lastCursorAnswer_, which the tests read after driving the pointer.
class DragDropTest : public KitTest {
protected:
  void SetUp() override {
    KitTest::SetUp();
    // A skip in the base set-up returns from that function alone, so this one has to stop by
    // itself before it makes any widgets.
    if (IsSkipped()) return;
    form_ = std::make_unique<TForm>();
    form_->SetBounds(20, 20, 400, 200);
    source_ = Box("SourcePB", 10, 1);
    accepting_ = Box("ConsumerPB", 140, 2);
    refusing_ = Box("TexturePB", 270, 3);
    source_->SetDragMode(TDragMode::dmAutomatic);
    // The handler fills in the drag object, so every drag gets a new one with item 1, and the
    // targets can tell it from other kinds by its type.
    source_->SetOnStartDrag([this](TComponent*, std::unique_ptr<TDragObject>& object) {
      object = std::make_unique<TItemDragObject>(source_, 1);
    });
    // Both targets get the same handlers and differ in their answer alone. A missing drop on the
    // refusing box therefore comes from its answer and not from an absent handler.
    for (TPaintBox* target : {accepting_, refusing_}) {
      target->SetOnDragOver([this, target](TComponent*, TDragObject* source, int x, int y, TDragState state,
                                           bool& accept) {
        auto* item = dynamic_cast<TItemDragObject*>(source);
        accept = item != nullptr && target == accepting_;
        // The handler is also told when the pointer leaves. That answer is not kept, so the field
        // holds the one given while the pointer was last over a target.
        if (state != TDragState::dsDragLeave) lastCursorAnswer_ = accept;
      });
      target->SetOnDragDrop([this, target](TComponent*, TDragObject* source, int x, int y) {
        drops_.push_back(target->Name() + " got item " + std::to_string(dynamic_cast<TItemDragObject*>(source)->item_));
        dropPoint_ = TPoint{x, y};
      });
    }
    // A null target means that the drag ended without a drop, which is recorded as "nothing".
    source_->SetOnEndDrag([this](TComponent*, TControl* target, int, int) {
      ends_.push_back(target != nullptr ? target->Name() : "nothing");
    });
    form_->Show();
    // The pointer events need boxes that are on the screen, so the set-up waits for the box placed
    // last.
    ASSERT_TRUE(ProcessUntil([&] { return gtk_widget_get_mapped(refusing_->Handle()); }));
  }

  // The form owns the box through the constructor argument, so the raw pointers of the fixture
  // must not be deleted.
  TPaintBox* Box(const std::string& name, int x, int tag) {
    auto* box = new TPaintBox(form_.get());
    box->SetName(name);
    box->SetTag(tag);
    box->SetBounds(x, 20, 100, 75);
    box->SetParent(form_.get());
    return box;
  }

  std::unique_ptr<TForm> form_;
  TPaintBox* source_ = nullptr;
  TPaintBox* accepting_ = nullptr;
  TPaintBox* refusing_ = nullptr;
  std::vector<std::string> drops_;
  std::vector<std::string> ends_;
  TPoint dropPoint_;
  bool lastCursorAnswer_ = false;
};

TEST_F(DragDropTest, ADropLandsOnlyWhereTheDragOverAnswerAccepted) {
  TInputDriver::DragAndDrop(*source_, TPoint{50, 40}, *accepting_, TPoint{30, 20});
  EXPECT_EQ(drops_, (std::vector<std::string>{"ConsumerPB got item 1"}));
  EXPECT_EQ(dropPoint_, (TPoint{30, 20})) << "the drop point is in the target's coordinates";
  TInputDriver::DragAndDrop(*source_, *refusing_);
  TInputDriver::DragAndDrop(*source_, *source_);  // onto itself: no handler, refused
  EXPECT_EQ(drops_.size(), 1u) << "refused drops run no drop handler";
  // Three drags give three end calls in the order they were made, also for the two that were
  // refused.
  EXPECT_EQ(ends_, (std::vector<std::string>{"ConsumerPB", "nothing", "nothing"}));
  EXPECT_EQ(TItemDragObject::alive_, 0) << "every drag object is freed when its drag ends";
  EXPECT_FALSE(DragManager().Active());
}

TEST_F(DragDropTest, TheCursorShowsTheAnswerWhileDraggingAndAShortMoveIsAClick) {
  int clicks = 0;
  source_->SetOnClick([&](TComponent*) { ++clicks; });
  TInputDriver::MouseDown(*source_, 50, 40);
  TInputDriver::MouseMove(*source_, 52, 41);  // within the threshold: no drag yet
  EXPECT_FALSE(DragManager().Active());
  // The refusing box comes first, so the cursor has to change from crNoDrop to crDrag on the way
  // and cannot pass by keeping its first value.
  TInputDriver::MouseMove(*refusing_, 50, 40);
  ASSERT_TRUE(DragManager().Active());
  EXPECT_EQ(DragManager().Cursor(), TCursor::crNoDrop);
  TInputDriver::MouseMove(*accepting_, 50, 40);
  EXPECT_EQ(DragManager().Cursor(), TCursor::crDrag);
  EXPECT_TRUE(lastCursorAnswer_);
  TInputDriver::MouseUp(*accepting_, 50, 40);
  EXPECT_EQ(clicks, 0) << "a drag is no click";
  // A press and release in one place must still count, which proves that the click handler was
  // connected when the drag left the count at 0.
  TInputDriver::ClickAt(*source_, 50, 40);
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(drops_.size(), 1u);
}

TEST_F(DragDropTest, FreeingTheSourceDuringADragEndsIt) {
  TInputDriver::MouseDown(*source_, 50, 40);
  TInputDriver::MouseMove(*accepting_, 50, 40);
  ASSERT_TRUE(DragManager().Active());
  // The source goes away while the button is still down, so the manager has to end the drag and
  // free the drag object without a mouse release.
  form_->FreeComponent(source_);
  source_ = nullptr;
  EXPECT_FALSE(DragManager().Active());
  EXPECT_EQ(TItemDragObject::alive_, 0);
  // The release comes after the drag has ended, over a box that would have accepted it, and must
  // not turn into a drop.
  TInputDriver::MouseUp(*accepting_, 50, 40);
  EXPECT_TRUE(drops_.empty());
}

}  // namespace
}  // namespace tsq::test
