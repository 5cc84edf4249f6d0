/*
 * Runs the generator from source text to finished GLSL lines and compares them with the expected
 * output. GeneratorOf parses a source and registers its properties; a test then sets values, calls
 * GenerateCode, and in the golden table also hands the lines to a GLSL check. Conditions are
 * evaluated during each run, so one parsed tree can give different code after SetProperty. The
 * other tests cover repeated and failed runs, inline calls that can not be resolved, a missing
 * $MAIN, and how properties declared several times share a value.
 */
#include <gtest/gtest.h>

#include "glsl_check.h"
#include "memory_files.h"
#include "shader_test_util.h"
#include "shaderfile/key_value_parts.h"
#include "shaderfile/search_walker.h"
#include "shaderfile/shader_file.h"
#include "shaderfile/shader_generator.h"
#include "tests/support/case_name.h"

namespace tsq {
namespace {

using test::ErrorOf;
using test::ParseSource;

// A root generator whose $PROPERTY parts are handed to it, as a file or class collects them.
std::unique_ptr<TengShaderGenerator> GeneratorOf(const std::string& aSource) {
  auto generator = ParseSource<TengShaderGenerator>(aSource);
  TengSearchResults results;
  TengSearchWalker walker(&results);
  walker.SearchFlags = {TengSearchFlag::sfSearchChildren};
  // Restricting the results to property parts is what the static_cast in the loop below relies on.
  walker.ResultTypes = {&PartClassOf<TengShaderPartProperty>()};
  walker.Run(generator.get());
  for (TengShaderPart* p : results) generator->AddProperty(static_cast<TengShaderPartProperty*>(p), true);
  return generator;
}

struct TGoldenCase {
  const char* name;
  std::string source;
  std::vector<std::pair<std::string, TengVariant>> properties;
  TengShaderCode lines;
  // Tells the GLSL check which kind of shader the lines are; the table overrides it once, for the
  // case that writes gl_Position.
  std::string stage = "frag";
};

class GeneratorGolden : public ::testing::TestWithParam<TGoldenCase> {};

TEST_P(GeneratorGolden, GivesTheLinesAndTheyCompile) {
  const TGoldenCase& c = GetParam();
  auto generator = GeneratorOf(c.source);
  // SetProperty returns false for a name the source does not declare, so a misspelled name in the
  // table is reported instead of silently testing the default branch.
  for (const auto& [name, value] : c.properties) EXPECT_TRUE(generator->SetProperty(name, value)) << name;
  TengShaderCode code;
  generator->GenerateCode(code);
  EXPECT_EQ(code, c.lines) << c.name;
  // An empty string means that the check found no errors. It catches expected lines that match the
  // output but are not valid GLSL.
  EXPECT_EQ(test::GlslErrors(code, c.stage), "") << c.name;
}

// Mode is declared without a value and compared with quoted numbers. The table sets it to the
// integer 1 and to the string "2", and both match, so the comparison does not depend on the type
// of the value.
const std::string kBranches =
    "{$PROPERTY Mode}\n"
    "{$MAIN}\n"
    "{$IF Mode = '1'}\n"
    "  gl_FragColor = vec4(1.0);\n"
    "{$ELIF Mode = '2'}\n"
    "  gl_FragColor = vec4(0.5);\n"
    "{$ELSE}\n"
    "  gl_FragColor = vec4(0.0);\n"
    "{$END}\n"
    "{$END}\n";

// Two procedures of one name, one in each branch: a call takes the one its condition selects.
const std::string kProcedureBranches =
    "{$PROPERTY Soft}\n"
    "{$IF Soft}\n"
    "{$PROC shade}\n  gl_FragColor = vec4(0.5);\n{$END}\n"
    "{$ELSE}\n"
    "{$PROC shade}\n  gl_FragColor = vec4(1.0);\n{$END}\n"
    "{$END}\n"
    "{$MAIN}\n  {$CALL shade};\n{$END}\n";

// Expected output for a called procedure: its definition comes before main, with a blank line
// between them. Bodies are indented by four spaces although the sources use two, because the
// generator lays the blocks out itself.
TengShaderCode ShadeOf(const std::string& aStatement) {
  return {"void shade(void)", "{", "    " + aStatement, "}", "", "void main(void)", "{", "    shade();", "}"};
}

TengShaderCode MainOf(const std::string& aStatement) { return {"void main(void)", "{", "    " + aStatement, "}"}; }

// Several rows fix the order of the output. Main calls a, which calls b, and b is written first,
// as GLSL needs a function declared before its use; the second call of b adds no second
// definition. Uniforms are sorted by type, which puts uTex ahead of uColor, and the types are
// padded to the longest, sampler2D. Loose code comes before constants. Inline procedures leave no
// definition behind, and an argument such as '2.0' is inserted in parentheses while the plain name
// col is not.
INSTANTIATE_TEST_SUITE_P(
    Sources, GeneratorGolden,
    ::testing::Values(
        TGoldenCase{"if branch", kBranches, {{"Mode", TengVariant(int64_t{1})}}, MainOf("gl_FragColor = vec4(1.0);")},
        TGoldenCase{"elif branch", kBranches, {{"Mode", TengVariant("2")}}, MainOf("gl_FragColor = vec4(0.5);")},
        TGoldenCase{"else branch", kBranches, {{"Mode", TengVariant(int64_t{7})}}, MainOf("gl_FragColor = vec4(0.0);")},
        TGoldenCase{"call of the procedure in the taken branch", kProcedureBranches, {{"Soft", TengVariant(true)}},
                    ShadeOf("gl_FragColor = vec4(0.5);")},
        TGoldenCase{"call of the procedure in the else branch", kProcedureBranches, {{"Soft", TengVariant(false)}},
                    ShadeOf("gl_FragColor = vec4(1.0);")},
        TGoldenCase{"echo of a Boolean and an integer",
                    "{$PROPERTY HasAlpha}{$PROPERTY Count}\n{$MAIN}\n  // alpha {$ECHO HasAlpha}\n"
                    "  gl_FragColor = vec4({$ECHO Count}.0);\n{$END}\n",
                    {{"HasAlpha", TengVariant(true)}, {"Count", TengVariant(int64_t{3})}},
                    {"void main(void)", "{", "    // alpha True", "    gl_FragColor = vec4(3.0);", "}"}},
        TGoldenCase{"calls define their procedures in reverse order of registration",
                    "{$VAR float x}\n{$PROC b}\n  x = 2.0;\n{$END}\n{$PROC a}\n  {$CALL b};\n{$END}\n"
                    "{$MAIN}\n  {$CALL a};\n  {$CALL b};\n  gl_FragColor = vec4(x);\n{$END}\n",
                    {},
                    {"float x;", "", "void b(void)", "{", "    x = 2.0;", "}", "", "void a(void)", "{", "    b();", "}",
                     "", "void main(void)", "{", "    a();", "    b();", "    gl_FragColor = vec4(x);", "}"}},
        TGoldenCase{"inline procedure and function",
                    "{$PROC tint $INLINE vec4 c float k}\n  c.rgb = c.rgb * k;\n{$END}\n"
                    "{$FUNC float Sq $INLINE float v}\n  return v*v;\n{$END}\n"
                    "{$MAIN}\n  vec4 col = vec4(0.5);\n  {$CALL tint 'col' '2.0'};\n"
                    "  float s = {$CALL Sq 'col.r'};\n  gl_FragColor = col * s;\n{$END}\n",
                    {},
                    // An inlined body is a block of its own: placed at the body's indentation first, it
                    // moves again with the body's lines when the body's block closes.
                    {"void main(void)", "{", "    vec4 col = vec4(0.5);", "      col.rgb = col.rgb * (2.0);",
                     "      float s = ((col.r)*(col.r));", "    gl_FragColor = col * s;", "}"}},
        TGoldenCase{"declaration blocks uniform, varying, var, each sorted and padded",
                    "{$VARYING vec2 vUv}{$UNIFORM vec4 uColor}{$UNIFORM sampler2D uTex}{$VAR float w}"
                    "{$UNIFORM float uA}{$VAR vec4 acc 'vec4(1.0)'}\n"
                    "{$MAIN}\n  acc = texture2D(uTex, vUv) * uColor * uA * w;\n  gl_FragColor = acc;\n{$END}\n",
                    {},
                    {"uniform float     uA;", "uniform sampler2D uTex;", "uniform vec4      uColor;", "",
                     "varying vec2 vUv;", "", "float w;", "vec4  acc = vec4(1.0);", "", "void main(void)", "{",
                     "    acc = texture2D(uTex, vUv) * uColor * uA * w;", "    gl_FragColor = acc;", "}"}},
        TGoldenCase{"constants and code outside procedures",
                    "{$CONST float PI 3.14}\n{$UNIFORM float uScale}\nfloat halve(float v) { return v * 0.5; }\n"
                    "{$MAIN}\n  gl_FragColor = vec4(halve(PI * uScale));\n{$END}\n",
                    {},
                    {"float halve(float v) { return v * 0.5; }", "", "const float PI = 3.14;", "",
                     "uniform float uScale;", "", "void main(void)", "{", "    gl_FragColor = vec4(halve(PI * uScale));",
                     "}"}},
        TGoldenCase{"nothing but a main", "{$MAIN}\n  gl_Position = vec4(0.0);\n{$END}\n", {},
                    MainOf("gl_Position = vec4(0.0);"), "vert"}),
    test::NamedBy(&TGoldenCase::name));

TEST(Generator, RunsTwiceAlikeAndAFailedRunLeavesTheCodeUnchanged) {
  // The inline function has two returns, so its output contains a numbered variable. Equal results
  // from both runs therefore also show that the numbering starts again at 0000 with each run. Fail
  // has no value yet and counts as false, so the call of an unknown procedure in that branch is
  // not looked up.
  auto generator = GeneratorOf(
      "{$PROPERTY Fail}\n{$FUNC float f $INLINE float a float b}\n  if (a > b) return a;\n  return b;\n{$END}\n"
      "{$MAIN}\n  float x = {$CALL f '1.0' '2.0'};\n{$IF Fail}\n  {$CALL missing};\n{$END}\n{$END}\n");
  TengShaderCode first, second;
  generator->GenerateCode(first);
  generator->GenerateCode(second);
  EXPECT_EQ(first, second);
  EXPECT_EQ(first, (TengShaderCode{"void main(void)", "{", "      float f_ret0000;",
                                    "        if ((1.0) > (2.0)) f_ret0000 = (1.0);", "        f_ret0000 = (2.0);",
                                    "    float x = f_ret0000;", "}"}));
  generator->SetProperty("Fail", TengVariant(true));
  // The list already has content, so the last check can tell an untouched list from one that was
  // cleared or partly filled before the error.
  TengShaderCode failed{"kept"};
  EXPECT_EQ(ErrorOf([&] { generator->GenerateCode(failed); }),
            "EengUnknownIdentifier: EengUnknownIdentifier (unknown file 9:3): unknown identifier: missing");
  EXPECT_EQ(failed, TengShaderCode{"kept"});
}

TEST(Generator, RecursiveInlineCallsRaiseAtTheCall) {
  // The error stands at the call that closes the circle, not at the one in main. In the second
  // source main calls a, a calls b, and b calls a again at 5:3, so that is the position reported,
  // and a is the name given.
  for (const auto& [source, position] : std::vector<std::pair<std::string, std::string>>{
           {"{$PROC a $INLINE}\n  {$CALL a};\n{$END}\n{$MAIN}\n  {$CALL a};\n{$END}\n", "2:3"},
           {"{$PROC a $INLINE}\n  {$CALL b};\n{$END}\n{$PROC b $INLINE}\n  {$CALL a};\n{$END}\n"
            "{$MAIN}\n  {$CALL a};\n{$END}\n",
            "5:3"},
       }) {
    auto generator = GeneratorOf(source);
    TengShaderCode code;
    EXPECT_EQ(ErrorOf([&] { generator->GenerateCode(code); }),
              "EengShaderPart: EengShaderPart (unknown file " + position + "): recursive inline call of a never ends");
    EXPECT_TRUE(code.empty());
  }
  // Without $INLINE the same recursion ends: the procedure is defined once and its body simply
  // contains a call to itself.
  auto plain = GeneratorOf("{$PROC a}\n  {$CALL a};\n{$END}\n{$MAIN}\n  {$CALL a};\n{$END}\n");
  TengShaderCode code;
  plain->GenerateCode(code);
  EXPECT_EQ(code, (TengShaderCode{"void a(void)", "{", "    a();", "}", "", "void main(void)", "{", "    a();", "}"}));
}

// An inline function's call becomes part of the statement it stands in, which must have begun
// after a statement end in the same body: the first statement of an inlined body has none before
// it. Such calls fail at the call, as other generation errors do; from the second statement on
// they work.
TEST(Generator, InlineFunctionCallsWithoutAStatementToStandInRaiseAtTheCall) {
  const std::string sq = "{$FUNC float Sq $INLINE float v}\n  return v*v;\n{$END}\n";
  const std::string first = "an inline function can not be called in the first statement of an inline procedure or "
                            "function";
  // The call to the parent's function is inlined by $INHERITED, and it stands in the first
  // statement of an inline procedure, so it must fail with the same message as a plain $CALL.
  const std::string classes =
      "{$CLASS Base}\n{$FUNC float value}\n  return 0.5;\n{$END}\n{$END}\n"
      "{$CLASS Child $EXTENDS Base}\n{$PROC apply $INLINE}\n  float x = {$INHERITED value $INLINE};\n"
      "  gl_FragColor = vec4(x);\n{$END}\n{$MAIN}\n  {$CALL apply};\n{$END}\n{$END}\n";
  const struct {
    const char* what;
    std::string source, error;
  } cases[] = {
      {"first statement of an inline procedure",
       sq + "{$PROC apply $INLINE}\n  float x = {$CALL Sq '0.5'};\n  gl_FragColor = vec4(x);\n{$END}\n"
            "{$MAIN}\n  {$CALL apply};\n{$END}\n",
       "(test.shdr 5:13): " + first},
      {"first statement of an inline function",
       sq + "{$FUNC float quad $INLINE float w}\n  return {$CALL Sq 'w'} * {$CALL Sq 'w'};\n{$END}\n"
            "{$MAIN}\n  gl_FragColor = vec4({$CALL quad '0.5'});\n{$END}\n",
       "(test.shdr 5:10): " + first},
      {"first statement of a parent's procedure inlined through $INHERITED", classes, "(test.shdr 8:13): " + first},
      {"a call that stands alone", sq + "{$MAIN}\n  {$CALL Sq '0.5'};\n{$END}\n",
       "(test.shdr 5:3): the value of an inline function must be used: nothing stands before the call"},
  };
  for (const auto& c : cases) {
    // The source is loaded as a file held in memory, so the messages carry the name test.shdr
    // where directly parsed sources elsewhere in these tests show "unknown file".
    auto files = std::make_shared<test::TMemoryFiles>();
    files->files["test.shdr"] = c.source;
    TengShaderFile file;
    file.LoadFromFile("test.shdr", files);
    TengShaderCode code;
    EXPECT_EQ(ErrorOf([&] { file.FindClass("Child")->GenerateCode(code); }),
              "EengShaderPart: EengShaderPart " + c.error)
        << c.what;
  }

  // The statement for y ends with a semicolon inside the same inlined body, which gives the next
  // statement a beginning to be cut out from. The value then lands in place as (y*y), and that
  // line is indented two spaces deeper than its neighbours because it passes through one more
  // block.
  auto second = GeneratorOf(sq + "{$PROC apply $INLINE}\n  float y = 0.5;\n  float x = {$CALL Sq 'y'};\n"
                                 "  gl_FragColor = vec4(x);\n{$END}\n{$MAIN}\n  {$CALL apply};\n{$END}\n");
  TengShaderCode code;
  second->GenerateCode(code);
  EXPECT_EQ(code, (TengShaderCode{"void main(void)", "{", "    float y = 0.5;", "      float x = (y*y);",
                                  "    gl_FragColor = vec4(x);", "}"}));
  EXPECT_EQ(test::GlslErrors(code, "frag"), "");
}

TEST(Generator, WithoutMainAGeneratorRaisesAndAMainInAFalseBranchIsNotFound) {
  auto generator = GeneratorOf("{$PROPERTY On}\n{$IF On}\n{$MAIN}\n{$END}\n{$END}\n");
  TengShaderCode code;
  // A $MAIN inside a branch that is not taken does not count. No part can be blamed for its
  // absence, so the error points to the start of the source, 1:1.
  EXPECT_EQ(ErrorOf([&] { generator->GenerateCode(code); }),
            "EengUnknownIdentifier: EengUnknownIdentifier (unknown file 1:1): unknown identifier: $MAIN");
  generator->SetProperty("On", TengVariant(true));
  generator->GenerateCode(code);
  // An empty main still gets its header and both braces.
  EXPECT_EQ(code, (TengShaderCode{"void main(void)", "{", "}"}));
}

TEST(PropertyMap, SharedValuesCopiesNamesAndUnknownNames) {
  // The name b is declared three times, with '1', with '2' and without a value. The declarations
  // share one entry: the later value replaces the earlier one, and a declaration without a value
  // leaves it alone, so the result is "2".
  auto generator = GeneratorOf("{$PROPERTY b '1'}{$PROPERTY HasAlpha}{$PROPERTY EnableFlags}{$PROPERTY b '2'}"
                               "{$PROPERTY b}{$MAIN}{$END}");
  TengVariant value;
  EXPECT_TRUE(generator->GetProperty("b", value));
  EXPECT_EQ(value, TengVariant("2"));
  // Names are case sensitive. A failed lookup also clears the output, so the "2" from the call
  // before does not remain in value.
  EXPECT_FALSE(generator->GetProperty("B", value));
  EXPECT_TRUE(value.IsUnassigned());
  EXPECT_FALSE(generator->SetProperty("Missing", TengVariant(true)));
  std::vector<std::string> names{"first"};
  // Names are appended to the list without clearing it. They come sorted with capitals ahead of
  // small letters, and b appears once despite its three declarations.
  generator->GetPropertyNames(names);
  EXPECT_EQ(names, (std::vector<std::string>{"first", "EnableFlags", "HasAlpha", "b"}));

  TengShaderGenerator target(nullptr);
  // The copy takes over the list of three parts but keeps a value of its own, so setting b to 5 on
  // the source afterwards leaves the target at "2".
  generator->CopyPropertiesTo(target);
  ASSERT_NE(target.PropertyMap.Find("b"), nullptr);
  EXPECT_EQ(target.PropertyMap.Find("b")->Items.size(), 3u);
  EXPECT_EQ(target.PropertyMap.Find("b")->Value, TengVariant("2"));
  generator->SetProperty("b", TengVariant(int64_t{5}));
  TengShaderCode code;
  generator->GenerateCode(code);
  // The value set by name must have reached all three declarations once a run is done, not just
  // the shared entry.
  for (TengShaderPartProperty* p : generator->PropertyMap.Find("b")->Items) EXPECT_EQ(p->Value, TengVariant(int64_t{5}));
  EXPECT_EQ(target.PropertyMap.Find("b")->Value, TengVariant("2"));
}

}  // namespace
}  // namespace tsq
