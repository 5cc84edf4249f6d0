// User uniforms and samplers of custom shader stages, set on the real render thread and read back
// from the linked program with glGetUniform*v.
#include <gtest/gtest.h>

#include "foundation/mcf_file.h"
#include "gl/gl_loader.h"
#include "tests/foundation/log_recorder.h"
#include "tests/items/custom_shader_fixture.h"

namespace tsq {
namespace {

// Version 400 is what brings double and dmat2 into GLSL. The main code uses every declared
// uniform, because the compiler may drop an unused one and its location would then be -1. uMissing
// is left out of the text on purpose for the not-found case.
const char* const kUniforms =
    "{$META $VERSION 400 compatibility}\n"
    "{$UNIFORM float uF}{$UNIFORM vec3 uV3}{$UNIFORM mat2 uM2}{$UNIFORM mat3 uM3T}\n"
    "{$UNIFORM int uI}{$UNIFORM ivec2 uIV2}{$UNIFORM double uD}{$UNIFORM dmat2 uDM2}\n"
    "{$UNIFORM float uUntouched}{$UNIFORM float uUnknown}{$UNIFORM sampler2D uTex}\n"
    "{$MAIN}\n"
    "  gl_FragColor = vec4(uF + uV3.x + uM2[0][0] + uM3T[0][0] + float(uI + uIV2.x) + float(uD) + float(uDM2[0][0])\n"
    "                      + uUntouched + uUnknown) + texture2D(uTex, vec2(0.5));\n"
    "{$END}\n";

// Picks the glGetUniform variant by the type declared in the shader, which can differ from the
// type the user chose: uUntouched is a float in GLSL but is set as utIMat2.
enum class TRead { Float, Integer, Double };

// One user uniform with what GL should hold afterwards. An empty expected list skips the read
// back, as a uniform without a location cannot be read.
struct TUniformCase {
  std::string name;
  TUniformType type;
  std::vector<double> values;
  bool transpose;
  TRead read;
  std::vector<double> expected;  // as GL holds it, column by column
  TUniformState state;
};

class CustomShaderUniforms : public CustomShaderTest {
protected:
  // Reads up to 16 components of one uniform on the render thread and widens them to double. The
  // lambda fills locals by reference, so the call has to finish before values is returned.
  std::vector<double> Read(TCustomShaderItem& item, const std::string& name, TRead read, size_t count) {
    std::vector<double> values(count);
    OnRenderThread([&] {
      const GLuint program = item.ProgramGL();
      const GLint location = gl::glGetUniformLocation(program, name.c_str());
      // A fatal failure leaves the lambda, not Read, so the caller then gets zeros.
      ASSERT_GE(location, 0) << name;
      // 16 components hold the largest type, a 4 x 4 matrix; the getters are not told the size of
      // the buffer.
      GLfloat f[16] = {};
      GLint i[16] = {};
      GLdouble d[16] = {};
      switch (read) {
        case TRead::Float: gl::glGetUniformfv(program, location, f); break;
        case TRead::Integer: gl::glGetUniformiv(program, location, i); break;
        case TRead::Double: gl::glGetUniformdv(program, location, d); break;
      }
      for (size_t k = 0; k < count; ++k)
        values[k] = read == TRead::Float ? f[k] : read == TRead::Integer ? i[k] : d[k];
      // GL keeps an error until it is asked for, so this can also report one raised by an earlier
      // call on the thread.
      EXPECT_EQ(gl::glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    });
    return values;
  }
};

TEST_F(CustomShaderUniforms, EveryTypeReachesTheProgramOrIsReported) {
  // The position in this table is also the uniform's index in the stage. Transposed input is read
  // by rows: 1 to 9 arrives as columns 1 4 7, 2 5 8, 3 6 9. The double 0.1 is compared exactly, so
  // a detour through float, about 0.1000000015, would fail.
  const std::vector<TUniformCase> cases = {
      {"uF", utFloat, {1.5}, false, TRead::Float, {1.5}, usFound},
      {"uV3", utVec3, {1, 2, 3}, false, TRead::Float, {1, 2, 3}, usFound},
      {"uM2", utMat2, {1, 2, 3, 4}, false, TRead::Float, {1, 2, 3, 4}, usFound},
      {"uM3T", utMat3, {1, 2, 3, 4, 5, 6, 7, 8, 9}, true, TRead::Float, {1, 4, 7, 2, 5, 8, 3, 6, 9}, usFound},
      {"uI", utInt, {-7}, false, TRead::Integer, {-7}, usFound},
      {"uIV2", utIVec2, {3, 4}, false, TRead::Integer, {3, 4}, usFound},
      {"uD", utDouble, {0.1}, false, TRead::Double, {0.1}, usFound},
      {"uDM2", utDMat2, {1, 2, 3, 4}, true, TRead::Double, {1, 3, 2, 4}, usFound},
      // GL has no integer matrices: nothing is set, and nothing is wrong.
      {"uUntouched", utIMat2, {5, 6, 7, 8}, false, TRead::Float, {0}, usFound},
      {"uUnknown", utUnknown, {}, false, TRead::Float, {0}, usInvalidValue},
      {"uMissing", utFloat, {1}, false, TRead::Float, {}, usNotFound},
  };
  auto source = Texture(2, 2, 1);
  auto item = CreateItem<TCustomShaderItem>();
  TShader& stage = AddStage(*item, WriteFile("uniforms.shdr", kUniforms));
  for (const auto& c : cases) {
    TUniform& uniform = AddUniform(stage, c.name, c.type, {}, c.transpose);
    // A copy that already carries the type and transpose flag; the uniform changes when SetValue
    // hands it back.
    TUniformValue value = uniform.Value();
    for (size_t k = 0; k < c.values.size(); ++k) {
      // The group of the type decides which setter applies. uUnknown has no values, so this loop
      // does not run for it.
      if (UniformGroupOf(c.type) == TUniformGroup::ugFloat) value.SetFloat(int(k), float(c.values[k]));
      if (UniformGroupOf(c.type) == TUniformGroup::ugInteger) value.SetInteger(int(k), int32_t(c.values[k]));
      if (UniformGroupOf(c.type) == TUniformGroup::ugDouble) value.SetDouble(int(k), c.values[k]);
    }
    uniform.SetValue(value);
  }
  AddSource(*item, *source, "uTex");
  // A sampler name missing from the shader is recorded on the source item alone; the stage's error
  // text checked below does not mention it.
  AddSource(*item, *source, "uNoSuchSampler");
  ASSERT_TRUE(WaitIdle(*item));

  for (size_t k = 0; k < cases.size(); ++k) {
    const auto& c = cases[k];
    EXPECT_EQ(stage.GetUniform(int32_t(k))->State(), c.state) << c.name;
    if (!c.expected.empty()) {
      EXPECT_EQ(Read(*item, c.name, c.read, c.expected.size()), c.expected) << c.name;
    }
  }
  EXPECT_EQ(stage.ErrorLevel(), 1);
  // Problems are listed in uniform order, one per line: index 9, then index 10.
  EXPECT_EQ(stage.ErrorText(), "invalid uniform value: uUnknown\ninvalid uniform name: uMissing");
  EXPECT_EQ(item->GetSourceItem(0)->LocationState(), lsFound);
  EXPECT_EQ(item->GetSourceItem(1)->LocationState(), lsNotFound);
  // A sampler uniform holds a texture unit number, and the first source is bound to unit 0.
  EXPECT_EQ(Read(*item, "uTex", TRead::Integer, 1), std::vector<double>{0});

  // Renaming the missing uniform to a real one clears its problem.
  stage.GetUniform(10)->SetName("uF");
  // Index 9 is uUnknown, the other problem. It is deleted after index 10 was used for the rename,
  // so that index still means uMissing.
  stage.DeleteUniform(9);
  ASSERT_TRUE(WaitIdle(*item));
  EXPECT_EQ(stage.ErrorLevel(), 0) << stage.ErrorText();
}

// Takes away the function pointer for one double setter, as on a driver without it, and expects a
// reported invalid value instead of a call through null.
TEST_F(CustomShaderUniforms, ADoubleSetterTheDriverLacksMakesTheValueInvalid) {
  auto item = CreateItem<TCustomShaderItem>();
  TShader& stage = AddStage(*item, WriteFile("uniforms.shdr", kUniforms));
  TUniform& uniform = AddUniform(stage, "uD", utDouble, {2.5});
  ASSERT_TRUE(WaitIdle(*item));
  ASSERT_EQ(uniform.State(), usFound);
  void* setter = nullptr;
  // Swapped on the render thread, so no uniform is being set there at the same moment.
  OnRenderThread([&] {
    setter = gl::glUniform1dv.Address();
    gl::glUniform1dv.SetAddress(nullptr);
  });
  // Setting the same value again makes the item apply it once more, now without the setter.
  uniform.SetValue(uniform.Value());
  // The result is kept and asserted after the setter is back; a failed assert here would return
  // early and leave the null pointer for later tests.
  const bool idle = WaitIdle(*item);
  OnRenderThread([&] { gl::glUniform1dv.SetAddress(setter); });
  ASSERT_TRUE(idle);
  EXPECT_EQ(uniform.State(), usInvalidValue);
  EXPECT_EQ(stage.ErrorText(), "invalid uniform value: uD");
}

// Values are stored in a subsection named after their group, and a uniform of unknown type stores
// none. Loading then starts from a uniform with other contents, so leftovers would show.
TEST_F(CustomShaderUniforms, ValuesAreSavedByGroupAndLoadedWithDefaults) {
  auto item = CreateItem<TCustomShaderItem>();
  TShader& stage = *item->GetShader(item->AddShader());
  // Just two of the 16 components are given.
  AddUniform(stage, "uMat", utDMat4, {1, 2}, true);
  AddUniform(stage, "uVec", utVec3, {0.5});
  AddUniform(stage, "uNew", utUnknown);
  TutlMCFFile file(nullptr, 1);
  for (int i = 0; i < 3; ++i) stage.GetUniform(i)->SaveSettings(file.Section("U" + std::to_string(i)));
  EXPECT_EQ(file.Section("U0.Value.Double").GetValueCount(), 17);
  EXPECT_TRUE(file.Section("U0").GetBool("Transpose"));
  EXPECT_EQ(file.Section("U1.Value.Float").GetValueCount(), 16);
  EXPECT_FALSE(file.Section("U2").SectionExists("Value"));

  // What older or damaged projects hold: no transpose key, an unknown type, a value that is no
  // number.
  TutlMCFSection& old = file.Section("Old");
  old.SetString("Name", "uOld");
  old.SetString("Type", "utVec2");
  old.Section("Value.Float").SetString("000", "NAN");
  old.Section("Value.Float").SetFloat("001", 4);
  file.Section("Odd").SetString("Type", "utQuaternion");
  // Starts as a float of 9, so the 0 expected later must come from the unreadable entry and not
  // from an old value.
  TUniform& loaded = AddUniform(stage, "x", utFloat, {9});
  {
    // The block limits the recorder to this one load.
    test::TLogRecorder log(TutlLogLevel::llDebug);
    loaded.LoadSettings(old);
    EXPECT_EQ(log.Matching("uniform value 000 read as 0: ", TutlLogLevel::llDebug).size(), 1u)
        << "the value that is no number is named in the log";
  }
  EXPECT_EQ(loaded.Name(), "uOld");
  EXPECT_EQ(TUniformType{loaded.Value().UniformType}, utVec2);
  EXPECT_FALSE(loaded.Value().Transpose);
  EXPECT_EQ(loaded.Value().Float(0), 0.0f);
  EXPECT_EQ(loaded.Value().Float(1), 4.0f);
  // This section has a type but no name. An unknown type becomes utUnknown and does not keep
  // utVec2, while the absent name leaves the current one in place.
  loaded.LoadSettings(file.Section("Odd"));
  EXPECT_EQ(TUniformType{loaded.Value().UniformType}, utUnknown);
  EXPECT_EQ(loaded.Name(), "uOld") << "the current name is the default";
  ASSERT_TRUE(WaitIdle(*item));
}

}  // namespace
}  // namespace tsq
