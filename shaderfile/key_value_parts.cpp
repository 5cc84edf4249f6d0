#include "shaderfile/key_value_parts.h"

#include <algorithm>

#include "shaderfile/container_parts.h"
#include "shaderfile/generator_args.h"
#include "shaderfile/key_value_index.h"
#include "shaderfile/load_state.h"
#include "shaderfile/shader_exceptions.h"

namespace tsq {

namespace {

// Whether a search by name enters aPart from its container: no scope but an included file.
bool EnteredBySearch(const TengShaderPart* aPart) {
  return !PartClassOf<TengShaderPartScope>().IsInstance(aPart) || PartClassOf<TengShaderFile>().IsInstance(aPart);
}

// The index of the load that aPart's tree has a root file for; nil in a tree without one.
TengKeyValueIndex* KeyValueIndexOf(const TengShaderPart* aPart) {
  return aPart->ShaderFile() != nullptr ? &aPart->LoadState()->KeyValueIndex() : nullptr;
}

// aPart joins its container and every container above that reaches it through parts that a
// search enters.
void AddToIndex(TengKeyValueIndex& aIndex, TengShaderPartKeyValuePair* aPart) {
  for (const TengShaderPart* container = aPart->Parent(); container != nullptr; container = container->Parent()) {
    aIndex.Add(container, aPart->Name, aPart);
    if (!EnteredBySearch(container)) break;
  }
}

}  // namespace

bool TengKeyValuePairSearchWalker::CheckPart(TengShaderPart* aPart) {
  if (!TengSearchWalker::CheckPart(aPart)) return false;
  auto* pair = dynamic_cast<TengShaderPartKeyValuePair*>(aPart);
  return pair != nullptr && pair->Name == Name;
}

bool TengKeyValuePairSearchWalker::CheckChildrenIndexed(TengShaderPart* aPart, TengShaderPart* aFrom) {
  // The index lists what lies below an entered child too; the walk does not enter the child it
  // came from, and meets what lies there later, from that child.
  if (Index == nullptr || (aFrom != nullptr && EnteredBySearch(aFrom) && aFrom->GetCount() > 0)) return false;
  if (const TengKeyValueIndex::TParts* parts = Index->Find(aPart, Name)) {
    for (TengShaderPart* p : *parts) {
      ++Steps;
      if (CheckPart(p)) Results->AddUnique(p);
    }
  }
  return true;
}

TengShaderPartKeyValuePair* FindKeyValuePair(TengShaderPart* aFrom, const std::string& aName,
                                             const TengShaderPartClassList& aTypes, TengSearchFlags aFlags,
                                             TengShaderPart* aSender, int32_t aLine, int32_t aCol) {
  TengSearchResults results;
  TengKeyValuePairSearchWalker walker(&results);
  walker.Name = aName;
  walker.ResultTypes = aTypes;
  walker.ChildrenDoNotEnter = {&PartClassOf<TengShaderPartScope>()};
  walker.ChildrenForceEnter = {&PartClassOf<TengShaderFile>()};
  walker.ParentsDoNotLeave = {&PartClassOf<TengShaderFile>()};
  walker.SearchFlags = aFlags;
  TengKeyValueIndex* index = aFrom != nullptr ? KeyValueIndexOf(aFrom) : nullptr;
  walker.Index = index;
  walker.Run(aFrom);
  if (index != nullptr) aFrom->LoadState()->Budget().ChargeSearch(walker.Steps, aSender);
  return static_cast<TengShaderPartKeyValuePair*>(
      CheckSearchResult(aSender, aName, results, kWarnDuplicates | kRaiseNotFound, aLine, aCol));
}

std::string TengShaderPartKeyValuePair::GetText() const {
  std::string text = "{" + GetTokenName() + " " + Name;
  if (!ValueName.empty()) return text + " " + ValueName + "}";
  // A value holding a quote cannot be written in quotes: the part keeps what it was parsed with.
  std::string value = Value.AsString();
  if (value.find('\'') != std::string::npos) {
    if (DefaultValue.IsUnassigned() || DefaultValue.AsString().find('\'') != std::string::npos) return text + "}";
    value = DefaultValue.AsString();
  } else if (Value.IsUnassigned()) {
    return text + "}";
  }
  return text + " '" + value + "'}";
}

std::string TengShaderPartKeyValuePair::ParseIntern(TengParseArgs& aParseArgs, TengTokenParameterList& aParams) {
  CheckFirstParameter(aParams);
  if (aParams.Count() < 2 || aParams.Count() > 3) throw EengInvalidParamterCount(GetTokenName(), 2, 3, this);
  Name = aParams[1].Name;
  if (!IsValidIdentifier(Name))
    throw EengInvalidIdentifier(Name, aParams[1].Line, aParams[1].Col, aParams.Filename, this);
  // From now on the searches by name meet this part, its own search among them.
  if (TengKeyValueIndex* index = KeyValueIndexOf(this)) AddToIndex(*index, this);
  ValueName.clear();
  Value = TengVariant();
  if (aParams.Count() == 3 && aParams[2].Quoted) {
    DefaultValue = TengVariant(aParams[2].Name);
    Value = DefaultValue;
  } else if (aParams.Count() == 3) {
    ValueName = aParams[2].Name;
    TengShaderPartKeyValuePair* source =
        FindKeyValuePair(this, ValueName, {&PartClassOf<TengShaderPartStatic>()},
                         {TengSearchFlag::sfSearchChildrenLazy, TengSearchFlag::sfSearchParents}, this);
    DefaultValue = source->Value;
    Value = DefaultValue;
  }
  return {};
}

std::string TengShaderPartEcho::ParseIntern(TengParseArgs& aParseArgs, TengTokenParameterList& aParams) {
  CheckFirstParameter(aParams);
  if (aParams.Count() != 2) throw EengInvalidParamterCount(GetTokenName(), 2, this);
  if (!IsValidIdentifier(aParams[1].Name)) throw EengInvalidIdentifier(aParams[1].Name, this);
  Name = aParams[1].Name;
  KeyValuePair = FindKeyValuePair(this, Name,
                                  {&PartClassOf<TengShaderPartProperty>(), &PartClassOf<TengShaderPartStatic>()},
                                  {TengSearchFlag::sfSearchChildrenLazy, TengSearchFlag::sfSearchParents}, this);
  return {};
}

void TengShaderPartEcho::GenerateCodeIntern(TengShaderGeneratorArgs& aArgs) {
  TengShaderCodePart::GenerateCodeIntern(aArgs);
  aArgs.AddText(KeyValuePair != nullptr ? KeyValuePair->Value.AsString() : std::string());
}

bool TengShaderPartPropertyList::Contains(const TengShaderPartProperty* aPart) const {
  constexpr size_t kScanned = 32;
  if (Items.size() < kScanned) return std::find(Items.begin(), Items.end(), aPart) != Items.end();
  // Parts appended since the last question join the set now.
  if (held_.size() != Items.size()) held_.insert(Items.begin(), Items.end());
  return held_.count(aPart) > 0;
}

TengShaderPartPropertyList* TengShaderPartPropertyMap::Find(const std::string& aName) const {
  auto it = lists_.find(aName);
  return it == lists_.end() ? nullptr : it->second.get();
}

TengShaderPartPropertyList& TengShaderPartPropertyMap::Get(const std::string& aName) {
  auto& list = lists_[aName];
  if (!list) list = std::make_unique<TengShaderPartPropertyList>();
  return *list;
}

}  // namespace tsq
