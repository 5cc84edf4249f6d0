// A project with an item of every add entry, built through the main window and the settings
// forms, saved, replaced by a new project and opened again: the same items, links, settings and
// pixels.
#include <gtest/gtest.h>

#include <string>

#include "every_item_project.h"
#include "items/item_list.h"
#include "tests/support/items/project_config.h"
#include "tests/support/kit/menu_driver.h"
#include "ui/item_control.h"
#include "ui/main_form.h"

namespace tsq::test {
namespace {

using MainWindowRoundTripTest = EveryItemProjectTest;

TEST_F(MainWindowRoundTripTest, EveryEntrysItemComesBackWithItsLinksSettingsAndPixels) {
  BuildEveryItemProject();
  ASSERT_FALSE(HasFatalFailure());
  ASSERT_EQ(ProjectGraph(), EveryItemGraph());
  ASSERT_TRUE(WaitAllComputed());
  const auto pixels = Pixels();
  const std::string first = dir_.File("first.tsqp");
  SaveAs(first);
  ASSERT_EQ(MainForm->FileName(), first);
  const std::string config = NormalisedConfig(first);
  // What the forms set is what was stored.
  for (const char* line : {"Caption = HueSat", "Radius = 3", "ShaderClass = TintFrag", "Name = uTint",
                           "Value = 'True'", "UniformName = uSource"})
    EXPECT_NE(config.find(line), std::string::npos) << line << "\n" << config;

  if (MainForm->Modified()) dialogs_.AnswerMessage(mrNo);
  TMenuDriver::Choose(*MainForm, "&File/&New Project");
  ASSERT_EQ(ItemList().GetCount(), 0);
  ASSERT_TRUE(ProcessWithIdleUntil([&] { return NodeWindows().empty(); }));

  Open(first);
  EXPECT_EQ(MainForm->FileName(), first);
  EXPECT_EQ(ProjectGraph(), EveryItemGraph());
  const auto windows = NodeWindows();
  EXPECT_EQ(windows.size(), EveryItemGraph().size());
  for (TItemControl* window : windows) {
    EXPECT_EQ(window->Left() + window->Width() / 2, window->Item()->Position().X) << window->Item()->Caption();
    EXPECT_EQ(window->Top() + window->Height() / 2, window->Item()->Position().Y) << window->Item()->Caption();
  }
  ASSERT_TRUE(WaitAllComputed());
  ExpectSamePixels(pixels, "reopened");

  const std::string second = dir_.File("second.tsqp");
  SaveAs(second);
  EXPECT_EQ(NormalisedConfig(second), config);
  EXPECT_EQ(dialogs_.PendingAnswers(), 0);
  EXPECT_TRUE(errors_.empty()) << errors_.front();
}

}  // namespace
}  // namespace tsq::test
