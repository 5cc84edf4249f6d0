#include "shaderfile/search_walker.h"

#include <algorithm>

#include "foundation/format.h"
#include "foundation/quoted_input.h"
#include "shaderfile/shader_exceptions.h"

namespace tsq {

IengClassPart* EnclosingClass(const TengShaderPart* aPart) {
  for (TengShaderPart* p = aPart->Parent(); p != nullptr; p = p->Parent())
    if (auto* c = dynamic_cast<IengClassPart*>(p)) return c;
  return nullptr;
}

void TengSearchResults::AddUnique(TengShaderPart* aPart) {
  constexpr size_t kScanned = 32;
  if (size() < kScanned) {
    if (std::find(begin(), end(), aPart) == end()) push_back(aPart);
    return;
  }
  // Parts pushed without this call join the set when it is next asked.
  if (held_.size() != size()) held_.insert(begin(), end());
  if (held_.insert(aPart).second) push_back(aPart);
}

bool TengSearchWalker::CheckPart(TengShaderPart* aPart) {
  if (SearchFlags.Contains(TengSearchFlag::sfIgnoreOwner) && aPart == Owner) return false;
  return IsOneOf(aPart, ResultTypes);
}

bool TengSearchWalker::MayLeave(TengShaderPart* aPart, TengShaderPart* aFrom) const {
  TengShaderPart* p = aPart->Parent();
  if (p == nullptr || p == aFrom) return false;
  if (IsOneOf(aPart, ParentsDoNotLeave)) return IsOneOf(aPart, ParentsForceLeave);
  return true;
}

bool TengSearchWalker::MayEnter(TengShaderPart* aChild, TengShaderPart* aFrom) const {
  if (aChild == nullptr || aChild == aFrom) return false;
  if (IsOneOf(aChild, ChildrenDoNotEnter)) return IsOneOf(aChild, ChildrenForceEnter);
  return true;
}

void TengSearchWalker::Visit(TengShaderPart* aPart, TengShaderPart* aFrom, std::optional<TengSearchFlags> aFlags) {
  if (aPart == nullptr) return;
  ++Steps;
  if (!aFlags) walkedClasses_.clear();
  const TengSearchFlags flags = aFlags.value_or(SearchFlags);
  TengSearchFlags next = flags;
  if (next.Contains(TengSearchFlag::sfSearchChildrenLazy))
    next = next + TengSearchFlags{TengSearchFlag::sfSearchChildren} -
           TengSearchFlags{TengSearchFlag::sfSearchChildrenLazy};

  if (flags.Contains(TengSearchFlag::sfSearchParents)) {
    TengShaderPart* p = aPart->Parent();
    if (CheckPart(p)) Results->AddUnique(p);
    if (MayLeave(aPart, aFrom)) Visit(p, aPart, next);
  }

  if (flags.Contains(TengSearchFlag::sfSearchInherited)) {
    if (auto* cls = dynamic_cast<IengClassPart*>(aPart)) {
      for (TengShaderPart* c : cls->ParentClassParts()) {
        if (CheckPart(c)) Results->AddUnique(c);
        if (walkedClasses_.insert(c).second) Visit(c, aPart, next);
      }
    }
  }

  if (!flags.Contains(TengSearchFlag::sfSearchChildren)) return;
  if (auto* condition = dynamic_cast<IengConditionPart*>(aPart)) {
    if (flags.Contains(TengSearchFlag::sfEvaluateIf)) {
      if (TengShaderPart* branch = condition->SelectedBranch()) Visit(branch, aPart, next);
      return;
    }
    if (flags.Contains(TengSearchFlag::sfIgnoreIf)) return;
  }
  if (CheckChildrenIndexed(aPart, aFrom)) return;
  for (TengShaderPart* c : *aPart) {
    ++Steps;
    if (CheckPart(c)) Results->AddUnique(c);
    if (MayEnter(c, aFrom)) Visit(c, aPart, next);
  }
}

TengShaderPart* CheckSearchResult(TengShaderPart* aSender, const std::string& aIdent,
                                  const TengSearchResults& aResults, int aFlags, int32_t aLine, int32_t aCol,
                                  const std::string& aFilename) {
  std::string filename = aFilename;
  if (aSender != nullptr) {
    if (aLine < 0) aLine = aSender->Line();
    if (aCol < 0) aCol = aSender->Col();
    if (filename.empty()) filename = aSender->GetFilename();
  }
  if (aResults.empty()) {
    if (aFlags & kRaiseNotFound) throw EengUnknownIdentifier(aIdent, aLine, aCol, filename, aSender);
    return nullptr;
  }
  TengShaderPart* last = aResults.back();
  if (aResults.size() >= 2 && aSender != nullptr && (aFlags & kWarnDuplicates)) {
    std::string msg = Format("use of duplicate identifier: %s (%s %d:%d)", QuotedInput(aIdent), last->GetFilename(),
                             int64_t{last->Line()} + 1, last->Col()) +
                      "\npreviously declared here:\n";
    for (size_t i = aResults.size() - 1; i-- > 0;) {
      const TengShaderPart* r = aResults[i];
      msg += Format("  %s %d:%d", r->GetFilename(), int64_t{r->Line()} + 1, r->Col()) + "\n";
    }
    aSender->LogMsg(TutlLogLevel::llWarning, msg);
  }
  return last;
}

bool IsValidIdentifier(const std::string& aIdent) {
  return std::all_of(aIdent.begin(), aIdent.end(), [](char c) {
    return c == '_' || (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
  });
}

std::string CheckEndToken(const std::string& aToken, TengParseArgs& aParseArgs, TengShaderPart* aPart) {
  const int32_t line = aParseArgs.Line(), col = aParseArgs.Col();
  const std::string filename = aPart->GetFilename();
  if (aToken != "$END") throw EengUnexpectedToken(aToken, "$END", line, col, filename, aPart);
  TengTokenParameterList params(filename);
  if (!aParseArgs.ExtractToken(aPart, params))
    throw EengUnexpectedToken("[none]", "$END", line, col, filename, aPart);
  if (params[0].Name != "$END") throw EengUnexpectedToken(params[0].Name, "$END", line, col, filename, aPart);
  if (params.size() > 1) throw EengInvalidParamterCount("$END", 1, line, col, filename, aPart);
  return {};
}

}  // namespace tsq
