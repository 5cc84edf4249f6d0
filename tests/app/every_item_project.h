#pragma once
// A project with one item of every entry of the add menus, built as the user builds it: each
// entry chosen from the main menu, each item renamed, its settings moved on its settings form,
// and the items linked into one graph both by dropping node windows onto consumers and by the
// item pickers of the settings forms. What the tests compare after saving and opening again:
// the configuration text with the run-dependent names made neutral, and each 2D item's pixels.
#include <map>
#include <ostream>
#include <memory>
#include <string>
#include <vector>

#include "gl/bitmap_data.h"
#include "program_forms_fixture.h"
#include "tests/support/temp_dir.h"

namespace tsq {
class TButton;
class TItem;
class TItem2D;
class TItemControl;
}  // namespace tsq

namespace tsq::test {

// An item of the planned graph: its caption, class and sources by caption (empty slots left out).
struct TPlannedLinks {
  std::string ClassName;
  std::vector<std::string> Sources;
  bool operator==(const TPlannedLinks&) const = default;
};
void PrintTo(const TPlannedLinks& links, std::ostream* out);
using TGraph = std::map<std::string, TPlannedLinks>;

// The graph that BuildEveryItemProject makes.
const TGraph& EveryItemGraph();

class EveryItemProjectTest : public ProgramFormsTest {
protected:
  void SetUp() override;
  void TearDown() override;

  // Adds, renames, sets and links every entry's item; a step that fails fails the test.
  void BuildEveryItemProject();
  // Every 2D item computed (true), or one failed or the wait ran out (false).
  bool WaitAllComputed();
  // The project's items as the graph they form.
  static TGraph ProjectGraph();
  // Each 2D item's result as the render thread reads it back, by caption.
  static std::map<std::string, std::unique_ptr<TglBitmapData>> Pixels();
  static void ExpectSamePixels(const std::map<std::string, std::unique_ptr<TglBitmapData>>& expected,
                               const std::string& what);

  // Saves through "S&ave Project As ..." to a file that does not exist yet.
  void SaveAs(const std::string& fileName);
  // Opens through "&Open Project ...", saying No to keeping changes when asked.
  void Open(const std::string& fileName);

  TempDir dir_;

private:
  TItem* AddEntry(const std::string& path, const std::string& caption);
  void Rename(const std::string& caption);
  // Chooses the item with this caption in the picker that the button opens.
  void Pick(TButton& button, const std::string& caption);
  // Drops the node window of one item onto another's, into the slot chosen in the source dialog.
  void Drop(const std::string& source, const std::string& consumer, int slot);
  TItemControl& WindowOf(const std::string& caption);
  void Activate(const std::string& caption);
  std::string Picture(TglBitmapFormat format, uint32_t seed);
  void BuildCustomShader();

  int placed_ = 0;
  int mainLeft_ = 0, mainTop_ = 0, mainWidth_ = 0, mainHeight_ = 0;
  bool previewShown_ = true;
};

}  // namespace tsq::test
