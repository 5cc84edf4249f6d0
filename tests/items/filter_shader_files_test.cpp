// The program's own filter and generator shader files, for every value of their properties: the generated GLSL
// passes the reference compiler and links in Mesa without a word in the log.
#include <gtest/gtest.h>

#include "foundation/vfs_file_reader.h"
#include "items/item_shader_loader.h"
#include "items/shader.h"
#include "items/shader_owner.h"
#include "shaderfile/shader_file.h"
#include "tests/items/shader_test_support.h"
#include "tests/shaderfile/glsl_check.h"

namespace tsq {
namespace {

struct TShaderFileCase {
  const char* file;
  const char* prefix;
  // Each property with the values it can take.
  std::vector<std::pair<std::string, std::vector<TengVariant>>> properties;
};

std::vector<TengVariant> EnableFlagsValues() {
  std::vector<TengVariant> values;
  for (int64_t mask = 0; mask < 16; ++mask) values.emplace_back(mask);
  return values;
}

const std::vector<TShaderFileCase>& ShaderFiles() {
  static const std::vector<TShaderFileCase> files = {
      {"data/shader/filter/hue_saturation.shdr", "HueSaturationFilter", {{"EnableFlags", EnableFlagsValues()}}},
      {"data/shader/filter/brightness_contrast.shdr", "BrightnessContrastFilter", {{"EnableFlags", EnableFlagsValues()}}},
      {"data/shader/filter/levels.shdr", "LevelFilter", {{"EnableFlags", EnableFlagsValues()}}},
      {"data/shader/generator/noise_detect.shdr", "NoiseDetectGenerator", {}},
      {"data/shader/generator/monochromatic.shdr", "MonochromaticGenerator", {{"HasAlpha", {false, true}}}},
      {"data/shader/generator/blur.shdr", "BlurGenerator", {{"BlurType", {int64_t{0}, int64_t{1}, int64_t{2}}}}},
  };
  return files;
}

// Sets one value of one property on each stage that has it.
class TPropertyOwner : public IShaderOwner {
public:
  TPropertyOwner(std::string name, TengVariant value) : name_(std::move(name)), value_(std::move(value)) {}
  void ApplyShaderProperties(TengShaderGenerator& aGenerator) override {
    if (aGenerator.SetProperty(name_, value_)) ++accepted;
  }
  void ApplyUniforms() override {}
  int accepted = 0;

private:
  std::string name_;
  TengVariant value_;
};

class FilterShaderFiles : public ShaderItemTest {};

TEST_F(FilterShaderFiles, EveryStageCompilesAndLinksForEveryPropertyValue) {
  for (TShaderFileCase c : ShaderFiles()) {
    // A file without properties is built once, asked for a property it does not have.
    const bool withoutProperties = c.properties.empty();
    if (withoutProperties) c.properties.push_back({"NoSuchProperty", {TengVariant()}});
    for (const auto& [property, values] : c.properties) {
      for (const TengVariant& value : values) {
        const std::string what = std::string(c.file) + " " + property + " = " + value.AsString();
        TengShaderFile file;
        file.LoadFromFile(c.file, std::make_shared<TvfsFileReader>());
        for (const auto& [suffix, stage] : {std::pair{"Vert", "vert"}, std::pair{"Frag", "frag"}}) {
          TengShaderGenerator* generator = file.FindClass(c.prefix + std::string(suffix));
          ASSERT_NE(generator, &file) << what << ": no class " << c.prefix << suffix;
          generator->SetProperty(property, value);
          TengShaderCode code;
          generator->GenerateCode(code);
          EXPECT_EQ(test::GlslErrors(code, stage), "") << what << " " << suffix;
        }
        test::TLogRecorder log(TutlLogLevels{TutlLogLevel::llDebug});
        TPropertyOwner owner(property, value);
        TShader shader(&owner);
        ShaderLoader().LoadShader(shader, c.file, c.prefix);
        GLint linked = GL_FALSE;
        gl::glGetProgramiv(shader.ID(), GL_LINK_STATUS, &linked);
        EXPECT_EQ(linked, GL_TRUE) << what;
        EXPECT_EQ(owner.accepted, withoutProperties ? 0 : 1) << what << ": the fragment stage has the property";
        EXPECT_EQ(log.Messages(TutlLogLevel::llDebug), std::vector<std::string>{}) << what;
      }
    }
  }
}

}  // namespace
}  // namespace tsq
