#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "memory_files.h"
#include "shader_test_util.h"
#include "shaderfile/class_part.h"
#include "shaderfile/shader_file.h"

namespace tsq {
namespace {

using test::ErrorOf;
using test::IncludeToken;

// Ten files: c<k> includes c<k-1> and declares classes K<k>_0 ... each extending the class
// before it, the first the last class of c<k-1>.
std::shared_ptr<test::TMemoryFiles> ClassChain(int aFiles, int aClassesPerFile) {
  auto files = std::make_shared<test::TMemoryFiles>();
  std::string previous;
  for (int k = 0; k < aFiles; ++k) {
    std::string text = k > 0 ? IncludeToken("c" + std::to_string(k - 1) + ".shdr") : std::string();
    for (int i = 0; i < aClassesPerFile; ++i) {
      const std::string name = "K" + std::to_string(k) + "_" + std::to_string(i);
      text += "{$CLASS " + name + (previous.empty() ? "" : " $EXTENDS " + previous) + "}{$END}\n";
      previous = name;
    }
    files->files["c" + std::to_string(k) + ".shdr"] = text;
  }
  return files;
}

TEST(ClassIndex, ParentsOverTenIncludeFilesCostOneTestAClass) {
  auto files = ClassChain(10, 1000);
  TengShaderFile file;
  file.LoadFromFile("c9.shdr", files);
  EXPECT_EQ(file.GetClassCount(), 10001);
  auto* last = static_cast<TengShaderPartClass*>(file.FindClass("K9_999"));
  ASSERT_EQ(last->Parents.size(), 1u);
  EXPECT_EQ(last->Parents[0]->Name, "K9_998");
  EXPECT_EQ(static_cast<TengShaderPartClass*>(file.FindClass("K5_0"))->Parents[0]->Name, "K4_999");
  // One candidate and the look-up itself for each of the 9,999 classes that extend another.
  EXPECT_EQ(file.Budget().InheritedSearchSteps(), 2 * 9999);
}

TEST(ClassIndex, FindsWhatTheWalkFinds) {
  auto files = std::make_shared<test::TMemoryFiles>();
  files->files["inner.shdr"] = "{$PROPERTY x}{$CLASS A}{$END}\n{$IF x}{$CLASS A}{$END}{$END}\n{$CLASS B $EXTENDS A}{$END}\n";
  files->files["outer.shdr"] = "{$PROPERTY y}{$CLASS A}{$END}\n" + IncludeToken("inner.shdr") +
                               "{$PROC p}\n" + IncludeToken("hidden.shdr") + "{$END}\n"
                               "{$CLASS C $EXTENDS A B}{$END}\n"
                               "{$IF y}{$CLASS D $EXTENDS B}{$END}{$END}\n";
  files->files["hidden.shdr"] = "{$CLASS A}{$END}\n";
  files->files["sees-outer.shdr"] = "{$CLASS Outer}{$END}\n" + IncludeToken("extends-outer.shdr");
  files->files["extends-outer.shdr"] = "{$CLASS E $EXTENDS Outer}{$END}\n";
  files->files["siblings.shdr"] = IncludeToken("has-a.shdr") + IncludeToken("extends-a.shdr");
  files->files["has-a.shdr"] = "{$CLASS A}{$END}\n";
  files->files["extends-a.shdr"] = "{$CLASS F $EXTENDS A}{$END}\n";
  test::TLoggedShaderFile logged;
  logged.file.LoadFromFile("outer.shdr", files);
  auto* c = static_cast<TengShaderPartClass*>(logged.file.FindClass("C"));
  // Of the three classes A that C may see (the one in inner's $IF and the one in the procedure's
  // include are in scopes), the last met is inner's first: with a duplicate warning.
  ASSERT_EQ(c->Parents.size(), 2u);
  EXPECT_EQ(c->Parents[0]->GetFilename(), "inner.shdr");
  EXPECT_EQ(c->Parents[0]->Line(), 0);
  EXPECT_EQ(c->Parents[0]->Col(), 14);
  EXPECT_EQ(c->Parents[1]->Name, "B");
  // C's search warns first; the class map's three duplicates of A follow.
  ASSERT_EQ(logged.log.size(), 4u);
  EXPECT_EQ(logged.log[0], "Warning: use of duplicate identifier: A (inner.shdr 1:14)\npreviously declared here:\n"
                           "  outer.shdr 1:14\n");
  // A class in a scope is still found by the walk: D sees B through the include.
  auto* d = static_cast<TengShaderPartClass*>(logged.file.FindClass("D"));
  ASSERT_EQ(d->Parents.size(), 1u);
  EXPECT_EQ(d->Parents[0], c->Parents[1]);
  // An included file does not see the classes of the file that includes it.
  TengShaderFile other;
  EXPECT_EQ(ErrorOf([&] { other.LoadFromFile("sees-outer.shdr", files); }),
            "EengUnknownIdentifier: EengUnknownIdentifier (extends-outer.shdr 1:1): unknown identifier: Outer");
  // Nor those of a file included beside it.
  EXPECT_EQ(ErrorOf([&] { other.LoadFromFile("siblings.shdr", files); }),
            "EengUnknownIdentifier: EengUnknownIdentifier (extends-a.shdr 1:1): unknown identifier: A");
}

TEST(ClassIndex, ManyEarlierClassesOfOneNameAreRefusedByTheBudget) {
  // Each class A extends the classes A before it: the 800th tests 799 and warns about them all.
  std::string text;
  for (int i = 0; i < 800; ++i) text += "{$CLASS A $EXTENDS A}{$END}\n";
  auto files = std::make_shared<test::TMemoryFiles>();
  files->files["same.shdr"] = "{$CLASS A}{$END}\n" + text;
  TengShaderFile file;
  const std::string error = ErrorOf([&] { file.LoadFromFile("same.shdr", files); });
  EXPECT_NE(error.find("a shader file with its includes may test at most 262144 classes to find the parents of "
                       "its classes"),
            std::string::npos)
      << error;
}

}  // namespace
}  // namespace tsq
