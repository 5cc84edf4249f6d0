// The searches by name cost steps that grow with the parts: a chain of calls over included files
// finds the same procedures and statics as before, and a load whose searches take more steps than
// its budget holds is refused.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "call_chain_files.h"
#include "memory_files.h"
#include "shader_test_util.h"
#include "shaderfile/load_budget.h"
#include "shaderfile/shader_file.h"

namespace tsq {
namespace {

using test::ErrorOf;

struct TChainSteps {
  int64_t load = 0, generation = 0;
  std::string code;
};

TChainSteps LoadAndGenerate(int aFunctions, int aFiles) {
  const test::TCallChain chain = test::MakeCallChain(aFunctions, aFiles);
  auto files = std::make_shared<test::TMemoryFiles>();
  files->files = chain.files;
  TengShaderFile file;
  file.LoadFromFile(chain.root, files);
  TengShaderCode code;
  file.FindClass(test::TCallChain::kClass)->GenerateCode(code);
  TChainSteps steps{file.Budget().SearchSteps(), file.Budget().GenerationSearchSteps(), {}};
  for (const std::string& line : code) steps.code += line + "\n";
  return steps;
}

TEST(SearchSteps, AChainOfCallsCostsStepsThatGrowWithItsFunctions) {
  const TChainSteps small = LoadAndGenerate(250, 4), large = LoadAndGenerate(2000, 4);
  ASSERT_GT(small.load, 0);
  ASSERT_GT(small.generation, 0);
  // Eight times the functions: about eight times the steps; a walk per search would take 64.
  const double loadRatio = static_cast<double>(large.load) / small.load;
  const double generationRatio = static_cast<double>(large.generation) / small.generation;
  EXPECT_GT(loadRatio, 7.0);
  EXPECT_LT(loadRatio, 9.0);
  EXPECT_GT(generationRatio, 7.0);
  EXPECT_LT(generationRatio, 9.0);
  EXPECT_NE(large.code.find("float Chain_f1999(float x, float g)"), std::string::npos);
}

TEST(SearchSteps, AChainOfCallsOverIncludedFilesGivesEachFunctionOnceBeforeItsCallers) {
  EXPECT_EQ(LoadAndGenerate(3, 2).code,
            "const float Gain = 1.0;\n"
            "float Chain_f0(float x, float g)\n{\n    return x * g;\n}\n\n"
            "float Chain_f1(float x, float g)\n{\n    return Chain_f0(x, Gain) + Chain_f0(x, g);\n}\n\n"
            "float Chain_f2(float x, float g)\n{\n    return Chain_f1(x, Gain) + Chain_f1(x, g);\n}\n\n"
            "void main(void)\n{\n    gl_FragColor = vec4(Chain_f2(0.5, 1.0));\n}\n");
}

TEST(SearchSteps, SearchesBeyondTheLoadsStepsAreRefused) {
  // Each $PROPERTY that names the static X tests the 2,000 properties X of the included file
  // too: 600 of them take more steps than a load may.
  std::string properties;
  for (int i = 0; i < 2000; ++i) properties += "{$PROPERTY X}";
  std::string root = "{$STATIC X '1'}\n{$INCLUDE 'many.shdr'}\n";
  for (int i = 0; i < 600; ++i) root += "{$PROPERTY N X}\n";
  auto files = std::make_shared<test::TMemoryFiles>();
  files->files["d/many.shdr"] = properties;
  files->files["d/root.shdr"] = root;
  TengShaderFile file;
  const std::string error = ErrorOf([&] { file.LoadFromFile("d/root.shdr", files); });
  EXPECT_NE(error.find("EengShaderPart (root.shdr "), std::string::npos) << error;
  EXPECT_NE(error.find("a shader file with its includes may take at most 1048576 steps to find the names it uses"),
            std::string::npos)
      << error;
  EXPECT_LE(file.Budget().SearchSteps(), TengLoadBudget::kMaxSearchSteps);
}

}  // namespace
}  // namespace tsq
