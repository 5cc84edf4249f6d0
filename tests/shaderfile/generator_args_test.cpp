/*
 * Exercises TengShaderGeneratorArgs, the stack of code pieces on which shader text is assembled,
 * without a full generator. The tests push pieces by hand, run one operation on the top item, and
 * compare the result either piece by piece through Texts or as finished lines through LayoutOf.
 * Inlining a function needs a fixed order of calls: the statement around the call is cut out, the
 * body is built on a pushed item, its returns are replaced, and the item is popped back.
 * InlineCall plays through that order for the tests of ReplaceReturns.
 */
#include <gtest/gtest.h>

#include "shader_test_util.h"

namespace tsq {
namespace {

using F = TengPopCodeFlag;
using test::LayoutOf;

// Joins the pieces without any layout and shows a line break as "|", so a test can see where a
// break was inserted.
std::string Texts(const TCodeStackItem& aItem) {
  std::string s;
  for (const auto& p : aItem.Items) s += p->Kind == TCodePartType::cptLineBreak ? std::string("|") : p->Text;
  return s;
}

TEST(GeneratorArgs, StartsWithOneItemAndTheStartingFlags) {
  TengShaderGeneratorArgs args(nullptr);
  EXPECT_EQ(args.CodeStackCount(), 1);
  EXPECT_EQ(args.Flags(), (TengGenerateFlags{TengGenerateFlag::gfAddProcedureItem, TengGenerateFlag::gfAddParameterItem}));
  // Fixes the numeric value of the flag set as well: the two starting flags occupy bits 5 and 6.
  EXPECT_EQ(args.Flags().Bits(), 0x60u);
  EXPECT_TRUE(args.ProcParams().empty());
}

TEST(GeneratorArgs, PopCodeMergesByItsFlags) {
  struct TCase {
    std::string below;
    TengPopCodeFlags flags;
    std::string popped, result;
  };
  // Prepending puts the popped code after the first piece of the item below, not in front of it:
  // "ab" and "xy" give "axyb". The optional break stands between the old and the new code when
  // appending, but after the new code when prepending. An empty popped item adds no break, and
  // without flags the popped code is dropped.
  for (const TCase& c : std::vector<TCase>{
           {"ab", {F::pcfAppend, F::pcfAddLineBreak}, "", "ab"},
           {"ab", {F::pcfAppend, F::pcfAddLineBreak}, "xy", "ab|xy"},
           {"ab", {F::pcfAppend}, "xy", "abxy"},
           {"", {F::pcfPrepend}, "xy", "xy"},
           {"ab", {F::pcfPrepend}, "xy", "axyb"},
           {"ab", {F::pcfPrepend, F::pcfAddLineBreak}, "xy", "axy|b"},
           {"ab", {}, "xy", "ab"},
       }) {
    TengShaderGeneratorArgs args(nullptr);
    // Each character is added as a piece of its own, since the place for prepending is counted in
    // pieces.
    for (char ch : c.below) args.AddText(std::string(1, ch));
    args.PushCode();
    for (char ch : c.popped) args.AddText(std::string(1, ch));
    args.PopCode(c.flags);
    EXPECT_EQ(args.CodeStackCount(), 1);
    EXPECT_EQ(Texts(args.Top()), c.result) << c.below << " + " << c.popped << " flags " << c.flags.Bits();
  }
}

TEST(GeneratorArgs, MetaLinesVersionFirst) {
  struct TMeta {
    int32_t type;
    std::vector<std::string> values;
  };
  struct TCase {
    std::vector<TMeta> metas;
    TengShaderCode lines;
  };
  // Type 2 feeds the #version line, which comes first whatever the order of the records, and a
  // profile word survives from another record than the number. A profile without a number writes
  // nothing. Type 3 gives #extension lines and type 4 layout lines, the latter written with 150
  // but left out with 140. A blank line follows the block only if something was written.
  for (const TCase& c : std::vector<TCase>{
           {{{2, {"130"}}, {2, {"330"}}}, {"#version 330", "", "main"}},
           {{{2, {"130", "compatibility"}}, {2, {"330"}}}, {"#version 330 compatibility", "", "main"}},
           {{{2, {"compatibility"}}}, {"main"}},
           {{{2, {"compatibility"}}, {2, {"120"}}}, {"#version 120 compatibility", "", "main"}},
           {{{3, {"GL_EXT_a", "enable"}}, {2, {"330"}}, {4, {"(location = 0) out vec4 c"}}},
            {"#version 330", "#extension GL_EXT_a : enable", "layout(location = 0) out vec4 c;", "", "main"}},
           {{{4, {"(x)"}}, {2, {"140"}}}, {"#version 140", "", "main"}},
           {{{4, {"(x)"}}, {2, {"150"}}}, {"#version 150", "layout(x);", "", "main"}},
           {{{1, {"whatever"}}}, {"main"}},
       }) {
    // Declared before args, so the records outlive it: AddMeta receives plain pointers to them.
    // Holding them through unique_ptr keeps their addresses fixed while the vector grows.
    std::vector<std::unique_ptr<TengMetaData>> records;
    TengShaderGeneratorArgs args(nullptr);
    args.BeginBlock();
    args.AddText("main");
    for (const TMeta& m : c.metas) {
      records.push_back(std::make_unique<TengMetaData>("x", m.type));
      for (const std::string& v : m.values) records.back()->Values.push_back({v, false});
      args.AddMeta(records.back().get());
    }
    args.GenerateMetaCode();
    EXPECT_EQ(LayoutOf(args), c.lines) << c.lines.front();
  }
}

struct TRenameCase {
  std::string text;
  std::vector<std::string> olds, news;
  std::string result;
};

TEST(GeneratorArgs, ReplaceIdentsRenamesWholeIdentifiersInOnePass) {
  // Names are matched as whole identifiers and as literal text: v leaves v_1 alone, and the dot in
  // a.b does not match the x in axb. With a to b and b to x, "a*b" becomes "b*x", because replaced
  // text is not searched again. A "$1\0" in the new name is inserted unchanged.
  for (const TRenameCase& c : std::vector<TRenameCase>{
           {"v*v", {"v"}, {"a"}, "a*a"},
           {"v[0] + v.x", {"v"}, {"a"}, "a[0] + a.x"},
           {"(v)+v", {"v"}, {"(x+1)"}, "((x+1))+(x+1)"},
           {"v_1 v v1 _v", {"v"}, {"a"}, "v_1 a v1 _v"},
           {"a*b", {"a", "b"}, {"b", "x"}, "b*x"},
           {"v, w", {"v", "w"}, {"w", "x"}, "w, x"},
           {"a.b + axb", {"a.b"}, {"q"}, "q + axb"},
           {"v + v", {"v"}, {"$1\\0"}, "$1\\0 + $1\\0"},
           {"return v;", {"return"}, {"r"}, "r v;"},
       }) {
    TengShaderGeneratorArgs args(nullptr);
    // The same text stands on both sides of a token, which proves that renaming covers every text
    // piece of the item and not just the first.
    args.AddText(c.text).AddToken("$CALL").AddText(c.text);
    args.ReplaceIdents(c.olds, c.news);
    EXPECT_EQ(args.Top().Item(0).Text, c.result) << c.text;
    EXPECT_EQ(args.Top().Item(2).Text, c.result) << c.text;
  }
  TengShaderGeneratorArgs args(nullptr);
  EXPECT_EQ(test::ErrorOf([&] { args.ReplaceIdents({"a"}, {}); }),
            "EengShaderPartInternal: EengShaderPartInternal: old and new ident must have the same size");
}

// The top item as an inlined function body leaves it: begin block, the body's pieces, end block.
void AddBody(TengShaderGeneratorArgs& aArgs, const std::vector<std::string>& aStatements) {
  aArgs.BeginBlock().BeginBlock().AddToken("$FUNC").AddLineBreak();
  for (const std::string& s : aStatements) aArgs.AddText(s).AddCommandEnd(";").AddLineBreak();
  aArgs.AddToken("$END").EndBlock().EndBlock();
}

TengShaderCode InlineCall(TengShaderGeneratorArgs& aArgs, const std::vector<std::string>& aStatements) {
  aArgs.AddText("  float y = 0").AddCommandEnd(";").AddLineBreak().AddText("  x = ").AddToken("$CALL");
  // Receives the pieces of the unfinished statement, "  x = " in this case. They must leave the
  // item before the body is added, because the body's lines go in front of them, and
  // ReplaceReturns brings them back with the value filled in.
  TCodeStackItem command;
  int32_t indent = aArgs.ExtractCurrentCommand(&command);
  aArgs.PushCode();
  AddBody(aArgs, aStatements);
  aArgs.AddText(std::string(static_cast<size_t>(indent), ' '));
  aArgs.ReplaceReturns(command, "float", "Sq");
  aArgs.PopCode({F::pcfAppend});
  aArgs.AddCommandEnd(";").AddLineBreak();
  return LayoutOf(aArgs);
}

TEST(GeneratorArgs, ReplaceReturnsWithOneReturnPutsTheValueInPlace) {
  TengShaderGeneratorArgs args(nullptr);
  // A single return needs no variable; its expression replaces the call, in parentheses so that
  // operators around the call can not split it.
  EXPECT_EQ(InlineCall(args, {"  return a*a"}), (TengShaderCode{"  float y = 0;", "  x = (a*a);"}));
}

TEST(GeneratorArgs, ReplaceReturnsWithTwoReturnsUsesNumberedVariables) {
  TengShaderGeneratorArgs args(nullptr);
  // With several returns each one becomes an assignment to a variable declared ahead of the body,
  // and the calling statement then reads that variable.
  EXPECT_EQ(InlineCall(args, {"  if (a > 0) return a", "  return -a"}),
            (TengShaderCode{"  float y = 0;", "  float Sq_ret0000;", "  if (a > 0) Sq_ret0000 = a;",
                            "  Sq_ret0000 = -a;", "  x = Sq_ret0000;"}));
  TengShaderGeneratorArgs second(nullptr);
  second.PushCode();
  AddBody(second, {"  if (b) return 1.0", "  return 2.0"});
  TCodeStackItem none;
  second.ReplaceReturns(none, "float", "Sq");
  EXPECT_NE(Texts(second.Top()).find("float Sq_ret0000"), std::string::npos);
  // Popping without flags throws the first body away, yet the counter keeps its value, so the next
  // body gets Sq_ret0001. It counts bodies, not returns: two bodies with two returns each leave it
  // at 2.
  second.PopCode({});
  TCodeStackItem again;
  second.PushCode();
  AddBody(second, {"  if (b) return 1.0", "  return 2.0"});
  second.ReplaceReturns(again, "float", "Sq");
  EXPECT_NE(Texts(second.Top()).find("float Sq_ret0001"), std::string::npos);
  EXPECT_EQ(second.ReturnCounter(), 2);
}

TEST(GeneratorArgs, ReplaceReturnsNeedsAReturnStatement) {
  TengShaderGeneratorArgs args(nullptr);
  // The statement begins with the letters of "return" but is a longer identifier, so it must not
  // count as one.
  AddBody(args, {"  returnValue = 1"});
  TCodeStackItem command;
  EXPECT_EQ(test::ErrorOf([&] { args.ReplaceReturns(command, "float", "Sq"); }),
            "EengShaderPartInternal: EengShaderPartInternal: expected \"return\" token in function");
}

// A statement without a beginning, or without text before the call, is the caller's error (the
// generator test shows it at the call); the several returns of a body outside a block are not.
TEST(GeneratorArgs, MissingPiecesRaise) {
  TengShaderGeneratorArgs args(nullptr);
  TCodeStackItem command;
  // No statement end precedes this text, so the start of the command can not be found.
  args.AddText("x = ").AddToken("$CALL");
  EXPECT_THROW(args.ExtractCurrentCommand(&command), EengShaderPart);
  TengShaderGeneratorArgs blank(nullptr);
  TCodeStackItem rest;
  blank.AddCommandEnd(";").AddText("  ").AddToken("$CALL");
  EXPECT_THROW(blank.ExtractCurrentCommand(&rest), EengShaderPart);
  // A null target asks for the indentation alone, and the same item that raised above now gives 0.
  EXPECT_EQ(blank.ExtractCurrentCommand(nullptr), 0);
  TengShaderGeneratorArgs noBlock(nullptr);
  // Two returns call for a variable, and its declaration has no block to go into here.
  noBlock.AddText(" return 1").AddText(" return 2");
  TCodeStackItem cmd;
  EXPECT_THROW(noBlock.ReplaceReturns(cmd, "float", "f"), EOutOfRange);
}

}  // namespace
}  // namespace tsq
