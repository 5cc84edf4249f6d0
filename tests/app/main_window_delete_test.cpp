// Deleting items is a change of the project like any other: the program asks before it drops it.
#include <gtest/gtest.h>

#include <string>

#include "items/item_list.h"
#include "program_forms_fixture.h"
#include "tests/support/kit/menu_driver.h"
#include "tests/support/kit/scripted_dialog_service.h"
#include "tests/support/temp_dir.h"
#include "ui/main_form.h"

namespace tsq::test {
namespace {

using M = TMenuDriver;

class MainWindowDeleteTest : public ProgramFormsTest {
protected:
  TempDir dir_;
};

// A 3D preview has no consumers: its deletion changes no other item's status.
TEST_F(MainWindowDeleteTest, DeletingASavedItemMarksTheProjectChangedSoExitAsks) {
  for (const char* command : {"&Items/&Delete Item", "&Items/Delete &All Items"}) {
    ResetProject();
    M::Choose(*MainForm, "&Items/&Add Item/&Preview");
    ASSERT_EQ(ItemList().GetCount(), 1) << command;
    dialogs_.AnswerFile(dir_.File(std::string(command).size() > 20 ? "all.tsqp" : "one.tsqp"));
    M::PressShortCut(*MainForm, "Ctrl+Shift+S");
    ASSERT_FALSE(MainForm->Modified()) << command;

    M::Choose(*MainForm, command);
    EXPECT_EQ(ItemList().GetCount(), 0) << command;
    EXPECT_TRUE(MainForm->Modified()) << command;
    const size_t asked = dialogs_.Questions().size();
    dialogs_.AnswerMessage(mrCancel);
    M::Choose(*MainForm, "&File/&Exit");
    ASSERT_EQ(dialogs_.Questions().size(), asked + 1) << command;
    EXPECT_EQ(dialogs_.Questions()[asked].Caption, "Save Changes?") << command;
    EXPECT_TRUE(MainForm->Visible()) << command;
  }
}

}  // namespace
}  // namespace tsq::test
