#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "memory_files.h"
#include "shader_test_util.h"
#include "shaderfile/class_part.h"
#include "shaderfile/load_budget.h"
#include "shaderfile/shader_file.h"

namespace tsq {
namespace {

using test::ErrorOf;

using TBudgetLog = test::TLoggedShaderFile;

std::string IncludeToken(const std::string& aName) { return "{$INCLUDE '" + aName + "'}\n"; }

// f0 includes f1 twice, f1 includes f2 twice, and so on; f<levels> holds code only. A load
// parses 2^(levels + 1) - 1 files.
std::shared_ptr<test::TMemoryFiles> DoublingIncludes(int aLevels) {
  auto files = std::make_shared<test::TMemoryFiles>();
  for (int i = 0; i < aLevels; ++i) {
    const std::string next = "f" + std::to_string(i + 1) + ".shdr";
    files->files["d/f" + std::to_string(i) + ".shdr"] = IncludeToken(next) + IncludeToken(next);
  }
  files->files["d/f" + std::to_string(aLevels) + ".shdr"] = "x = 1.0;\n";
  return files;
}

TEST(LoadBudget, DoublingIncludesLoadUpTo256FilesAndAreRefusedBeyond) {
  struct TCase {
    int levels;
    std::string error;
    int32_t files;
  };
  for (const TCase& c : std::vector<TCase>{
           {7, "no error", 255},
           {8, "EengShaderPart: EengShaderPart (f0.shdr 2:1): a shader file with its includes may load at most 256 files",
            256},
           {30, "EengShaderPart: EengShaderPart (f27.shdr 2:1): a shader file with its includes may load at most 256 "
                "files",
            256},
       }) {
    auto files = DoublingIncludes(c.levels);
    TengShaderFile file;
    // The budget belongs to one load: the second load of the same tree gets the same answer.
    for (int load = 0; load < 2; ++load) {
      EXPECT_EQ(ErrorOf([&] { file.LoadFromFile("d/f0.shdr", files); }), c.error) << c.levels << " levels";
      EXPECT_EQ(file.LoadBudget.Files(), c.files) << c.levels << " levels";
    }
  }
}

TEST(LoadBudget, IncludedBytesAndPartsCountForTheWholeLoad) {
  auto files = std::make_shared<test::TMemoryFiles>();
  // One line of 5,000,000 bytes: three of them and the including file stay below 16 MiB.
  files->files["big.shdr"] = std::string(5000000, 'x') + "\n";
  std::string tenBig;
  for (int i = 0; i < 10; ++i) tenBig += IncludeToken("big.shdr");
  files->files["ten-big.shdr"] = tenBig;
  // 100,000 command ends are 100,000 parts: a file may hold them, three includes of it may not.
  files->files["parts.shdr"] = std::string(100000, ';');
  files->files["three-parts.shdr"] = IncludeToken("parts.shdr") + IncludeToken("parts.shdr") + IncludeToken("parts.shdr");
  files->files["semicolons.shdr"] = std::string(300000, ';');
  // Every line end is a part: refused before the file is split into lines.
  files->files["line-ends.shdr"] = std::string(300000, '\n');
  files->files["included-line-ends.shdr"] = "\n" + IncludeToken("line-ends.shdr");
  struct TCase {
    std::string name, error;
    int32_t files;
  };
  const std::string bytes = "a shader file with its includes may read at most 16777216 bytes";
  const std::string parts = "a shader file with its includes may hold at most 262144 parts";
  for (const TCase& c : std::vector<TCase>{
           {"parts.shdr", "no error", 1},
           {"ten-big.shdr", "EengShaderPart: EengShaderPart (ten-big.shdr 4:1): " + bytes, 4},
           {"three-parts.shdr", "EengShaderPart: EengShaderPart (parts.shdr 1:62138): " + parts, 4},
           {"semicolons.shdr", "EengShaderPart: EengShaderPart (semicolons.shdr 1:262145): " + parts, 1},
           {"line-ends.shdr", "EengShaderPart: EengShaderPart: " + parts, 0},
           {"included-line-ends.shdr", "EengShaderPart: EengShaderPart (included-line-ends.shdr 2:1): " + parts, 1},
       }) {
    TengShaderFile file;
    EXPECT_EQ(ErrorOf([&] { file.LoadFromFile(c.name, files); }), c.error) << c.name;
    EXPECT_EQ(file.LoadBudget.Files(), c.files) << c.name;
    EXPECT_LE(file.LoadBudget.Bytes(), TengLoadBudget::kMaxBytes) << c.name;
    EXPECT_LE(file.LoadBudget.Parts(), TengLoadBudget::kMaxParts) << c.name;
  }
}

TEST(LoadBudget, InlinedCallsThatDoubleTheCodeStopAtTheGeneratedCodeLimit) {
  // p<i> calls p<i-1> twice, inlined: p20 would be a million copies of p0's statement.
  std::string source = "{$CLASS C}\n{$PROC p0 $INLINE}\n  x = x + 1.0;\n{$END}\n";
  for (int i = 1; i <= 20; ++i) {
    const std::string call = "  {$CALL p" + std::to_string(i - 1) + "};\n";
    source += "{$PROC p" + std::to_string(i) + " $INLINE}\n" + call + call + "{$END}\n";
  }
  auto files = std::make_shared<test::TMemoryFiles>();
  files->files["double.shdr"] = source + "{$MAIN}\n  {$CALL p20};\n{$END}\n{$END}\n";
  files->files["twice.shdr"] = source + "{$MAIN}\n  {$CALL p1};\n{$END}\n{$END}\n";
  TengShaderFile file;
  file.LoadFromFile("double.shdr", files);
  TengShaderCode code;
  EXPECT_EQ(ErrorOf([&] { file.FindClass("C")->GenerateCode(code); }),
            "EengShaderPart: EengShaderPart (double.shdr 1:1): generated code may have at most 524288 pieces");
  file.LoadFromFile("twice.shdr", files);
  file.FindClass("C")->GenerateCode(code);
  EXPECT_EQ(std::count(code.begin(), code.end(), "    x = x + 1.0;"), 2);
}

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
  EXPECT_EQ(file.LoadBudget.InheritedSearchSteps(), 2 * 9999);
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
  TBudgetLog logged;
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

TEST(ShaderMessages, LongNamesAndTokensAreQuotedByTheirStart) {
  const std::string name(15 << 20, 'Z');
  const std::string start80(80, 'Z');
  auto files = std::make_shared<test::TMemoryFiles>();
  files->files["d/extends.shdr"] = "{$CLASS A $EXTENDS " + name + "}{$END}";
  files->files["d/include.shdr"] = "{$INCLUDE '" + name + "'}";
  files->files["d/token.shdr"] = "{$" + name + "}";
  files->files["d/identifier.shdr"] = "{$CLASS '-" + name + "'}{$END}";
  struct TCase {
    std::string file, error;
  };
  for (const TCase& c : std::vector<TCase>{
           {"d/extends.shdr", "EengUnknownIdentifier: EengUnknownIdentifier (extends.shdr 1:1): unknown identifier: " +
                                  start80 + "\u2026"},
           {"d/include.shdr",
            "EengShaderPart: EengShaderPart (include.shdr 1:1): unable to open file: d/" + start80 + "\u2026"},
           {"d/token.shdr",
            "EengShaderPart: EengShaderPart (token.shdr 1:1): unknown token '$" + start80.substr(1) + "\u2026'"},
           {"d/identifier.shdr", "EengInvalidIdentifier: EengInvalidIdentifier (identifier.shdr 1:1): invalid "
                                 "identifier: -" + start80.substr(1) + "\u2026"},
       }) {
    TengShaderFile file;
    EXPECT_EQ(ErrorOf([&] { file.LoadFromFile(c.file, files); }), c.error) << c.file;
  }
}

}  // namespace
}  // namespace tsq
