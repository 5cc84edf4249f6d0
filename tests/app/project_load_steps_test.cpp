// What the GUI thread does while a project of many items loads: the node windows come as the
// items are made, but the settings of only one item are docked and fitted, once the load ends,
// and it is the item a user who added them one by one would see last.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>

#include "items/item_2d.h"
#include "items/item_class.h"
#include "items/item_consumer.h"
#include "items/item_list.h"
#include "kit/input_block.h"
#include "program_forms_fixture.h"
#include "ui/item_control.h"
#include "ui/main_form.h"

namespace tsq::test {
namespace {

using ProjectLoadStepsTest = ProgramFormsTest;

constexpr int kItems = 10;

// One of each test's own: CTest runs the tests side by side.
std::string ProjectFile() {
  return ::testing::TempDir() + "tsq_" + ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".tsqp";
}

const TItemClass& FilterClass() {
  const TItemClass* filter = FindItemClass("TBrightnessContrastFilter");
  if (filter == nullptr) throw std::logic_error("no brightness and contrast filter");
  return *filter;
}

// A chain of filters, each the next one's source, saved; the list is emptied after.
void SaveChain(const std::string& file) {
  TItem2D* source = nullptr;
  for (int i = 0; i < kItems; ++i) {
    TItem* filter = ItemList().AddItem(FilterClass());
    auto* consumer = dynamic_cast<IItemConsumer*>(filter);
    ASSERT_NE(consumer, nullptr);
    if (source != nullptr) consumer->SetSource(0, source);
    source = dynamic_cast<TItem2D*>(filter);
  }
  TInputBlock block;
  ItemList().SaveToFile(file);
  ItemList().Clear();
}

bool RenameLastClass(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return false;
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const size_t at = bytes.rfind("TBrightnessContrastFilter");
  if (at == std::string::npos) return false;
  std::string changed = bytes;
  changed[at + std::string("TBrightnessContrastFilter").size() - 1] = 'x';
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out << changed;
  return static_cast<bool>(out);
}

TEST_F(ProjectLoadStepsTest, ALoadedProjectFitsTheSettingsOnceForItsLastItem) {
  const std::string file = ProjectFile();
  SaveChain(file);
  ASSERT_FALSE(HasFailure());
  ASSERT_TRUE(NodeWindows().empty());
  const int fitsBefore = MainForm->SettingsFitCount();
  {
    TInputBlock block;
    ItemList().LoadFromFile(file);
  }
  std::remove(file.c_str());
  ASSERT_EQ(ItemList().GetCount(), kItems);
  EXPECT_EQ(static_cast<int>(NodeWindows().size()), kItems);
  EXPECT_EQ(MainForm->SettingsFitCount() - fitsBefore, 1);
  ASSERT_NE(MainForm->ActiveItemControl(), nullptr);
  EXPECT_EQ(MainForm->ActiveItemControl()->Item(), ItemList().GetItem(kItems - 1));
  EXPECT_TRUE(ProcessUntil(AllItemsSettled));
}

// A refused file leaves the project, and its active item, as they were: no settings were docked
// for the items that came and went.
TEST_F(ProjectLoadStepsTest, ARefusedProjectKeepsTheActiveItem) {
  const std::string file = ProjectFile();
  SaveChain(file);
  ASSERT_FALSE(HasFailure());
  // The last item's class made unknown (the same length: the archive stays whole): the items
  // before it are made, and go again, before the load is refused.
  ASSERT_TRUE(RenameLastClass(file));
  TItem* kept = ItemList().AddItem(FilterClass());
  ASSERT_NE(MainForm->ActiveItemControl(), nullptr);
  ASSERT_EQ(MainForm->ActiveItemControl()->Item(), kept);
  const int fitsBefore = MainForm->SettingsFitCount();
  {
    TInputBlock block;
    EXPECT_ANY_THROW(ItemList().LoadFromFile(file));
  }
  std::remove(file.c_str());
  ASSERT_EQ(ItemList().GetCount(), 1);
  EXPECT_EQ(MainForm->SettingsFitCount(), fitsBefore);
  ASSERT_NE(MainForm->ActiveItemControl(), nullptr);
  EXPECT_EQ(MainForm->ActiveItemControl()->Item(), kept);
}

}  // namespace
}  // namespace tsq::test
