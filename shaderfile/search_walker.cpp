/*
 * Walks the part tree from a starting part and collects the parts that pass CheckPart. Visit calls
 * itself for parents, parent classes and children as the flags allow, passing along the part it
 * came from so that the walk does not turn straight back. The results keep the order of discovery,
 * and CheckSearchResult relies on it by taking the last one. The remaining functions are checks
 * used while parsing.
 */
#include "shaderfile/search_walker.h"

#include <algorithm>

#include "foundation/format.h"
#include "foundation/quoted_input.h"
#include "shaderfile/shader_exceptions.h"

namespace tsq {

IengClassPart* EnclosingClass(const TengShaderPart* part) {
  for (TengShaderPart* p = part->Parent(); p != nullptr; p = p->Parent())
    if (auto* c = dynamic_cast<IengClassPart*>(p)) return c;
  return nullptr;
}

void TengSearchResults::AddUnique(TengShaderPart* part) {
  constexpr size_t kScanned = 32;
  // A short list is scanned directly. When a part is offered to a list of 32, the set is first
  // filled from the list, and from then on both grow together.
  if (size() < kScanned) {
    if (std::find(begin(), end(), part) == end()) push_back(part);
    return;
  }
  // Parts pushed without this call join the set when it is next asked.
  if (held_.size() != size()) held_.insert(begin(), end());
  if (held_.insert(part).second) push_back(part);
}

bool TengSearchWalker::CheckPart(TengShaderPart* part) {
  if (SearchFlags.Contains(TengSearchFlag::sfIgnoreOwner) && part == Owner) return false;
  return IsOneOf(part, ResultTypes);
}

bool TengSearchWalker::MayLeave(TengShaderPart* part, TengShaderPart* from) const {
  TengShaderPart* p = part->Parent();
  // The walk stops at the root, and does not climb back to a parent that it has just come down
  // from.
  if (p == nullptr || p == from) return false;
  if (IsOneOf(part, ParentsDoNotLeave)) return IsOneOf(part, ParentsForceLeave);
  return true;
}

bool TengSearchWalker::MayEnter(TengShaderPart* child, TengShaderPart* from) const {
  // A child the walk came up from has been dealt with already, so it is not entered again.
  if (child == nullptr || child == from) return false;
  if (IsOneOf(child, ChildrenDoNotEnter)) return IsOneOf(child, ChildrenForceEnter);
  return true;
}

void TengSearchWalker::Visit(TengShaderPart* part, TengShaderPart* from, std::optional<TengSearchFlags> askedFlags) {
  if (part == nullptr) return;
  ++Steps;
  // Only the outermost call comes without flags, so each new search forgets the classes of the
  // previous one, while the recursive calls share the set.
  if (!askedFlags) walkedClasses_.clear();
  const TengSearchFlags flags = askedFlags.value_or(SearchFlags);
  TengSearchFlags next = flags;
  // A lazy search skips the children of the starting part but not those of the parts reached from
  // it. Combined with sfSearchParents, it ignores what lies inside the start and still finds its
  // siblings.
  if (next.Contains(TengSearchFlag::sfSearchChildrenLazy))
    next = next + TengSearchFlags{TengSearchFlag::sfSearchChildren} -
           TengSearchFlags{TengSearchFlag::sfSearchChildrenLazy};

  if (flags.Contains(TengSearchFlag::sfSearchParents)) {
    TengShaderPart* p = part->Parent();
    // The parent is tested even where MayLeave then refuses to walk on from it.
    if (CheckPart(p)) Results->AddUnique(p);
    if (MayLeave(part, from)) Visit(p, part, next);
  }

  if (flags.Contains(TengSearchFlag::sfSearchInherited)) {
    if (auto* cls = dynamic_cast<IengClassPart*>(part)) {
      for (TengShaderPart* c : cls->ParentClassParts()) {
        if (CheckPart(c)) Results->AddUnique(c);
        // If B and C both inherit A, a class inheriting both meets A twice but walks it once;
        // AddUnique drops the second hit.
        if (walkedClasses_.insert(c).second) Visit(c, part, next);
      }
    }
  }

  if (!flags.Contains(TengSearchFlag::sfSearchChildren)) return;
  if (auto* condition = dynamic_cast<IengConditionPart*>(part)) {
    // With sfEvaluateIf only the selected branch is walked, and none when there is no such branch.
    // This flag wins over sfIgnoreIf, which skips the whole condition; with neither, the children
    // are walked like those of other parts.
    if (flags.Contains(TengSearchFlag::sfEvaluateIf)) {
      if (TengShaderPart* branch = condition->SelectedBranch()) Visit(branch, part, next);
      return;
    }
    if (flags.Contains(TengSearchFlag::sfIgnoreIf)) return;
  }
  if (CheckChildrenIndexed(part, from)) return;
  for (TengShaderPart* c : *part) {
    ++Steps;
    if (CheckPart(c)) Results->AddUnique(c);
    if (MayEnter(c, from)) Visit(c, part, next);
  }
}

TengShaderPart* CheckSearchResult(TengShaderPart* sender, const std::string& ident,
                                  const TengSearchResults& results, int flags, int32_t line, int32_t col,
                                  const std::string& givenFilename) {
  std::string filename = givenFilename;
  if (sender != nullptr) {
    if (line < 0) line = sender->Line();
    if (col < 0) col = sender->Col();
    if (filename.empty()) filename = sender->GetFilename();
  }
  if (results.empty()) {
    if (flags & kRaiseNotFound) throw EengUnknownIdentifier(ident, line, col, filename, sender);
    return nullptr;
  }
  TengShaderPart* last = results.back();
  if (results.size() >= 2 && sender != nullptr && (flags & kWarnDuplicates)) {
    std::string msg = Format("use of duplicate identifier: %s (%s %d:%d)", QuotedInput(ident), last->GetFilename(),
                             int64_t{last->Line()} + 1, last->Col()) +
                      "\npreviously declared here:\n";
    // Lists the earlier results from newest to oldest, leaving out the last: with three results i
    // takes the values 1 and 0. Lines are stored from zero, hence the added 1.
    for (size_t i = results.size() - 1; i-- > 0;) {
      const TengShaderPart* r = results[i];
      msg += Format("  %s %d:%d", r->GetFilename(), int64_t{r->Line()} + 1, r->Col()) + "\n";
    }
    sender->LogMsg(TutlLogLevel::llWarning, msg);
  }
  return last;
}

bool IsValidIdentifier(const std::string& ident) {
  // all_of holds for an empty range, so an empty ident passes.
  return std::all_of(ident.begin(), ident.end(), [](char c) {
    return c == '_' || (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
  });
}

std::string CheckEndToken(const std::string& token, TengParseArgs& parseArgs, TengShaderPart* part) {
  // Taken before ExtractToken moves the cursor, so that errors point at the start of the token.
  const int32_t line = parseArgs.Line(), col = parseArgs.Col();
  const std::string filename = part->GetFilename();
  if (token != "$END") throw EengUnexpectedToken(token, "$END", line, col, filename, part);
  TengTokenParameterList params(filename);
  // token is only the name the body stopped at; the token itself still has to be read from the
  // cursor to consume it and check its parameters.
  if (!parseArgs.ExtractToken(part, params))
    throw EengUnexpectedToken("[none]", "$END", line, col, filename, part);
  if (params[0].Name != "$END") throw EengUnexpectedToken(params[0].Name, "$END", line, col, filename, part);
  if (params.size() > 1) throw EengInvalidParamterCount("$END", 1, line, col, filename, part);
  return {};
}

}  // namespace tsq
