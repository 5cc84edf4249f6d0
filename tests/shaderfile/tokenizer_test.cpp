/*
 * These tests drive TengParseArgs, which splits a source into lines and reads the "{...}" tokens
 * in it. A cursor of line and column marks the place: ExtractToken reads the token there into a
 * parameter list and moves past it, while PeekTokenName only reports its name. Lines count from 0
 * and columns from 1 in the interface, but error messages count both from 1. The table covers
 * well-formed tokens, and the later tests cover the cursor, line ends, byte order marks, errors
 * and very large input.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "memory_files.h"
#include "shaderfile/parse_args.h"
#include "shaderfile/shader_exceptions.h"
#include "shaderfile/shader_file.h"
#include "tests/support/case_name.h"

namespace tsq {
namespace {

// The position is that of the parameter's first character, or of the opening quote when it is
// quoted. In "{$INFO 'hello world'}" the quote is the eighth character, so col is 8 although the
// name begins at 9.
struct TParam {
  std::string name;
  bool quoted;
  int32_t line, col;
};

struct TTokenCase {
  std::string source;
  std::vector<TParam> params;
};

class TokenizerTable : public ::testing::TestWithParam<TTokenCase> {};

TEST_P(TokenizerTable, ExtractsNamesQuotesAndPositions) {
  const TTokenCase& c = GetParam();
  TengParseArgs args(c.source, "a.shdr");
  TengTokenParameterList params("a.shdr");
  ASSERT_TRUE(args.ExtractToken(nullptr, params));
  // A wrong count ends the case here, since the loop below indexes both lists by the same i.
  ASSERT_EQ(params.size(), c.params.size()) << c.source;
  for (size_t i = 0; i < params.size(); ++i) {
    EXPECT_EQ(params[i].Name, c.params[i].name) << c.source << " #" << i;
    EXPECT_EQ(params[i].Quoted, c.params[i].quoted) << c.source << " #" << i;
    EXPECT_EQ(params[i].Line, c.params[i].line) << c.source << " #" << i;
    EXPECT_EQ(params[i].Col, c.params[i].col) << c.source << " #" << i;
  }
}

// Neighbouring operator characters form one parameter, so "(.5)" gives "(.", "5" and ")", while
// the dot in "a.b" stays part of the name. After "{." the rest of the token is a single parameter
// with its leading space kept. The sources with a NUL byte pass their length of 9, because a
// string built from the bare literal would end at the NUL.
INSTANTIATE_TEST_SUITE_P(
    Tokens, TokenizerTable,
    ::testing::Values(
        TTokenCase{"{$VAR vec4 color}", {{"$VAR", false, 0, 2}, {"vec4", false, 0, 7}, {"color", false, 0, 12}}},
        TTokenCase{"{$IF (a<=b) $AND c}",
                   {{"$IF", false, 0, 2},
                    {"(", false, 0, 6},
                    {"a", false, 0, 7},
                    {"<=", false, 0, 8},
                    {"b", false, 0, 10},
                    {")", false, 0, 11},
                    {"$AND", false, 0, 13},
                    {"c", false, 0, 18}}},
        TTokenCase{"{$INFO 'hello world'}", {{"$INFO", false, 0, 2}, {"hello world", true, 0, 8}}},
        TTokenCase{"{$INFO ''}", {{"$INFO", false, 0, 2}, {"", true, 0, 8}}},
        TTokenCase{"{. any text}", {{".", false, 0, 1}, {" any text", false, 0, 2}}},
        TTokenCase{"{$IF a<-b}", {{"$IF", false, 0, 2}, {"a", false, 0, 6}, {"<-", false, 0, 7}, {"b", false, 0, 9}}},
        TTokenCase{"{$IF a.b}", {{"$IF", false, 0, 2}, {"a.b", false, 0, 6}}},
        TTokenCase{"{$IF (.5)}", {{"$IF", false, 0, 2}, {"(.", false, 0, 6}, {"5", false, 0, 8}, {")", false, 0, 9}}},
        TTokenCase{"{$PROC foo\n  vec4 a}",
                   {{"$PROC", false, 0, 2}, {"foo", false, 0, 8}, {"vec4", false, 1, 3}, {"a", false, 1, 8}}},
        // identifier characters on both sides of a line end join into one parameter
        TTokenCase{"{$PROC foo\nvec4 a}", {{"$PROC", false, 0, 2}, {"foo\nvec4", false, 0, 8}, {"a", false, 1, 6}}},
        // a quote in a comment runs on past the "}" to the next quote and a later "}"
        TTokenCase{"{. don't} x'}", {{".", false, 0, 1}, {" don't} x'", false, 0, 2}}},
        // a NUL byte inside a line is an ordinary character (an operator, trimmed away alone)
        TTokenCase{std::string("{$IF a\0b}", 9), {{"$IF", false, 0, 2}, {"a", false, 0, 6}, {"b", false, 0, 8}}},
        TTokenCase{std::string("{$IF '\0'}", 9), {{"$IF", false, 0, 2}, {std::string("\0", 1), true, 0, 6}}},
        TTokenCase{"{$X '{}'}", {{"$X", false, 0, 2}, {"{}", true, 0, 5}}},
        TTokenCase{"{$IF\tx\r\n}", {{"$IF", false, 0, 2}, {"x", false, 0, 6}}}),
    test::NamedBy(&TTokenCase::source));

TEST(Tokenizer, CursorStandsAfterTheClosingBrace) {
  TengParseArgs args("ab{$X}c\n{$Y}\nz", "a.shdr");
  TengTokenParameterList params("a.shdr");
  // Column 3 is the opening brace after "ab"; the token takes columns 3 to 6, which leaves the
  // cursor on the 'c' at 7.
  args.SetCol(3);
  ASSERT_TRUE(args.ExtractToken(nullptr, params));
  EXPECT_EQ(args.Line(), 0);
  EXPECT_EQ(args.Col(), 7);
  EXPECT_EQ(args.CurrentChar(), 'c');
  args.NextLine();
  ASSERT_TRUE(args.ExtractToken(nullptr, params));
  EXPECT_EQ(args.Line(), 1);
  // A token that closes its line leaves the cursor at the end of that line, not on the next one,
  // and the current character there reads as NUL.
  EXPECT_TRUE(args.IsEOL());
  EXPECT_EQ(args.CurrentChar(), '\0');
}

TEST(Tokenizer, PeekFindsKeywordsWithoutMoving) {
  struct TPeek {
    std::string source;
    bool found;
    std::string name;
  };
  // The name ends at the first character that is neither '$' nor part of a word, so "{$PROC.x}"
  // gives "$PROC" although a dot stays inside later parameters. In the last case the cursor stands
  // on 'x', and no token further along the line is looked for.
  for (const TPeek& c : std::vector<TPeek>{{"{$IF(a)}", true, "$IF"},
                                           {"{$PROC.x}", true, "$PROC"},
                                           {"{. c}", true, "."},
                                           {"{$\n}", false, ""},
                                           {"{ x }", false, ""},
                                           {"x{$A}", false, ""}}) {
    TengParseArgs args(c.source, "a.shdr");
    std::string name;
    EXPECT_EQ(args.PeekTokenName(name), c.found) << c.source;
    EXPECT_EQ(name, c.name) << c.source;
    EXPECT_EQ(args.Col(), 1);
    TengTokenParameterList params("a.shdr");
    // Where peeking finds no token, extracting must return false as well, without an error and
    // without moving the cursor.
    if (!c.found) {
      EXPECT_FALSE(args.ExtractToken(nullptr, params)) << c.source;
    }
    EXPECT_EQ(args.Col(), 1);
  }
}

// A CR LF pair counts as one line end, and a lone CR or LF as one each. A line end closes a line
// and does not open another, so "a\n\n" has two lines and empty text has none.
TEST(Tokenizer, LinesEndAtCrLfAndCrLf) {
  TengParseArgs args(std::string("a\r\nb\rc\nd"), "a.shdr");
  EXPECT_EQ(args.Lines(), (std::vector<std::string>{"a", "b", "c", "d"}));
  TengParseArgs trailing(std::string("a\n\n"), "a.shdr");
  EXPECT_EQ(trailing.Lines(), (std::vector<std::string>{"a", ""}));
  EXPECT_EQ(TengParseArgs(std::string(), "a.shdr").LineCount(), 0);
}

// Editors may write a UTF-8 byte order mark first: one at the very start is no text, and the
// columns of the first line count from the character after it.
TEST(Tokenizer, AByteOrderMarkAtTheStartIsSkippedOnce) {
  const std::string mark = "\xEF\xBB\xBF";
  TengParseArgs args(mark + "{$VAR vec4 c}\n" + mark + "x", "a.shdr");
  EXPECT_EQ(args.Lines(), (std::vector<std::string>{"{$VAR vec4 c}", mark + "x"})) << "only the first is a mark";
  TengTokenParameterList params("a.shdr");
  ASSERT_TRUE(args.ExtractToken(nullptr, params));
  ASSERT_EQ(params.size(), 3u);
  // These are the columns the same token has without a mark; counting its three bytes would give 5
  // and 15.
  EXPECT_EQ(params[0].Col, 2);
  EXPECT_EQ(params[2].Col, 12);
  // Only one mark is dropped, so a doubled one leaves a line that holds the second, and a single
  // one leaves no line at all.
  EXPECT_EQ(TengParseArgs(mark + mark, "a.shdr").Lines(), std::vector<std::string>{mark});
  EXPECT_EQ(TengParseArgs(mark, "a.shdr").LineCount(), 0);

  // The same holds for a file loaded by name: the error stands at column 1, where the brace is
  // once the mark is gone.
  TengShaderFile file;
  auto files = std::make_shared<test::TMemoryFiles>();
  files->files["bom.shdr"] = mark + "{$PROC}\n";
  try {
    file.LoadFromFile("bom.shdr", files);
    ADD_FAILURE() << "no error";
  } catch (const EengShaderPart& e) {
    EXPECT_EQ(e.Message(), "EengInvalidParamterCount (bom.shdr 1:1): invalid parameter count in $PROC(expected  at "
                           "least 2parameter)");
  }
}

struct TTokenErrorCase {
  std::string source;
  bool peek;  // the error comes from PeekTokenName, not ExtractToken
  std::string className;
  std::string message;
};

// An incomplete token is reported at its opening brace, a stray '{' at its own place. An empty
// token is reported by ExtractToken just after the closing brace, so "{$}" gives column 4, but by
// PeekTokenName at the opening one, since peeking does not move.
TEST(Tokenizer, MalformedTokensRaisePositionedErrors) {
  for (const TTokenErrorCase& c : std::vector<TTokenErrorCase>{
           {"x\ny\n  ab{$X 'open}\n", false, "EengShaderPart", "EengShaderPart (a.shdr 3:5): incomplete token"},
           {"{. never closed\n\n", false, "EengShaderPart", "EengShaderPart (a.shdr 1:1): incomplete token"},
           {"{$A b\nc", false, "EengShaderPart", "EengShaderPart (a.shdr 1:1): incomplete token"},
           {"{$}", false, "EengShaderPart", "EengShaderPart (a.shdr 1:4): empty token"},
           {"{$ X}", false, "EengShaderPart", "EengShaderPart (a.shdr 1:6): empty token"},
           {"{$}", true, "EengInvalidToken", "EengInvalidToken (a.shdr 1:1): empty token"},
           {"{$A {b}", false, "EengShaderPart", "EengShaderPart (a.shdr 1:5): invalid char in token"},
       }) {
    // The path has directories, yet the messages name only "a.shdr".
    TengParseArgs args(c.source, "dir/sub/a.shdr");
    // The cursor must stand on the brace before the call. For the first case this skips the lines
    // "x" and "y", and the next loop steps over "  ab" to column 5.
    for (int i = 0; i < 2 && args.CurrentChar() != '{'; ++i) args.NextLine();
    while (!args.IsEOL() && args.CurrentChar() != '{') args.NextChar();
    TengTokenParameterList params("a.shdr");
    try {
      std::string name;
      if (c.peek)
        args.PeekTokenName(name);
      else
        args.ExtractToken(nullptr, params);
      ADD_FAILURE() << "no error for " << c.source;
    } catch (const EengShaderPart& e) {
      // One handler catches both error classes, so the class name is what tells them apart.
      EXPECT_EQ(e.ClassName(), c.className) << c.source;
      EXPECT_EQ(e.Message(), c.message) << c.source;
    }
  }
}

TEST(Tokenizer, HugeQuotedTokenAndLongLineReadInOnePass) {
  std::string source = "{$INFO '";
  // A million pieces of 8 characters, line ends included, make the 8,000,000 expected below, so
  // line ends inside quotes are kept in the name.
  for (int i = 0; i < 1000000; ++i) source += "abcdefg\n";
  source += "'}";
  TengParseArgs args(source, "a.shdr");
  TengTokenParameterList params("a.shdr");
  ASSERT_TRUE(args.ExtractToken(nullptr, params));
  ASSERT_EQ(params.size(), 2u);
  EXPECT_TRUE(params[1].Quoted);
  EXPECT_EQ(params[1].Name.size(), 8000000u);

  std::string line = "{$X " + std::string(4 << 20, 'a') + " " + std::string(1 << 20, '+') + "}";
  TengParseArgs wide(line, "a.shdr");
  ASSERT_TRUE(wide.ExtractToken(nullptr, params));
  // The list still held two parameters from the token before; a size of 3 and not 5 shows that
  // extracting replaces its content.
  ASSERT_EQ(params.size(), 3u);
  EXPECT_EQ(params[2].Name.size(), size_t{1} << 20);
}

}  // namespace
}  // namespace tsq
