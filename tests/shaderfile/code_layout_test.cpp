/*
 * Checks how a sequence of code pieces (text, tokens, line breaks, block marks, command ends) is
 * laid out as lines of shader code. Each table case lists its pieces as plain values; ItemOf turns
 * them into a stack item, GenerateCode appends the resulting lines, and the whole list is compared
 * with the expected one. Two further tests cover what the table leaves out: repeated generation
 * from one item, and merging one item into another.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shaderfile/code_part.h"
#include "tests/support/case_name.h"

namespace tsq {
namespace {

using K = TCodePartType;

// A copyable description of a piece: the item itself holds its parts through unique_ptr, which
// could not be copied out of a braced list.
struct TPiece {
  K kind;
  std::string text = {};
  // Matters for the block beginnings in the table: 4 there sets the column the body is moved to,
  // while kNoIndent leaves the layout to derive it.
  int32_t indent = kNoIndent;
};

TCodeStackItem ItemOf(const std::vector<TPiece>& aPieces) {
  TCodeStackItem item;
  for (const TPiece& p : aPieces) item.Items.push_back(std::make_unique<TCodePart>(p.kind, p.text, p.indent));
  return item;
}

TengShaderCode Layout(const std::vector<TPiece>& aPieces) {
  TengShaderCode code;
  ItemOf(aPieces).GenerateCode(code);
  return code;
}

const TPiece kBreak{K::cptLineBreak};
// Has no indent of its own. Opened after text on a line, it indents from that line: "  if (x)" has
// 2 blanks, so its body starts at 2 + 4 = 6.
const TPiece kBegin{K::cptBeginBlock};
const TPiece kEnd{K::cptEndBlock};

struct TLayoutCase {
  const char* name;
  std::vector<TPiece> pieces;
  TengShaderCode lines;
};

class CodeLayoutTable : public ::testing::TestWithParam<TLayoutCase> {};

TEST_P(CodeLayoutTable, GivesTheLines) { EXPECT_EQ(Layout(GetParam().pieces), GetParam().lines) << GetParam().name; }

// Blocks shift as a whole, by their least indented line: lines at 8 and 10 in a block set to 4 end
// at 4 and 6. Blank lines at the start and end are dropped and a run between text gives one. A
// token adds no text, so in the first case "$MAIN" leaves no line and "$END" shares its line with
// "}", which stands at column 0 because both blocks have ended before it.
INSTANTIATE_TEST_SUITE_P(
    Pieces, CodeLayoutTable,
    ::testing::Values(
        TLayoutCase{"procedure definition",
                    {kBreak, {K::cptText, "void main(void)"}, kBreak, {K::cptCommandEnd, "{"}, kBreak,
                     {K::cptBeginBlock, "", 4}, kBegin, {K::cptToken, "$MAIN"}, kBreak, {K::cptText, "  x = 1"},
                     {K::cptCommandEnd, ";"}, kBreak, {K::cptToken, "$END"}, kEnd, kEnd, {K::cptCommandEnd, "}"},
                     kBreak},
                    {"void main(void)", "{", "    x = 1;", "}"}},
        TLayoutCase{"token-only line vanishes, blank runs shrink to one",
                    {{K::cptText, "a"}, kBreak, {K::cptToken, "$PROPERTY"}, kBreak, kBreak, kBreak, kBreak,
                     {K::cptText, "b"}, kBreak, kBreak},
                    {"a", "", "b"}},
        TLayoutCase{"blank-only text keeps skip-command-end",
                    {{K::cptText, "f()"}, {K::cptIgnoreCommandEnd}, {K::cptText, "  "}, {K::cptCommandEnd, ";"},
                     kBreak},
                    {"f()  "}},
        TLayoutCase{"non-blank text clears skip-command-end",
                    {{K::cptIgnoreCommandEnd}, {K::cptText, "x"}, {K::cptCommandEnd, ";"}, kBreak},
                    {"x;"}},
        TLayoutCase{"join appends the command end to the block's last line",
                    {{K::cptText, "x = 1"}, kBreak, kBegin, {K::cptText, "  y = 2"}, kBreak, kEnd,
                     {K::cptJoinNextLine}, {K::cptCommandEnd, ";"}, kBreak, {K::cptText, "z"}},
                    {"x = 1", "y = 2;", "z"}},
        TLayoutCase{"a body indented by 8 moves left to 4",
                    {{K::cptBeginBlock, "", 4}, {K::cptText, "        a"}, kBreak, {K::cptText, "          b"},
                     kBreak, kEnd, {K::cptText, "c"}},
                    {"    a", "      b", "c"}},
        TLayoutCase{"a body indented by 2 moves right to 4; empty lines stay empty",
                    {{K::cptText, "{"}, kBreak, {K::cptBeginBlock, "", 4}, {K::cptText, "  a"}, kBreak, kBreak,
                     {K::cptText, "  "}, {K::cptText, "b"}, kBreak, kEnd, {K::cptText, "}"}},
                    {"{", "    a", "", "    b", "}"}},
        TLayoutCase{"a block opened on a line with text indents by 4",
                    {{K::cptText, "  if (x)"}, kBegin, kBreak, {K::cptText, "y;"}, kBreak, kEnd},
                    {"  if (x)", "      y;"}},
        TLayoutCase{"an end piece at depth 0 stops the layout",
                    {{K::cptText, "a"}, kBreak, kEnd, {K::cptText, "never"}},
                    {"a"}},
        TLayoutCase{"blank-only pieces append nothing",
                    {kBreak, {K::cptText, "   "}, kBreak, {K::cptToken, "$X"}, kBreak, kBegin, kBreak, kEnd},
                    {}}),
    test::NamedBy(&TLayoutCase::name));

TEST(CodeLayout, AppendsToTheCodeAndLeavesThePieces) {
  TCodeStackItem item = ItemOf({{K::cptText, "a"}, kBreak, {K::cptText, "b"}});
  TengShaderCode code{"first"};
  item.GenerateCode(code);
  // The second run repeats the same lines, so the first consumed nothing. It also starts on a new
  // line although "b" has no break after it: the result holds "b", "a" and not "ba".
  item.GenerateCode(code);
  EXPECT_EQ(code, (TengShaderCode{"first", "a", "b", "a", "b"}));
  EXPECT_EQ(item.Count(), 3);
}

TEST(CodeStackItem, MergeInsertsInOrderAtAClampedIndex) {
  auto texts = [](const TCodeStackItem& aItem) {
    std::string s;
    for (const auto& p : aItem.Items) s += p->Text;
    return s;
  };
  TCodeStackItem target = ItemOf({{K::cptText, "a"}, {K::cptText, "d"}});
  TCodeStackItem source = ItemOf({{K::cptText, "b"}, {K::cptText, "c"}});
  // Index 1 lies between "a" and "d", so "b" and "c" go there in their own order. The pieces move
  // over, which leaves the source empty.
  target.Merge(source, 1);
  EXPECT_EQ(texts(target), "abcd");
  EXPECT_TRUE(source.IsEmpty());
  TCodeStackItem tail = ItemOf({{K::cptText, "e"}});
  // 99 is past the four pieces and is taken as the end; -3 below is taken as 0, the front.
  target.Merge(tail, 99);
  TCodeStackItem head = ItemOf({{K::cptText, "_"}});
  target.Merge(head, -3);
  EXPECT_EQ(texts(target), "_abcde");
  // GetText depends on the kind, not just on the stored text: a break yields a newline from an
  // empty string, and a token yields nothing although it holds "$IF".
  EXPECT_EQ(TCodePart(K::cptLineBreak, "").GetText(), "\n");
  EXPECT_EQ(TCodePart(K::cptToken, "$IF").GetText(), "");
}

}  // namespace
}  // namespace tsq
