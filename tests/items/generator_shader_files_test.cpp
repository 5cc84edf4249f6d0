// The program's own generator shader files, for every combination of their properties: the
// generated GLSL passes the reference compiler and links in Mesa without a word in the log.
#include <gtest/gtest.h>

#include "foundation/vfs_file_reader.h"
#include "items/item_shader_loader.h"
#include "items/merge_channel.h"
#include "render/render_limits.h"
#include "items/shader.h"
#include "items/shader_owner.h"
#include "shaderfile/shader_file.h"
#include "tests/items/shader_test_support.h"
#include "tests/shaderfile/glsl_check.h"

namespace tsq {
namespace {

using TPropertySet = std::vector<std::pair<std::string, TengVariant>>;

// Sets a whole set of property values on each stage.
class TPropertiesOwner : public IShaderOwner {
public:
  explicit TPropertiesOwner(TPropertySet properties) : properties_(std::move(properties)) {}
  void ApplyShaderProperties(TengShaderGenerator& aGenerator) override {
    for (const auto& [name, value] : properties_) aGenerator.SetProperty(name, value);
  }
  // Nothing is drawn here, only compiled and linked, so the uniforms need no values.
  void ApplyUniforms() override {}

private:
  TPropertySet properties_;
};

// Each pair starts with a space, so the text can follow a path directly: a count of 2 reads "
// SourceCount=2".
std::string Describe(const TPropertySet& set) {
  std::string text;
  for (const auto& [name, value] : set) text += " " + name + "=" + value.AsString();
  return text;
}

// Both flags in each combination with every channel expression in each channel.
std::vector<TPropertySet> MergeSets() {
  std::vector<TPropertySet> sets;
  // Bit 0 stands for the first texture and bit 1 for the second, so flags = 2 declares only the
  // second sampler.
  for (int flags = 0; flags < 4; ++flags) {
    const bool use0 = flags & 1, use1 = flags & 2;
    // Relies on the channel values running without a gap from scNone to scFill, in the order of
    // kSrcChannelExpressions, which the same number indexes below.
    for (int c = scNone; c <= scFill; ++c) {
      const auto src = static_cast<TSrcChannel>(c);
      // A channel may only read a source whose sampler is declared, as the item keeps it.
      if ((ReadsSource0(src) && !use0) || (ReadsSource1(src) && !use1)) continue;
      TPropertySet set = {{"UseTexture0", TengVariant(use0)}, {"UseTexture1", TengVariant(use1)}};
      // All destination channels get the same expression in one set, which keeps the number of
      // sets from multiplying with every channel.
      for (const char* property : kDstChannelProperties) set.emplace_back(property, TengVariant(kSrcChannelExpressions[c]));
      sets.push_back(set);
    }
  }
  return sets;
}

std::vector<TPropertySet> NormalMapSets() {
  std::vector<TPropertySet> sets;
  for (bool mask : {false, true})
    for (bool exponential : {false, true})
      sets.push_back({{"HasMask", TengVariant(mask)}, {"Exponential", TengVariant(exponential)}});
  return sets;
}

std::vector<TPropertySet> NormalMergeSets() {
  std::vector<TPropertySet> sets;
  // Both ends count: 0 is a merge without sources, and a limit of 16 units would give 17 sets.
  for (int64_t count = 0; count <= RenderMaxTextureUnits(); ++count) sets.push_back({{"SourceCount", TengVariant(count)}});
  return sets;
}

class GeneratorShaderFiles : public ShaderItemTest {};

TEST_F(GeneratorShaderFiles, EveryStageCompilesAndLinksForEveryPropertyCombination) {
  // The sets are built inside the test, so the texture unit limit is asked for only after the
  // fixture is set up.
  const std::tuple<const char*, const char*, std::vector<TPropertySet>> files[] = {
      {"data/shader/generator/merge.shdr", "MergeGenerator", MergeSets()},
      {"data/shader/generator/normalmap.shdr", "NormalMapGenerator", NormalMapSets()},
      {"data/shader/generator/normalmap_merge.shdr", "NormalMapMergeGenerator", NormalMergeSets()},
  };
  for (const auto& [path, prefix, sets] : files) {
    for (const TPropertySet& set : sets) {
      const std::string what = std::string(path) + Describe(set);
      // Loaded anew for each set, so that no property value of the set before is left in the
      // generators.
      TengShaderFile file;
      file.LoadFromFile(path, std::make_shared<TvfsFileReader>());
      for (const auto& [suffix, stage] : {std::pair{"Vert", "vert"}, std::pair{"Frag", "frag"}}) {
        TengShaderGenerator* generator = file.FindClass(prefix + std::string(suffix));
        // The file itself as the answer is taken to mean that the class is missing. Going on with
        // it would test code of the wrong object.
        ASSERT_NE(generator, &file) << what << ": no class " << prefix << suffix;
        for (const auto& [name, value] : set) generator->SetProperty(name, value);
        TengShaderCode code;
        generator->GenerateCode(code);
        EXPECT_EQ(test::GlslErrors(code, stage), "") << what << " " << suffix;
      }
      // Recording starts before the shader is loaded, so messages from both compiling and linking
      // are caught.
      test::TLogRecorder log(TutlLogLevels{TutlLogLevel::llDebug});
      TPropertiesOwner owner(set);
      // The shader is given a pointer to the owner, which is declared first and so outlives it.
      TShader shader(&owner);
      ShaderLoader().LoadShader(shader, path, prefix);
      GLint linked = GL_FALSE;
      gl::glGetProgramiv(shader.ID(), GL_LINK_STATUS, &linked);
      EXPECT_EQ(linked, GL_TRUE) << what;
      // A program can link and still draw warnings, so the log has to be empty as well.
      EXPECT_EQ(log.Messages(TutlLogLevel::llDebug), std::vector<std::string>{}) << what;
    }
  }
}

}  // namespace
}  // namespace tsq
