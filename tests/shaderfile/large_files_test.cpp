// Shader files beyond a few thousand tokens: a file is bounded by the budget of its load, not by
// the number of its tokens, and a deep chain of classes whose procedures call their parents'
// loads without walking every ancestor for every {$INHERITED}.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "large_shader_files.h"
#include "memory_files.h"
#include "shader_test_util.h"
#include "shaderfile/load_budget.h"
#include "shaderfile/shader_file.h"

namespace tsq {
namespace {

using test::ErrorOf;

struct TLoad {
  std::shared_ptr<test::TMemoryFiles> files = std::make_shared<test::TMemoryFiles>();
  TengShaderFile file;
  std::string error;

  explicit TLoad(const test::TShaderFiles& aFiles) {
    files->files = aFiles.files;
    error = ErrorOf([&] { file.LoadFromFile(aFiles.root, files); });
  }

  // The generated lines of aClass, or its error.
  std::vector<std::string> Generate(const std::string& aClass) {
    TengShaderCode code;
    const std::string generation = ErrorOf([&] { file.FindClass(aClass)->GenerateCode(code); });
    if (generation != "no error") return {generation};
    return {code.begin(), code.end()};
  }
};

bool Holds(const std::vector<std::string>& aLines, const std::string& aLine) {
  return std::find(aLines.begin(), aLines.end(), aLine) != aLines.end();
}

TEST(LargeFiles, OneFileOfThousandsOfTokensLoadsAndGenerates) {
  struct TCase {
    std::string name;
    test::TShaderFiles files;
    int32_t classes;
    std::string line;
  };
  for (const TCase& c : std::vector<TCase>{
           {"1,100 functions", test::MakeManyFunctions(1100), 1, "    gl_FragColor = vec4(Functions_f0(0.5));"},
           {"450 classes", test::MakeManyClasses(450), 451, "uniform float uGain449;"},
           {"5,000 properties", test::MakeManyProperties(5000), 1, "    gl_FragColor = vec4(4999.0);"},
       }) {
    TLoad load(c.files);
    ASSERT_EQ(load.error, "no error") << c.name;
    EXPECT_EQ(load.file.GetClassCount(), c.classes + 1) << c.name;
    const std::vector<std::string> lines = load.Generate(c.files.generated);
    EXPECT_TRUE(Holds(lines, c.line)) << c.name << ": " << lines.front();
  }
}

TEST(LargeFiles, ADeepInheritedChainLoadsWithoutWalkingTheAncestorsOfEveryToken) {
  // {$INHERITED shade} in each of 1,000 classes: "shade" is no class, so no token looks for a
  // parent class of that name; walked, they would test 500,000 ancestors.
  TLoad load(test::MakeInheritedChain(1000, 4));
  ASSERT_EQ(load.error, "no error");
  EXPECT_EQ(load.file.GetClassCount(), 1001);
  // Two tests a class to find its parent (the index's one class and the name), one an {$INHERITED}.
  EXPECT_LE(load.file.Budget().InheritedSearchSteps(), 3 * 1000);
}

TEST(LargeFiles, InheritedTokensThatNameAParentClassWalkWithinTheLoadsBudget) {
  // {$INHERITED Layer0 shade} walks the ancestors of its class to find Layer0: a short chain
  // loads and calls Layer0's procedure; in a chain of 1,000 the walks would test 500,000 classes.
  auto naming = [](test::TShaderFiles aChain) {
    for (auto& [name, text] : aChain.files)
      for (size_t at = 0; (at = text.find("{$INHERITED shade}", at)) != std::string::npos; ++at)
        text.replace(at, 18, "{$INHERITED Layer0 shade}");
    return aChain;
  };
  TLoad shortChain(naming(test::MakeInheritedChain(50, 2)));
  ASSERT_EQ(shortChain.error, "no error");
  const std::vector<std::string> lines = shortChain.Generate("Layer49");
  EXPECT_TRUE(Holds(lines, "    Layer0_shade(color);")) << lines.front();

  TLoad deepChain(naming(test::MakeInheritedChain(1000, 4)));
  EXPECT_NE(deepChain.error.find("a shader file with its includes may test at most 262144 classes to find the parents "
                                 "of its classes"),
            std::string::npos)
      << deepChain.error;
  EXPECT_LE(deepChain.file.Budget().InheritedSearchSteps(), TengLoadBudget::kMaxInheritedSearchSteps);
}

TEST(LargeFiles, PropertiesThatClassesInheritCountAgainstTheLoadsBudget) {
  // Every class of the chain declares a property and holds those of all its ancestors: 100
  // classes hold 5,050 properties, 1,500 would hold 1,125,750.
  auto withProperties = [](test::TShaderFiles aChain) {
    int n = 0;
    for (auto& [name, text] : aChain.files)
      for (size_t at = 0; (at = text.find("{$PROC shade", at)) != std::string::npos;) {
        const std::string property = "{$PROPERTY P" + std::to_string(n++) + " '1'}\n";
        text.insert(at, property);
        at += property.size() + 1;
      }
    return aChain;
  };
  TLoad shortChain(withProperties(test::MakeInheritedChain(100, 2)));
  ASSERT_EQ(shortChain.error, "no error");
  TengVariant value;
  EXPECT_TRUE(shortChain.file.FindClass("Layer99")->GetProperty("P0", value));
  EXPECT_EQ(shortChain.file.Budget().CopiedProperties(), 99 * 100 / 2);

  TLoad deepChain(withProperties(test::MakeInheritedChain(1500, 4)));
  EXPECT_NE(deepChain.error.find("a shader file with its includes may give its classes and files at most 524288 "
                                 "properties of their parents and includes"),
            std::string::npos)
      << deepChain.error;
}

}  // namespace
}  // namespace tsq
