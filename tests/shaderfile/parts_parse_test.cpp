/*
 * Checks how shader tokens are parsed into parts and written back as text. One table parses a
 * source, flattens its last part into a line with FieldsOf, writes the tree out and parses that
 * text again, so that reading and writing must agree with each other. A second table lists sources
 * that must be refused, each with its full message and position. Two single tests cover property
 * values changed after parsing and the limit on nesting.
 */
#include <gtest/gtest.h>

#include "shader_test_util.h"
#include "shaderfile/key_value_parts.h"
#include "shaderfile/parameter_parts.h"
#include "shaderfile/proc_parts.h"
#include "shaderfile/shader_file.h"
#include "shaderfile/text_parts.h"
#include "tests/support/case_name.h"

namespace tsq {
namespace {

using test::ErrorOf;
using test::ParseSource;

// What a parsed part holds, in one line, so that a table can compare it.
std::string FieldsOf(TengShaderPart* aPart) {
  // Var and const are tested ahead of the general parameter branch, which gives only type and name
  // and would leave out the default or the value.
  if (auto* v = dynamic_cast<TengShaderPartVar*>(aPart)) return "var " + v->Type + " " + v->Name + " =" + v->DefaultValue;
  if (auto* c = dynamic_cast<TengShaderPartConst*>(aPart)) return "const " + c->Type + " " + c->Name + " =" + c->Value;
  if (auto* p = dynamic_cast<TengShaderPartParameter*>(aPart)) return std::string(p->ClassName()) + " " + p->Type + " " + p->Name;
  if (auto* f = dynamic_cast<TengShaderPartProc*>(aPart)) {
    std::string s = std::string(f->ClassName()) + " " + f->Name + (f->IsInline ? " inline" : "");
    // A function is also a procedure, so it shares this branch and only adds its return type.
    // "{$FUNC float Sq $INLINE float v}" gives "TengShaderPartFunc Sq inline returns float (float
    // v)".
    if (auto* fn = dynamic_cast<TengShaderPartFunc*>(aPart)) s += " returns " + fn->ReturnType;
    for (const auto& p : f->Params) s += " (" + p.Type + " " + p.Name + ")";
    return s;
  }
  // The name in angle brackets is the part that the value was taken from, and the text after it is
  // the value itself: N declared from Count, which holds 4, gives "N <Count> 4". With no source
  // name the brackets stay empty.
  if (auto* kv = dynamic_cast<TengShaderPartKeyValuePair*>(aPart))
    return std::string(kv->ClassName()) + " " + kv->Name + " <" + kv->ValueName + "> " + kv->Value.AsString();
  if (auto* e = dynamic_cast<TengShaderPartEcho*>(aPart))
    return "echo " + e->Name + " of " + (e->KeyValuePair != nullptr ? e->KeyValuePair->ClassName() : "none");
  // Kinds without a branch above are told apart by class name alone.
  return aPart->ClassName();
}

struct TParseCase {
  std::string source;
  std::string fields;  // of the last child
  std::string text;    // the whole source written back
};

class PartsParseTable : public ::testing::TestWithParam<TParseCase> {};

// The expected text differs from the source where quotes or order are normalised, so a comparison
// with the source would fail. Instead the written text has to be stable: parsed and written once
// more, it must come out the same and hold the same fields.
TEST_P(PartsParseTable, FieldsAndWriteBack) {
  const TParseCase& c = GetParam();
  auto root = ParseSource<TengShaderFile>(c.source);
  ASSERT_GT(root->GetCount(), 0);
  TengShaderPart* last = nullptr;
  // Line breaks are parts of their own, and the written text ends in one. Skipping them keeps last
  // on the token under test in both passes.
  for (TengShaderPart* p : *root)
    if (dynamic_cast<TengShaderPartLineBreak*>(p) == nullptr) last = p;
  EXPECT_EQ(FieldsOf(last), c.fields) << c.source;
  EXPECT_EQ(root->GetText(), c.text);
  auto again = ParseSource<TengShaderFile>(root->GetText());
  EXPECT_EQ(again->GetText(), c.text) << "written text parses back to the same";
  TengShaderPart* lastAgain = nullptr;
  for (TengShaderPart* p : *again)
    if (dynamic_cast<TengShaderPartLineBreak*>(p) == nullptr) lastAgain = p;
  EXPECT_EQ(FieldsOf(lastAgain), c.fields);
}

// Arguments of parameters and procedures come back quoted, whether or not the source had quotes.
// $INLINE may stand between parameter pairs and is written back right after the name, but directly
// behind $PROC it is taken as the name, so that procedure is not inline. A property declared from
// another part keeps the reference when written: N is saved with Count, not with 4. Names may
// begin with a digit, as 2nd does.
INSTANTIATE_TEST_SUITE_P(
    Tokens, PartsParseTable,
    ::testing::Values(
        TParseCase{"{$VAR 'vec4' 'color' '0.0'}", "var vec4 color =0.0", "{$VAR 'vec4' 'color' '0.0'}\n"},
        TParseCase{"{$VAR float x}", "var float x =", "{$VAR 'float' 'x'}\n"},
        TParseCase{"{$VAR vec4 c '1, 0, 0, 1'}", "var vec4 c =1, 0, 0, 1", "{$VAR 'vec4' 'c' '1, 0, 0, 1'}\n"},
        TParseCase{"{$VARYING vec2 uv}", "TengShaderPartVarying vec2 uv", "{$VARYING 'vec2' 'uv'}\n"},
        TParseCase{"{$UNIFORM sampler2D uTex}", "TengShaderPartUniform sampler2D uTex",
                   "{$UNIFORM 'sampler2D' 'uTex'}\n"},
        TParseCase{"{$CONST float PI 3.14}", "const float PI =3.14", "{$CONST 'float' 'PI' '3.14'}\n"},
        TParseCase{"{$PROC 'blend' $INLINE 'vec4' 'a' 'vec4' 'b'}\nx;\n{$END}",
                   "TengShaderPartProc blend inline (vec4 a) (vec4 b)",
                   "{$PROC 'blend' $INLINE 'vec4' 'a' 'vec4' 'b'}\nx;\n{$END}\n"},
        TParseCase{"{$PROC blend vec4 a $INLINE vec4 b}{$END}", "TengShaderPartProc blend inline (vec4 a) (vec4 b)",
                   "{$PROC 'blend' $INLINE 'vec4' 'a' 'vec4' 'b'}{$END}\n"},
        TParseCase{"{$PROC $INLINE vec4 a}{$END}", "TengShaderPartProc $INLINE (vec4 a)",
                   "{$PROC '$INLINE' 'vec4' 'a'}{$END}\n"},
        TParseCase{"{$PROC f}{$END}", "TengShaderPartProc f", "{$PROC 'f'}{$END}\n"},
        TParseCase{"{$MAIN}\n  a();\n{$END}", "TengShaderPartMain main", "{$MAIN}\n  a();\n{$END}\n"},
        TParseCase{"{$FUNC float Sq $INLINE float v}return v*v;{$END}", "TengShaderPartFunc Sq inline returns float (float v)",
                   "{$FUNC 'float' 'Sq' $INLINE 'float' 'v'}return v*v;{$END}\n"},
        TParseCase{"{$PROPERTY HasAlpha}", "TengShaderPartProperty HasAlpha <> ", "{$PROPERTY HasAlpha}\n"},
        TParseCase{"{$STATIC Count '4'}{$PROPERTY N Count}", "TengShaderPartProperty N <Count> 4",
                   "{$STATIC Count '4'}{$PROPERTY N Count}\n"},
        TParseCase{"{$PROPERTY 2nd 'x'}{$ECHO 2nd}", "echo 2nd of TengShaderPartProperty",
                   "{$PROPERTY 2nd 'x'}{$ECHO 2nd}\n"}),
    test::NamedBy(&TParseCase::source));

// A value is written between single quotes, so one that holds a quote would end its own text
// early. Such a value is left out, and the token is written as it was declared.
TEST(PartsWriteBack, PropertyValueSetFromOutsideIsSavedUnlessItHoldsAQuote) {
  auto root = ParseSource<TengShaderFile>("{$PROPERTY HasAlpha}{$PROPERTY Name 'plain'}{$STATIC S 'v'}{$PROPERTY T S}");
  auto* hasAlpha = dynamic_cast<TengShaderPartProperty*>(root->GetChild(0));
  auto* name = dynamic_cast<TengShaderPartProperty*>(root->GetChild(1));
  // The source has no line breaks, so child indexes follow the tokens: 2 is the static S, and 3 is
  // the property T declared from it.
  auto* t = dynamic_cast<TengShaderPartProperty*>(root->GetChild(3));
  ASSERT_TRUE(hasAlpha && name && t);
  hasAlpha->Value = TengVariant(true);
  EXPECT_EQ(hasAlpha->GetText(), "{$PROPERTY HasAlpha 'True'}");
  // HasAlpha was declared without a value, so falling back means writing the name alone, not the
  // earlier 'True'.
  hasAlpha->Value = TengVariant("it's");
  EXPECT_EQ(hasAlpha->GetText(), "{$PROPERTY HasAlpha}");
  // Written as it stands, this value would close the token and open another one; the declared
  // 'plain' is saved in its place.
  name->Value = TengVariant("a'}{$X");
  EXPECT_EQ(name->GetText(), "{$PROPERTY Name 'plain'}");
  name->Value = TengVariant(int64_t{42});
  EXPECT_EQ(name->GetText(), "{$PROPERTY Name '42'}");
  // For a property declared from another part the fallback is the reference S, not the text v that
  // S holds.
  t->Value = TengVariant("'");
  EXPECT_EQ(t->GetText(), "{$PROPERTY T S}");
}

// The error text starts with the class of the exception, followed by its message, which names the
// class again and usually gives file, line and column.
struct TParseErrorCase {
  std::string source, error;
};

class PartsErrorTable : public ::testing::TestWithParam<TParseErrorCase> {};

TEST_P(PartsErrorTable, RaisesWithItsMessage) {
  EXPECT_EQ(ErrorOf([&] { ParseSource<TengShaderFile>(GetParam().source); }), GetParam().error) << GetParam().source;
}

// Expected counts include the token itself: $ECHO wants 2, its own name plus one argument, and
// $VAR wants 3 to 4, for type, name and an optional default. Max-Value splits into three pieces,
// which makes four with $PROPERTY and exceeds its limit of 3. Count errors point at the opening
// brace, while a wrong argument is reported at its own column, as $INLINE at 2:21. The $STATIC
// inside a procedure shows that a name declared there is unknown after its $END.
INSTANTIATE_TEST_SUITE_P(
    Tokens, PartsErrorTable,
    ::testing::Values(
        TParseErrorCase{"{$PROC f vec4}{$END}",
                   "EengInvalidParamterCount: EengInvalidParamterCount (test.shdr 1:1): invalid parameter count in "
                   "$PROC(expected multiple of 2)"},
        TParseErrorCase{"{$FUNC float f vec4}{$END}",
                   "EengInvalidParamterCount: EengInvalidParamterCount (test.shdr 1:1): invalid parameter count in "
                   "$FUNC(expected multiple of 2)"},
        TParseErrorCase{"\n  {$PROC blend vec4 $INLINE}{$END}",
                   "EengInvalidParamter: EengInvalidParamter (test.shdr 2:21): expected parameter name (found $INLINE)"},
        TParseErrorCase{"{$PROC}{$END}",
                   "EengInvalidParamterCount: EengInvalidParamterCount (test.shdr 1:1): invalid parameter count in "
                   "$PROC(expected  at least 2parameter)"},
        TParseErrorCase{"{$MAIN x}{$END}",
                   "EengInvalidParamterCount: EengInvalidParamterCount (test.shdr 1:1): invalid parameter count in "
                   "$MAIN(expected 1parameter)"},
        TParseErrorCase{"{$FUNC float}{$END}",
                   "EengInvalidParamterCount: EengInvalidParamterCount (test.shdr 1:1): invalid parameter count in "
                   "$FUNC(expected 3parameter)"},
        TParseErrorCase{"{$PROC.x}{$END}",
                   "EengInvalidToken: EengInvalidToken (test.shdr 1:2): invalid token: TengShaderPartProc <> $PROC.x"},
        TParseErrorCase{"{$PROC f}\nx\n", "EengUnexpectedToken: EengUnexpectedToken (test.shdr 3:1): unexpected token: "
                                     "(expected $END)"},
        TParseErrorCase{"{$PROC f}{$END foo}",
                   "EengInvalidParamterCount: EengInvalidParamterCount (test.shdr 1:10): invalid parameter count in "
                   "$END(expected 1parameter)"},
        TParseErrorCase{"{$PROC f}{$END.x}",
                   "EengUnexpectedToken: EengUnexpectedToken (test.shdr 1:10): unexpected token: $END.x(expected $END)"},
        TParseErrorCase{"{$PROC f}{$ELSE}",
                   "EengUnexpectedToken: EengUnexpectedToken (test.shdr 1:10): unexpected token: $ELSE(expected $END)"},
        TParseErrorCase{"{$PROPERTY N Missing}",
                   "EengUnknownIdentifier: EengUnknownIdentifier (test.shdr 1:1): unknown identifier: Missing"},
        TParseErrorCase{"{$PROPERTY 'my name'}",
                   "EengInvalidIdentifier: EengInvalidIdentifier (test.shdr 1:12): invalid identifier: my name"},
        TParseErrorCase{"{$PROPERTY Max-Value}",
                   "EengInvalidParamterCount: EengInvalidParamterCount (test.shdr 1:1): invalid parameter count in "
                   "$PROPERTY(expected 2 to 3parameter)"},
        TParseErrorCase{"{$PROC p}{$STATIC Inner '1'}{$END}{$ECHO Inner}",
                   "EengUnknownIdentifier: EengUnknownIdentifier (test.shdr 1:35): unknown identifier: Inner"},
        TParseErrorCase{"{$ECHO}",
                   "EengInvalidParamterCount: EengInvalidParamterCount (test.shdr 1:1): invalid parameter count in "
                   "$ECHO(expected 2parameter)"},
        TParseErrorCase{"{$ECHO a.b}", "EengInvalidIdentifier: EengInvalidIdentifier (test.shdr 1:1): invalid identifier: a.b"},
        TParseErrorCase{"{$VAR vec4}",
                   "EengInvalidParamterCount: EengInvalidParamterCount (test.shdr 1:1): invalid parameter count in "
                   "$VAR(expected 3 to 4parameter)"},
        TParseErrorCase{"{$VARYING vec2}",
                   "EengInvalidParamterCount: EengInvalidParamterCount (test.shdr 1:1): invalid parameter count in "
                   "$VARYING(expected 3parameter)"},
        TParseErrorCase{"{$UNIFORM sampler2D a b}",
                   "EengInvalidParamterCount: EengInvalidParamterCount (test.shdr 1:1): invalid parameter count in "
                   "$UNIFORM(expected 3parameter)"},
        TParseErrorCase{"{$CONST float PI}",
                   "EengInvalidParamterCount: EengInvalidParamterCount (test.shdr 1:1): invalid parameter count in "
                   "$CONST(expected 4parameter)"}),
    test::NamedBy(&TParseErrorCase::source));

// Counting the file as one level, 255 open procedures make 256. The next part is the line break
// behind the 255th token, which is nine characters long, so the error is reported at 255:10.
TEST(PartsNesting, DeepBodiesEndInOnePositionedError) {
  std::string source;
  // No $END follows, so a parser that reached the end of the text would report the missing $END
  // instead; the depth limit has to stop it first.
  for (int i = 0; i < 10000; ++i) source += "{$PROC p}\n";
  std::string error = ErrorOf([&] { ParseSource<TengShaderFile>(source); });
  EXPECT_EQ(error, "EengShaderPart: EengShaderPart (test.shdr 255:10): parts nested too deeply (more than 256 levels)");
}

}  // namespace
}  // namespace tsq
