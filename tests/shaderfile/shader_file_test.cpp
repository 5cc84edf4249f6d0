/*
 * Loads whole shader files from memory, generates code for their classes and saves them again.
 * TLoaded does the loading in its constructor and keeps the log; Generate then picks a class by
 * name and returns its lines. The class table puts each source through the full round: generate,
 * compile as GLSL, save, reload and compare. The remaining tests pin down class lookup, error
 * messages, the state after a failed load, line endings and the limits on size and search steps.
 */
#include <gtest/gtest.h>

#include "glsl_check.h"
#include "memory_files.h"
#include "shader_test_util.h"
#include "shaderfile/class_part.h"
#include "shaderfile/shader_file.h"
#include "tests/support/case_name.h"

namespace tsq {
namespace {

using test::ErrorOf;

// Loading happens in the constructor, so a source with an error raises there and no object comes
// into being. The log callback captures this, so the object has to stay where it was built.
struct TLoaded {
  std::shared_ptr<test::TMemoryFiles> files = std::make_shared<test::TMemoryFiles>();
  TengShaderFile file;
  std::vector<std::string> log;

  explicit TLoaded(const std::string& aSource, const std::string& aName = "dir/main.shdr") {
    files->files[aName] = aSource;
    // The callback is set before the load because duplicate classes are reported while loading.
    file.OnLog = [this](TengShaderPart*, TutlLogLevel aLevel, const std::string& aMsg) { log.push_back(aMsg); };
    file.LoadFromFile(aName, files);
  }
};

// The generated lines, or the error that a class without a main raises.
std::string GenerateOrError(TengShaderFile& aFile, const std::string& aClass) {
  std::string result;
  try {
    TengShaderCode code;
    aFile.FindClass(aClass)->GenerateCode(code);
    for (const std::string& line : code) result += line + "\n";
  } catch (const EengShaderPart& e) {
    // Lines are added only after GenerateCode has returned, so the result is either the complete
    // code or the message alone.
    result = e.GetMessage();
  }
  return result;
}

// Properties are set on the class before it generates, since conditions and echoes read the values
// at that point. A misspelt class name does not fail here: FindClass then returns the file itself,
// and the file's own code is generated.
TengShaderCode Generate(TengShaderFile& aFile, const std::string& aClass,
                        const std::vector<std::pair<std::string, TengVariant>>& aProperties = {}) {
  TengShaderGenerator* generator = aFile.FindClass(aClass);
  for (const auto& [name, value] : aProperties) generator->SetProperty(name, value);
  TengShaderCode code;
  generator->GenerateCode(code);
  return code;
}

// B reaches X through both A and C, so X's constant and uniform would be declared twice if each
// path were written out. B also replaces light while the main that calls it belongs to A, which
// tests that the call goes to the version of the class being generated.
const std::string kDiamond =
    "{$CLASS X}\n"
    "{$UNIFORM float uX}\n"
    "const float kX = 1.0;\n"
    "{$END}\n"
    "{$CLASS A $EXTENDS X}\n"
    "const float kA = 2.0;\n"
    "{$PROC light vec3 n}\n"
    "  gl_FragColor.rgb += n * kA;\n"
    "{$END}\n"
    "{$MAIN}\n"
    "  gl_FragColor = vec4(kX * uX);\n"
    "  {$CALL light 'vec3(1.0)'};\n"
    "{$END}\n"
    "{$END}\n"
    "{$CLASS C $EXTENDS X}\n"
    "const float kC = 3.0;\n"
    "{$END}\n"
    "{$CLASS B $EXTENDS A C}\n"
    "{$PROC light vec3 n}\n"
    "  {$INHERITED};\n"
    "  gl_FragColor.rgb *= kC;\n"
    "{$END}\n"
    "{$END}\n";

struct TClassCase {
  const char* name;
  std::string source, className;
  TengShaderCode lines;
};

class ClassGolden : public ::testing::TestWithParam<TClassCase> {};

// Saving has to keep the meaning and also settle: the reloaded file must give the same text and
// the same code for each class, and saving it once more must give the same bytes.
TEST_P(ClassGolden, GeneratesCompilesAndSurvivesASave) {
  const TClassCase& c = GetParam();
  TLoaded loaded(c.source);
  TengShaderCode code = Generate(loaded.file, c.className);
  EXPECT_EQ(code, c.lines) << c.name;
  EXPECT_EQ(test::GlslErrors(code, "frag"), "") << c.name;

  loaded.file.SaveToFile("dir/saved.shdr", loaded.files);
  const std::string saved = loaded.files->files["dir/saved.shdr"];
  EXPECT_EQ(saved.find('\r'), std::string::npos);
  TengShaderFile again;
  again.LoadFromFile("dir/saved.shdr", loaded.files);
  EXPECT_EQ(again.GetText(), loaded.file.GetText()) << c.name;
  ASSERT_EQ(again.GetClassCount(), loaded.file.GetClassCount());
  // Classes without a main are compared too; for them GenerateOrError returns the message, which
  // has to match as well.
  for (int32_t i = 0; i < again.GetClassCount(); ++i) {
    EXPECT_EQ(again.GetClassName(i), loaded.file.GetClassName(i));
    EXPECT_EQ(GenerateOrError(again, again.GetClassName(i)), GenerateOrError(loaded.file, loaded.file.GetClassName(i)))
        << c.name << " class " << again.GetClassName(i);
  }
  again.SaveToFile("dir/second.shdr", loaded.files);
  EXPECT_EQ(loaded.files->files["dir/second.shdr"], saved);
}

// Procedures of a class are written with its name in front, so A_light and B_light can stand in
// one shader. A bare $INHERITED passes on the procedure's own parameters, giving A_light(n), while
// one with arguments uses those, giving Base_light(n * 0.5). Only the main of the generated class
// is called main; the parent's becomes Base_main when it is called. An inlined tone leaves just
// its body at the place of the call and no definition.
INSTANTIATE_TEST_SUITE_P(
    Sources, ClassGolden,
    ::testing::Values(
        TClassCase{"a shared ancestor is generated once, parents first", kDiamond, "B",
                   {"const float kX = 1.0;", "const float kA = 2.0;", "", "const float kC = 3.0;",
                    "uniform float uX;", "", "void A_light(vec3 n)", "{", "    gl_FragColor.rgb += n * kA;", "}", "",
                    "void B_light(vec3 n)", "{", "    A_light(n);", "    gl_FragColor.rgb *= kC;", "}", "",
                    "void main(void)", "{", "    gl_FragColor = vec4(kX * uX);", "    B_light(vec3(1.0));", "}"}},
        TClassCase{"a parent generated alone", kDiamond, "A",
                   {"const float kX = 1.0;", "const float kA = 2.0;", "", "uniform float uX;", "",
                    "void A_light(vec3 n)", "{", "    gl_FragColor.rgb += n * kA;", "}", "", "void main(void)", "{",
                    "    gl_FragColor = vec4(kX * uX);", "    A_light(vec3(1.0));", "}"}},
        TClassCase{"the file generates only its own code",
                   "const float kFile = 1.0;\n{$CLASS A}\nconst float kA = 2.0;\n{$MAIN}\n{$END}\n{$END}\n"
                   "{$MAIN}\n  gl_FragColor = vec4(kFile);\n{$END}\n",
                   "", {"const float kFile = 1.0;", "", "void main(void)", "{", "    gl_FragColor = vec4(kFile);", "}"}},
        TClassCase{"own main over the parent's, a parent's main named after it, named and inline inherited calls",
                   "{$CLASS Base}\n{$PROC light vec3 n}\n  gl_FragColor.rgb = n;\n{$END}\n"
                   "{$PROC tone $INLINE}\n  gl_FragColor.a = 1.0;\n{$END}\n"
                   "{$MAIN}\n  gl_FragColor = vec4(0.0);\n{$END}\n{$END}\n"
                   "{$CLASS Phong $EXTENDS Base}\n{$PROC light vec3 n}\n  {$INHERITED Base light 'n * 0.5'};\n{$END}\n"
                   "{$MAIN}\n  {$INHERITED};\n  {$INHERITED tone $INLINE};\n  {$CALL light 'vec3(1.0)'};\n{$END}\n"
                   "{$END}\n",
                   "Phong",
                   {"void Base_light(vec3 n)", "{", "    gl_FragColor.rgb = n;", "}", "", "void Phong_light(vec3 n)",
                    "{", "    Base_light(n * 0.5);", "}", "", "void Base_main(void)", "{",
                    "    gl_FragColor = vec4(0.0);", "}", "", "void main(void)", "{", "    Base_main();",
                    "      gl_FragColor.a = 1.0;", "    Phong_light(vec3(1.0));", "}"}}),
    test::NamedBy(&TClassCase::name));

// The file itself counts as a class at index 0, so two classes give a count of 3, and a file
// without classes gives 1. The others follow by name, not by order of declaration: A comes before
// Z.
TEST(ShaderFile, ClassesByNameAndIndex) {
  TLoaded loaded("{$CLASS Z}{$END}{$CLASS A}{$END}");
  EXPECT_EQ(loaded.file.GetClassCount(), 3);
  EXPECT_EQ(loaded.file.GetClassName(0), "");
  EXPECT_EQ(loaded.file.GetClassName(1), "A");
  EXPECT_EQ(loaded.file.GetClassName(2), "Z");
  EXPECT_EQ(ErrorOf([&] { loaded.file.GetClassName(3); }),
            "EengOutOfRange: EengOutOfRange (main.shdr 1:1): index (3) out of range (0:2)");
  // An unknown name gives the file, not null, so callers can use the result without a check.
  EXPECT_EQ(loaded.file.FindClass("Missing"), &loaded.file);
  EXPECT_EQ(static_cast<TengShaderPartClass*>(loaded.file.FindClass("A"))->Name, "A");

  TLoaded twice("{$CLASS A}{$END}\n{$CLASS A}{$END}");
  EXPECT_EQ(twice.log, (std::vector<std::string>{
                           "use of duplicate identifier: A (dir/main.shdr 2:1)\npreviously declared here:\n"
                           "  dir/main.shdr 1:1\n"}));
  // Lines count from zero here, so 1 is the second line: of two classes with the same name, the
  // later one is found.
  EXPECT_EQ(twice.file.FindClass("A")->Line(), 1);
  TLoaded none("x;");
  EXPECT_EQ(none.file.GetClassCount(), 1);
}

// A parent has to be declared before the class that extends it, and a class is not yet known in
// its own header, so extending itself fails in the same way. The least count of 4 for $EXTENDS is
// made up of $CLASS, the name, $EXTENDS and one parent. Positions in these errors carry the file
// name without its directory, unlike the logged warnings.
TEST(ShaderFile, LoadErrors) {
  struct TCase {
    std::string source, error;
  };
  for (const TCase& c : std::vector<TCase>{
           {"x\n{$ELSE}", "EengShaderPart: EengShaderPart (main.shdr 2:1): unknown token '$ELSE'"},
           {"{$CLASS A}{$PROC p}{$CLASS B}{$END}{$END}{$END}",
            "EengShaderPart: EengShaderPart (main.shdr 1:20): token $CLASS is not allowed in $CLASS"},
           {"{$PROC p}{$INHERITED}{$END}",
            "EengShaderPart: EengShaderPart: $INHERITED is not allowed outside of $PROC, $FUNC, $MAIN or $CLASS"},
           {"{$CLASS B $EXTENDS A}{$END}{$CLASS A}{$END}",
            "EengUnknownIdentifier: EengUnknownIdentifier (main.shdr 1:1): unknown identifier: A"},
           {"{$CLASS A $EXTENDS A}{$END}",
            "EengUnknownIdentifier: EengUnknownIdentifier (main.shdr 1:1): unknown identifier: A"},
           {"{$CLASS A $EXTENDS}{$END}",
            "EengInvalidParamterCount: EengInvalidParamterCount (main.shdr 1:1): invalid parameter count in "
            "$CLASS(expected  at least 4parameter)"},
           {"{$CLASS A B C}{$END}",
            "EengInvalidParamter: EengInvalidParamter (main.shdr 1:11): invalid parameter: B(expected $EXTENDS)"},
           {"{$CLASS my-class}{$END}",
            "EengInvalidParamter: EengInvalidParamter (main.shdr 1:11): invalid parameter: -(expected $EXTENDS)"},
           {"{$CLASS 'a b'}{$END}", "EengInvalidIdentifier: EengInvalidIdentifier (main.shdr 1:1): invalid identifier: a b"},
       }) {
    EXPECT_EQ(ErrorOf([&] { TLoaded loaded(c.source); }), c.error) << c.source;
  }
  TengShaderFile file;
  EXPECT_EQ(ErrorOf([&] { file.LoadFromFile("/nonexistent/x.shdr"); }),
            "EengShaderPart: EengShaderPart: unable to open file: /nonexistent/x.shdr");
}

// The load succeeds with the wrong number of arguments; they are counted against the parent's
// procedure only when the call is generated.
TEST(ShaderFile, InheritedArgumentCountIsChecked) {
  TLoaded loaded("{$CLASS Base}{$PROC light vec3 n}{$END}{$END}\n"
                 "{$CLASS P $EXTENDS Base}{$MAIN}\n  {$INHERITED light 'a' 'b'};\n{$END}{$END}");
  EXPECT_EQ(ErrorOf([&] { Generate(loaded.file, "P"); }),
            "EengInvalidParamterCount: EengInvalidParamterCount (main.shdr 3:3): light expexts 1 parameters");
}

TEST(ShaderFile, AFailedReloadLeavesNothingBehind) {
  TLoaded loaded("{$PROPERTY Alpha}{$CLASS A}{$PROPERTY Beta}{$MAIN}{$END}{$END}");
  EXPECT_TRUE(loaded.file.SetProperty("Alpha", TengVariant(true)));
  // The new file also declares Alpha before it breaks off inside the $IF. SetProperty returning
  // false therefore shows that neither the old Alpha nor the half-loaded one is left.
  loaded.files->files["bad.shdr"] = "{$PROPERTY Alpha}{$IF Alpha}";
  EXPECT_THROW(loaded.file.LoadFromFile("bad.shdr", loaded.files), EengShaderPart);
  EXPECT_FALSE(loaded.file.SetProperty("Alpha", TengVariant(false)));
  EXPECT_EQ(loaded.file.GetClassCount(), 1);
  TengShaderCode code;
  // The emptied file still generates without an error and gives no lines.
  loaded.file.GenerateCode(code);
  EXPECT_TRUE(code.empty());
}

// A carriage return with a line feed counts as one break, as does a carriage return alone, and the
// last line gains the line feed it lacked.
TEST(ShaderFile, SavedTextUsesLineFeedsOnly) {
  TLoaded loaded("a;\r\nb;\rc;");
  loaded.file.SaveToFile("out.shdr", loaded.files);
  EXPECT_EQ(loaded.files->files["out.shdr"], "a;\nb;\nc;\n");
}

// One byte over the limit is enough. The content is plain spaces, so size is the only reason to
// refuse it.
TEST(ShaderFile, OversizedFilesAreRefused) {
  std::string big(static_cast<size_t>(TengShaderFile::kMaxFileSize) + 1, ' ');
  EXPECT_EQ(ErrorOf([&] { TLoaded loaded(big, "big.shdr"); }),
            "EengShaderPart: EengShaderPart: file is larger than 16777216 bytes: big.shdr");
}

TEST(ShaderFile, AFileOfThousandsOfLookupsLoadsWithinTheLoadsBudget) {
  // Each $ECHO looks its property up through the load's index: a file of 5,000 of them costs a
  // few steps each, and only the budget of the load bounds the tokens of a file.
  std::string lookups = "{$PROPERTY A}\n";
  // Starting at 1 leaves room for the property line, which makes 5,000 lines. Each gives a token
  // and a line break, hence 2 * 5000 parts, and the bound below allows four steps per line on
  // average, 20,000 in all. Walking over the parts before each lookup would take about 25 million.
  for (int i = 1; i < 5000; ++i) lookups += "{$ECHO A}\n";
  TLoaded loaded(lookups);
  EXPECT_EQ(loaded.file.GetCount(), 2 * 5000);
  EXPECT_LE(loaded.file.Budget().SearchSteps(), 4 * 5000);
}

}  // namespace
}  // namespace tsq
