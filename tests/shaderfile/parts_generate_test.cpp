/*
 * Parses small shader sources and checks the text that single parts write into a
 * TengShaderGeneratorArgs. For procedures, the flags and arguments are pushed first, because they
 * decide whether GenerateCodeIntern writes a definition or a call; LayoutOf then turns the
 * collected pieces into lines to compare. Parameters take two stages: each part is run to register
 * itself, and GenerateParameterCode then writes the blocks.
 */
#include <gtest/gtest.h>

#include "shader_test_util.h"
#include "shaderfile/key_value_parts.h"
#include "shaderfile/parameter_parts.h"
#include "shaderfile/proc_parts.h"
#include "shaderfile/shader_file.h"

namespace tsq {
namespace {

using G = TengGenerateFlag;
using test::LayoutOf;
using test::ParseSource;

// Looks at direct children only and returns the first match, or null. The name filter is compiled
// in just for procedure types; for other types aName is ignored.
template <typename T>
T* Find(TengShaderPart& aRoot, const std::string& aName = {}) {
  for (TengShaderPart* p : aRoot) {
    auto* t = dynamic_cast<T*>(p);
    if (t == nullptr) continue;
    if constexpr (std::is_base_of_v<TengShaderPartProc, T>)
      if (!aName.empty() && t->Name != aName) continue;
    return t;
  }
  return nullptr;
}

// The indent that the body lines share is replaced by four spaces: source indents of 2 and 4
// become 4 and 4 + 2 = 6.
TEST(ProcGenerate, FunctionCodeHasHeaderBracesAndBodyAtIndentFour) {
  auto root = ParseSource<TengShaderFile>("{$PROC f vec4 a float b}\n  x = a * b;\n    y();\n{$END}\n");
  TengShaderGeneratorArgs args(nullptr);
  args.PushFlags({G::gfGenerateProcedureCode});
  Find<TengShaderPartProc>(*root)->GenerateCodeIntern(args);
  EXPECT_EQ(LayoutOf(args), (TengShaderCode{"void f(vec4 a, float b)", "{", "    x = a * b;", "      y();", "}"}));
}

// The parameters are popped before g runs because g takes none. Three calls leave two entries in
// Procedures(), in order of first use.
TEST(ProcGenerate, CallTextRegistersTheProcedureOnce) {
  auto root = ParseSource<TengShaderFile>("{$PROC blend vec4 a vec4 b}{$END}{$PROC g}{$END}");
  auto* blend = Find<TengShaderPartProc>(*root, "blend");
  TengShaderGeneratorArgs args(nullptr);
  TengProcParams params{"color0", "color1"};
  args.PushFlags({G::gfGenerateProcedureCall});
  args.PushProcParams(&params);
  blend->GenerateCodeIntern(args);
  args.AddText(" + ");
  blend->GenerateCodeIntern(args);
  args.PopProcParams();
  args.AddText(" + ");
  Find<TengShaderPartProc>(*root, "g")->GenerateCodeIntern(args);
  EXPECT_EQ(LayoutOf(args), (TengShaderCode{"blend(color0, color1) + blend(color0, color1) + g()"}));
  ASSERT_EQ(args.Procedures().size(), 2u);
  EXPECT_EQ(args.Procedures()[0], blend);
}

// The parentheses keep the body's order of operations: without them x+1 * 2.0 would multiply
// before adding. The plain name uv needs none.
TEST(ProcGenerate, InlineProcWrapsArgumentsAndDropsTheCallsCommandEnd) {
  auto root = ParseSource<TengShaderFile>("{$PROC mix $INLINE vec4 a vec4 b vec2 t}\n  c = a * b + t;\n{$END}");
  TengShaderGeneratorArgs args(nullptr);
  TengProcParams params{"x+1", "2.0", "uv"};
  args.PushFlags({G::gfGenerateProcedureCall});
  args.PushProcParams(&params);
  args.AddText("  ");
  Find<TengShaderPartProc>(*root)->GenerateCodeIntern(args);
  // The inlined body already ends in its own semicolon, so the first one here is swallowed; the
  // one after d = 1 ends a new command and stays.
  args.AddCommandEnd(";").AddLineBreak().AddText("  d = 1").AddCommandEnd(";");
  EXPECT_EQ(LayoutOf(args), (TengShaderCode{"  c = (x+1) * (2.0) + uv;", "  d = 1;"}));
  EXPECT_TRUE(args.Procedures().empty());
}

TengShaderCode InlineFuncCall(const std::string& aSource, int aCalls) {
  auto root = ParseSource<TengShaderFile>(aSource);
  TengShaderGeneratorArgs args(nullptr);
  TengProcParams params{"a"};
  args.PushFlags({G::gfGenerateProcedureCall});
  args.PushProcParams(&params);
  // The brace ends a command, so lines that an inlined body places ahead of its statement land
  // after the brace and before "x = ".
  args.AddCommandEnd("{").AddLineBreak();
  for (int i = 0; i < aCalls; ++i) {
    args.AddText("  x = ").AddToken("$CALL");
    Find<TengShaderPartFunc>(*root)->GenerateCodeIntern(args);
    args.AddCommandEnd(";").AddLineBreak();
  }
  return LayoutOf(args);
}

TEST(ProcGenerate, InlineFuncWithOneReturnPutsTheExpressionInPlace) {
  EXPECT_EQ(InlineFuncCall("{$FUNC float Sq $INLINE float v}\n  return v*v;\n{$END}", 1),
            (TengShaderCode{"{", "  x = (a*a);"}));
}

// A return inside a branch leaves no single expression to insert, so the body goes ahead of the
// statement and each return becomes an assignment. The number rises per call, 0000 then 0001, so
// two calls in one scope do not declare the same variable twice.
TEST(ProcGenerate, InlineFuncWithTwoReturnsUsesNumberedResultVariables) {
  EXPECT_EQ(InlineFuncCall("{$FUNC float Sq $INLINE float v}\n  if (v < 0.0)\n    return -v;\n  return v;\n{$END}", 2),
            (TengShaderCode{"{", "  float Sq_ret0000;", "  if (a < 0.0)", "    Sq_ret0000 = -a;", "  Sq_ret0000 = a;",
                            "  x = Sq_ret0000;", "  float Sq_ret0001;", "  if (a < 0.0)", "    Sq_ret0001 = -a;",
                            "  Sq_ret0001 = a;", "  x = Sq_ret0001;"}));
}

// Rows are ordered by type and names line up behind the longest one: sampler2D has nine letters,
// so float is followed by five spaces. mat2 x3a and mat2x3 a join to the same letters and so show
// that the type is compared on its own. Const is asked for last yet comes out first.
TEST(ParameterGenerate, BlocksAreSortedAndPaddedPerKind) {
  auto root = ParseSource<TengShaderFile>(
      "{$UNIFORM vec4 uColor}{$UNIFORM float uA}{$UNIFORM sampler2D uTex}{$VARYING vec2 vUv}"
      "{$VAR float x}{$VAR vec4 c '1, 0, 0, 1'}{$CONST float PI 3.14}{$CONST int N 4}"
      "{$VAR mat2 x3a}{$VAR mat2x3 a}");
  TengShaderGeneratorArgs args(nullptr);
  args.AddLineBreak();
  for (TengShaderPart* p : *root) static_cast<TengShaderCodePart*>(p)->GenerateCodeIntern(args);
  for (const TengShaderPartClassRef* kind : {&PartClassOf<TengShaderPartVar>(), &PartClassOf<TengShaderPartVarying>(),
                                             &PartClassOf<TengShaderPartUniform>(), &PartClassOf<TengShaderPartConst>()})
    args.GenerateParameterCode({kind});
  EXPECT_EQ(LayoutOf(args),
            (TengShaderCode{"const float PI = 3.14;", "const int   N = 4;", "", "uniform float     uA;",
                            "uniform sampler2D uTex;", "uniform vec4      uColor;", "", "varying vec2 vUv;", "",
                            "float  x;", "mat2   x3a;", "mat2x3 a;", "vec4   c = 1, 0, 0, 1;"}));
}

TEST(ParameterGenerate, ADuplicateNameWarnsAndTheLaterWins) {
  auto root = ParseSource<TengShaderFile>("{$UNIFORM vec4 u}\n{$UNIFORM float u}");
  std::vector<std::string> warnings;
  struct TLogFile : TengShaderFile {
    std::vector<std::string>* sink;
    void LogMsg(TengShaderPart* aSender, TutlLogLevel aLevel, const std::string& aMsg) override {
      sink->push_back(aMsg);
    }
  } log;
  // sink starts without a value, so it must be set before a part can log.
  log.sink = &warnings;
  TengShaderGeneratorArgs args(&log);
  for (TengShaderPart* p : *root) static_cast<TengShaderCodePart*>(p)->GenerateCodeIntern(args);
  args.GenerateParameterCode({});
  EXPECT_EQ(LayoutOf(args), (TengShaderCode{"uniform float u;"}));
  EXPECT_EQ(warnings, (std::vector<std::string>{
                          "use of duplicate identifier: u (test.shdr 2:1)\npreviously declared here:\n  test.shdr 1:1\n"}));
}

TEST(EchoGenerate, WritesTheCurrentValue) {
  auto root = ParseSource<TengShaderFile>("{$PROPERTY HasAlpha}{$STATIC N '4'}x = {$ECHO HasAlpha} + {$ECHO N};");
  TengShaderGeneratorArgs args(nullptr);
  Find<TengShaderPartProperty>(*root)->Value = TengVariant(true);
  root->GenerateCodeIntern(args);
  EXPECT_EQ(LayoutOf(args), (TengShaderCode{"x = True + 4;"}));
}

}  // namespace
}  // namespace tsq
