/*
 * Runs TengSearchWalker over one parsed tree and compares the names it collects, in order. A
 * walker is set up through its fields (flags, wanted types, types not to enter, owner) before Run,
 * and it adds its finds to the results passed to its constructor. The later tests cover what
 * CheckSearchResult makes of such results and which names are valid identifiers.
 */
#include <gtest/gtest.h>

#include "shader_test_util.h"
#include "shaderfile/if_parts.h"
#include "shaderfile/key_value_parts.h"
#include "shaderfile/proc_parts.h"
#include "shaderfile/search_walker.h"
#include "shaderfile/shader_file.h"

namespace tsq {
namespace {

using test::ParseSource;

// Each name is followed by a space, so expected strings end in one. Results that are neither
// key-value parts nor procedures add nothing.
std::string NamesOf(const TengSearchResults& aResults) {
  std::string names;
  for (TengShaderPart* p : aResults) {
    if (auto* kv = dynamic_cast<TengShaderPartKeyValuePair*>(p)) names += kv->Name + " ";
    if (auto* proc = dynamic_cast<TengShaderPartProc*>(p)) names += proc->Name + " ";
  }
  return names;
}

// Only direct children are compared, so a nested procedure such as inner is not found from the
// root.
TengShaderPartProc* ProcNamed(TengShaderPart& aRoot, const std::string& aName) {
  for (TengShaderPart* p : aRoot)
    if (auto* proc = dynamic_cast<TengShaderPartProc*>(p); proc != nullptr && proc->Name == aName) return proc;
  return nullptr;
}

// On is declared without a value and counts as false, so a search that evaluates conditions sees
// the $ELSE branch. The names hidden, own and deep sit inside procedures, deep two levels down, to
// show how far a search reaches.
const std::string kTree =
    "{$STATIC top '1'}\n"
    "{$PROC other}{$STATIC hidden '2'}{$END}\n"
    "{$PROPERTY On}\n"
    "{$IF On}{$STATIC inIf '3'}{$PROC p1}{$END}{$ELSE}{$STATIC inElse '4'}{$PROC p2}{$END}{$END}\n"
    "{$PROC me}{$STATIC own '5'}{$PROC inner}{$STATIC deep '6'}{$END}{$END}\n"
    "{$STATIC last '7'}\n";

TEST(SearchWalker, TableOfSearches) {
  auto root = ParseSource<TengShaderFile>(kTree);
  TengShaderPartProc* me = ProcNamed(*root, "me");
  ASSERT_NE(me, nullptr);
  TengShaderPart* ownStatic = me->GetChild(0);
  struct TCase {
    const char* name;
    TengShaderPart* start;
    TengSearchFlags flags;
    TengShaderPartClassList types, doNotEnter;
    std::string found;
  };
  const TengShaderPartClassList statics{&PartClassOf<TengShaderPartStatic>()};
  const TengShaderPartClassList procs{&PartClassOf<TengShaderPartProc>()};
  const TengShaderPartClassList scopes{&PartClassOf<TengShaderPartScope>()};
  // The order of the names is part of the check: the first row starts at own, yet lists top and
  // last before it. Without condition flags both branches of the $IF are searched; sfIgnoreIf
  // leaves out both, and the last row takes just p2, from the branch that holds.
  for (const TCase& c : std::vector<TCase>{
           {"0x18 from a part in a procedure", ownStatic, TengSearchFlags::FromBits(0x18), statics, scopes,
            "top last own "},
           {"0x01 over the whole tree", root.get(), TengSearchFlags::FromBits(0x01), statics, {},
            "top hidden inIf inElse own deep last "},
           {"0x01 ignoring conditions", root.get(), {TengSearchFlag::sfSearchChildren, TengSearchFlag::sfIgnoreIf},
            statics, {}, "top hidden own deep last "},
           {"0x23 with a false condition", root.get(), TengSearchFlags::FromBits(0x23), procs, {},
            "other p2 me inner "},
       }) {
    TengSearchResults results;
    TengSearchWalker walker(&results);
    walker.SearchFlags = c.flags;
    walker.ResultTypes = c.types;
    walker.ChildrenDoNotEnter = c.doNotEnter;
    walker.Run(c.start);
    EXPECT_EQ(NamesOf(results), c.found) << c.name;
  }
}

// On changes after parsing and the result moves from p2 to p1, so conditions are worked out during
// the walk, not fixed when the tree is built.
TEST(SearchWalker, EvaluatesConditionsWithTheCurrentValues) {
  auto root = ParseSource<TengShaderFile>(kTree);
  for (TengShaderPart* p : *root)
    if (auto* on = dynamic_cast<TengShaderPartProperty*>(p)) on->Value = TengVariant(true);
  TengSearchResults results;
  TengSearchWalker walker(&results);
  walker.SearchFlags = TengSearchFlags::FromBits(0x23);
  walker.ResultTypes = {&PartClassOf<TengShaderPartProc>()};
  walker.Run(root.get());
  EXPECT_EQ(NamesOf(results), "other p1 me inner ");
}

// Only the owner itself is left out; its children are still searched, which is why inner is found
// although me is not.
TEST(SearchWalker, IgnoresItsOwner) {
  auto root = ParseSource<TengShaderFile>(kTree);
  TengSearchResults results;
  TengSearchWalker walker(&results);
  walker.Owner = ProcNamed(*root, "me");
  walker.SearchFlags = {TengSearchFlag::sfSearchChildren, TengSearchFlag::sfIgnoreOwner};
  walker.ResultTypes = {&PartClassOf<TengShaderPartProc>()};
  walker.Run(root.get());
  EXPECT_EQ(NamesOf(results), "other p1 p2 inner ");
}

TEST(SearchWalker, CheckSearchResultWarnsWithTheLastFirst) {
  struct TLog : TengShaderFile {
    std::vector<std::string> messages;
    void LogMsg(TengShaderPart* aSender, TutlLogLevel aLevel, const std::string& aMsg) override {
      messages.push_back(aMsg);
    }
  } log;
  log.Filename = "a.shdr";
  TengShaderPart one(&log), two(&log), three(&log);
  // Lines are stored from zero and printed from one, while columns are printed as given: (9, 3)
  // appears as 10:3.
  one.SetPosition(0, 1);
  two.SetPosition(4, 2);
  three.SetPosition(9, 3);
  TengSearchResults results;
  for (TengShaderPart* p : {&one, &two, &three}) results.AddUnique(p);
  // Adding a part again changes nothing, so two is listed once in the warning.
  results.AddUnique(&two);
  EXPECT_EQ(CheckSearchResult(&log, "x", results, kWarnDuplicates), &three);
  ASSERT_EQ(log.messages.size(), 1u);
  EXPECT_EQ(log.messages[0],
            "use of duplicate identifier: x (a.shdr 10:3)\npreviously declared here:\n  a.shdr 5:2\n  a.shdr 1:1\n");
  TengSearchResults none;
  EXPECT_EQ(CheckSearchResult(&log, "x", none, kWarnDuplicates), nullptr);
  EXPECT_EQ(test::ErrorOf([&] { CheckSearchResult(&log, "x", none, kRaiseNotFound, 2, 5, "b.shdr"); }),
            "EengUnknownIdentifier: EengUnknownIdentifier (b.shdr 3:5): unknown identifier: x");
}

TEST(SearchWalker, IdentifiersAsTheNameRuleSays) {
  for (const char* good : {"_", "2nd", "", "HasAlpha_1"}) EXPECT_TRUE(IsValidIdentifier(good)) << good;
  for (const char* bad : {"Max-Value", "a.b", "$IF", "caf\xc3\xa9", "my name"})
    EXPECT_FALSE(IsValidIdentifier(bad)) << bad;
}

}  // namespace
}  // namespace tsq
