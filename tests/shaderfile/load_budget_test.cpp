#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "memory_files.h"
#include "shader_test_util.h"
#include "shaderfile/load_budget.h"
#include "shaderfile/shader_file.h"

namespace tsq {
namespace {

using test::ErrorOf;
using test::IncludeToken;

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
      EXPECT_EQ(file.Budget().Files(), c.files) << c.levels << " levels";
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
    EXPECT_EQ(file.Budget().Files(), c.files) << c.name;
    EXPECT_LE(file.Budget().Bytes(), TengLoadBudget::kMaxBytes) << c.name;
    EXPECT_LE(file.Budget().Parts(), TengLoadBudget::kMaxParts) << c.name;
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

}  // namespace
}  // namespace tsq
