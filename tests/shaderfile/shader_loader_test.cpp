/*
 * Shader files held in memory are loaded through TengShaderLoader into a real GL program, and the
 * tests check the program's objects, its link status and the binding left behind. The sources sit
 * in a tar archive mounted in the virtual file system, so the paths passed to LoadShader resolve
 * there. TCountingLoader overrides the loader's hooks to count calls, keep each stage's generated
 * code and raise errors on request. The failure tests then show how far a load got by what the
 * program still holds.
 */
#include <gtest/gtest.h>

#include "../foundation/tar_builder.h"
#include "../gl/gl_test_fixture.h"
#include "foundation/exceptions.h"
#include "foundation/tar_archive.h"
#include "foundation/vfs_manager.h"
#include "glsl_check.h"
#include "shaderfile/shader_exceptions.h"
#include "shaderfile/shader_file.h"
#include "shaderfile/shader_loader.h"

namespace tsq {
namespace {

// The third class differs from the first only in the case of its first letter, and loading "P"
// must still give two objects. The call to an undefined name in PFrag is reached only when Fail is
// true, so the same text serves the good and the failing load.
const std::string kShaders =
    "{$CLASS PVert}\n{$MAIN}\n  gl_Position = gl_Vertex;\n{$END}\n{$END}\n"
    "{$CLASS PFrag}\n{$PROPERTY Fail}\n{$UNIFORM vec4 uColor}\n{$MAIN}\n{$IF Fail}\n  {$CALL missing};\n{$END}\n"
    "  gl_FragColor = uColor;\n{$END}\n{$END}\n"
    "{$CLASS pVert}\n{$MAIN}\n{$END}\n{$END}\n";

// As editors may save them, both beginning with a UTF-8 byte order mark; the included file's
// text is code of the class.
const std::string kMarked =
    "\xEF\xBB\xBF{$CLASS PVert}\n{$MAIN}\n  gl_Position = gl_Vertex;\n{$END}\n{$END}\n"
    "{$CLASS PFrag}\n{$INCLUDE 'marked_lib.shdr'}\n{$MAIN}\n  gl_FragColor = Tint();\n{$END}\n{$END}\n";
// The include stands inside PFrag, so a mark kept from this file would land in the middle of the
// fragment code, not at its start.
const std::string kMarkedLib = "\xEF\xBB\xBFvec4 Tint()\n{\n  return vec4(1.0);\n}\n";

// Mounts one archive with the test's shader files once for the whole process.
void MountShaders() {
  static bool mounted = false;
  if (mounted) return;
  mounted = true;
  auto* archive = new TMemoryStream();
  std::string bytes = test::TarBuilder()
                          .Add("data/shader/loader.shdr", kShaders)
                          .Add("data/shader/marked.shdr", kMarked)
                          .Add("data/shader/marked_lib.shdr", kMarkedLib)
                          .Bytes();
  archive->WriteBuffer(bytes.data(), static_cast<int64_t>(bytes.size()));
  // Writing moves the stream position past the bytes, so it goes back to 0 for the archive to be
  // read from its beginning.
  archive->SetPosition(0);
  VfsManager().AddOverlay(100, "", TvfsTarArchive::CreateFromStream(archive, true));
}

// The counters and flags are plain members that start at zero or false for each test, because
// gtest builds a new fixture, and with it a new loader, per test.
class TCountingLoader : public TengShaderLoader {
public:
  int generatorArgs = 0, uniforms = 0, objects = 0;
  bool fail = false, throwInUniforms = false;
  std::vector<TengShaderCode> codes;

protected:
  void SetGeneratorArgs(TglcShaderProgram&, TengShaderGenerator& aGenerator) override {
    ++generatorArgs;
    // The hook runs for the vertex stage too, although only PFrag declares Fail.
    aGenerator.SetProperty("Fail", TengVariant(fail));
  }
  void SetUniforms(TglcShaderProgram& aProgram) override {
    ++uniforms;
    // The count is raised before the throw, so a failing call is counted as well.
    if (throwInUniforms) throw EengShaderPart("uniforms failed", nullptr);
  }
  void ShaderObjectCreated(TglcShaderProgram&, TglcShaderObject&, TengShaderGenerator&,
                           const TengShaderCode& aCode) override {
    ++objects;
    codes.push_back(aCode);
  }
};

class ShaderLoaderTest : public TglTestFixture {
protected:
  void SetUp() override {
    TglTestFixture::SetUp();
    // A skip in the base SetUp returns only from that function, so it is checked here before going
    // on.
    if (IsSkipped()) return;
    MountShaders();
    loader_.UseVfs = true;
  }
  static GLint ProgramValue(const TglcShaderProgram& aProgram, GLenum aName) {
    GLint value = 0;
    gl::glGetProgramiv(aProgram.ID(), aName, &value);
    return value;
  }
  TCountingLoader loader_;
  TglcShaderProgram program_;
};

TEST_F(ShaderLoaderTest, VertexAndFragmentClassesLinkInOrder) {
  loader_.LoadShader(program_, "data/shader/loader.shdr", "P");
  ASSERT_EQ(program_.Count(), 2);
  EXPECT_EQ(program_.Items(0)->ShaderType(), static_cast<GLenum>(GL_VERTEX_SHADER));
  EXPECT_EQ(program_.Items(1)->ShaderType(), static_cast<GLenum>(GL_FRAGMENT_SHADER));
  // Generator arguments are set once for each stage, uniforms once for the whole program.
  EXPECT_EQ(loader_.generatorArgs, 2);
  EXPECT_EQ(loader_.uniforms, 1);
  EXPECT_EQ(ProgramValue(program_, GL_LINK_STATUS), GL_TRUE);
  ASSERT_EQ(loader_.codes.size(), 2u);
  EXPECT_EQ(test::GlslErrors(loader_.codes[0], "vert"), "");
  EXPECT_EQ(test::GlslErrors(loader_.codes[1], "frag"), "");
  // Starting at -1 keeps a query that writes nothing from passing as "no program bound".
  GLint current = -1;
  gl::glGetIntegerv(GL_CURRENT_PROGRAM, &current);
  EXPECT_EQ(current, 0);
}

// A byte order mark is no shader text: the stages compile and link.
TEST_F(ShaderLoaderTest, FilesBeginningWithAByteOrderMarkLink) {
  loader_.LoadShader(program_, "data/shader/marked.shdr", "P");
  EXPECT_EQ(ProgramValue(program_, GL_LINK_STATUS), GL_TRUE);
  ASSERT_EQ(loader_.codes.size(), 2u);
  EXPECT_EQ(test::GlslErrors(loader_.codes[0], "vert"), "");
  EXPECT_EQ(test::GlslErrors(loader_.codes[1], "frag"), "");
  for (const TengShaderCode& code : loader_.codes)
    for (const std::string& line : code) EXPECT_EQ(line.find("\xEF\xBB\xBF"), std::string::npos) << line;
}

// The first load fills the program, so a count of 0 proves that the second one cleared it. The
// uniform count staying at 1 shows that the hook is not run for a program without stages.
TEST_F(ShaderLoaderTest, NoClassOfThePrefixLeavesTheProgramClearedAndUnlinked) {
  loader_.LoadShader(program_, "data/shader/loader.shdr", "P");
  loader_.LoadShader(program_, "data/shader/loader.shdr", "Preview");
  EXPECT_EQ(program_.Count(), 0);
  EXPECT_EQ(loader_.uniforms, 1);
}

TEST_F(ShaderLoaderTest, AMissingFileRaisesBeforeTheProgramIsTouched) {
  loader_.LoadShader(program_, "data/shader/loader.shdr", "P");
  EXPECT_THROW(loader_.LoadShader(program_, "data/shader/none.shdr", "P"), EFileDoesntExists);
  EXPECT_EQ(program_.Count(), 2);
  // The same name that loaded above is now sought outside the virtual file system, where it does
  // not exist.
  loader_.UseVfs = false;
  EXPECT_THROW(loader_.LoadShader(program_, "data/shader/loader.shdr", "P"), EFileDoesntExists);
}

// The vertex object is attached before the fragment code is generated. With Fail set, generating
// PFrag raises the error, so one object remains and the uniform hook is never reached.
TEST_F(ShaderLoaderTest, AnErrorAfterTheVertexStageKeepsOnlyTheVertexObject) {
  loader_.fail = true;
  EXPECT_THROW(loader_.LoadShader(program_, "data/shader/loader.shdr", "P"), EengUnknownIdentifier);
  ASSERT_EQ(program_.Count(), 1);
  EXPECT_EQ(program_.Items(0)->ShaderType(), static_cast<GLenum>(GL_VERTEX_SHADER));
  EXPECT_EQ(loader_.uniforms, 0);
}

// The exception must pass through to the caller, and the binding must be undone on that path as it
// is after a successful load.
TEST_F(ShaderLoaderTest, AThrowingUniformHookLeavesNoProgramBound) {
  loader_.throwInUniforms = true;
  EXPECT_THROW(loader_.LoadShader(program_, "data/shader/loader.shdr", "P"), EengShaderPart);
  GLint current = -1;
  gl::glGetIntegerv(GL_CURRENT_PROGRAM, &current);
  EXPECT_EQ(current, 0);
}

}  // namespace
}  // namespace tsq
