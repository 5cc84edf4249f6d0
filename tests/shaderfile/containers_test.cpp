/*
 * Parses small shader sources and checks the parts they split into, the text those parts write
 * back, and the errors raised on malformed input. The table cases go through ParseSource, which
 * returns the root part and can also report the token at which parsing stopped; ChildrenOf then
 * turns the root's children into plain values that compare by class name and text. The remaining
 * tests carry such a tree on to GetText or code generation, or look at error messages.
 */
#include <gtest/gtest.h>

#include "shader_test_util.h"
#include "shaderfile/text_parts.h"
#include "tests/support/case_name.h"

namespace tsq {
namespace {

using test::ParseSource;

struct TChild {
  std::string kind, text;
  bool operator==(const TChild&) const = default;
};

std::vector<TChild> ChildrenOf(const TengShaderPartCntr& aCntr) {
  std::vector<TChild> children;
  for (TengShaderPart* p : aCntr) children.push_back({p->ClassName(), p->GetText()});
  return children;
}

struct TCntrCase {
  std::string source;
  std::vector<TChild> children;
  // Name of the token that stopped the parse, without its parameters: {$FOO bar} leaves $FOO. It
  // stays empty when the source is read to its end.
  std::string rest = {};
};

class ContainerTable : public ::testing::TestWithParam<TCntrCase> {};

TEST_P(ContainerTable, SourceToChildren) {
  std::string rest;
  auto root = ParseSource(GetParam().source, &rest);
  EXPECT_EQ(ChildrenOf(*root), GetParam().children) << GetParam().source;
  EXPECT_EQ(rest, GetParam().rest);
}

// Ends the last line even if the source has no line feed there, so "x{ y }" still closes with this
// part, while an empty source gives no part. A \r\n pair also becomes this single \n.
const TChild kLineBreak{"TengShaderPartLineBreak", "\n"};

INSTANTIATE_TEST_SUITE_P(
    Sources, ContainerTable,
    ::testing::Values(
        TCntrCase{"", {}},
        TCntrCase{"\n", {kLineBreak}},
        TCntrCase{"a = b; c = d;\n",
                  {{"TengShaderPartText", "a = b"},
                   {"TengShaderPartCommandEnd", ";"},
                   {"TengShaderPartText", " c = d"},
                   {"TengShaderPartCommandEnd", ";"},
                   kLineBreak}},
        TCntrCase{"void main() {",
                  {{"TengShaderPartText", "void main() "}, {"TengShaderPartCommandEnd", "{"}, kLineBreak}},
        TCntrCase{"x{ y }", {{"TengShaderPartText", "x"}, {"TengShaderPartCommandEnd", "{"},
                             {"TengShaderPartText", " y "}, {"TengShaderPartCommandEnd", "}"}, kLineBreak}},
        TCntrCase{"a {. note\nmore} b\r\n",
                  {{"TengShaderPartText", "a "}, {"TengShaderPartComment", "{. note\nmore}"},
                   {"TengShaderPartText", " b"}, kLineBreak}},
        TCntrCase{"x = 1;\n{$END}\ny", {{"TengShaderPartText", "x = 1"}, {"TengShaderPartCommandEnd", ";"}, kLineBreak},
                  "$END"},
        TCntrCase{"{$FOO bar}", {}, "$FOO"}),
    test::NamedBy(&TCntrCase::source));

TEST(Container, GetTextGivesTheSourceWithLineFeeds) {
  auto root = ParseSource("a;\r\nb {. c } d\r\n\r\n{x}");
  EXPECT_EQ(root->GetText(), "a;\nb {. c } d\n\n{x}\n");
}

TEST(Container, GeneratedPlainTextLaysOutAsTheSource) {
  auto root = ParseSource("void main()\n{\n  gl_FragColor = vec4(1.0);\n}\n");
  TengShaderGeneratorArgs args(nullptr);
  root->GenerateCodeIntern(args);
  EXPECT_EQ(test::LayoutOf(args), (TengShaderCode{"void main()", "{", "  gl_FragColor = vec4(1.0);", "}"}));
}

TEST(Container, ErrorsOfTheLeaves) {
  EXPECT_EQ(test::ErrorOf([] { ParseSource("{.x"); }), "EengShaderPart: EengShaderPart (test.shdr 1:1): incomplete token");
  // The column is that of the opening brace, the third character of the source.
  EXPECT_EQ(test::ErrorOf([] { ParseSource("a {$ b}"); }),
            "EengInvalidToken: EengInvalidToken (test.shdr 1:3): empty token");
  TengShaderPartLineBreak lineBreak(nullptr);
  TengParseArgs args("abc", "test.shdr");
  EXPECT_EQ(test::ErrorOf([&] { lineBreak.Parse(args); }),
            "EengInvalidToken: EengInvalidToken (unknown file 1:1): invalid token: TengShaderPartLineBreak <> "
            "[LineBreak]");
  // The source "a" gives two children, the text and the added line break, so 2 is the first index
  // past the end.
  EXPECT_THROW(ParseSource("a")->GetChild(2), EOutOfRange);
}

}  // namespace
}  // namespace tsq
