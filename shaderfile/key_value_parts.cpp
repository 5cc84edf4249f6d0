#include "shaderfile/key_value_parts.h"

#include <algorithm>

#include "shaderfile/container_parts.h"
#include "shaderfile/generator_args.h"
#include "shaderfile/key_value_index.h"
#include "shaderfile/load_state.h"
#include "shaderfile/shader_exceptions.h"

namespace tsq {

namespace {

// Whether a search by name enters part from its container: no scope but an included file.
bool EnteredBySearch(const TengShaderPart* part) {
  return !PartClassOf<TengShaderPartScope>().IsInstance(part) || PartClassOf<TengShaderFile>().IsInstance(part);
}

// The index of the load that part's tree has a root file for; nil in a tree without one.
TengKeyValueIndex* KeyValueIndexOf(const TengShaderPart* part) {
  return part->ShaderFile() != nullptr ? &part->LoadState()->KeyValueIndex() : nullptr;
}

// part joins its container and every container above that reaches it through parts that a
// search enters.
void AddToIndex(TengKeyValueIndex& index, TengShaderPartKeyValuePair* part) {
  for (const TengShaderPart* container = part->Parent(); container != nullptr; container = container->Parent()) {
    index.Add(container, part->Name, part);
    if (!EnteredBySearch(container)) break;
  }
}

}  // namespace

bool TengKeyValuePairSearchWalker::CheckPart(TengShaderPart* part) {
  if (!TengSearchWalker::CheckPart(part)) return false;
  auto* pair = dynamic_cast<TengShaderPartKeyValuePair*>(part);
  return pair != nullptr && pair->Name == Name;
}

bool TengKeyValuePairSearchWalker::CheckChildrenIndexed(TengShaderPart* part, TengShaderPart* from) {
  // The index lists what lies below an entered child too; the walk does not enter the child it
  // came from, and meets what lies there later, from that child.
  if (Index == nullptr || (from != nullptr && EnteredBySearch(from) && from->GetCount() > 0)) return false;
  if (const TengKeyValueIndex::TParts* parts = Index->Find(part, Name)) {
    for (TengShaderPart* p : *parts) {
      ++Steps;
      if (CheckPart(p)) Results->AddUnique(p);
    }
  }
  return true;
}

TengShaderPartKeyValuePair* FindKeyValuePair(TengShaderPart* from, const std::string& name,
                                             const TengShaderPartClassList& types, TengSearchFlags flags,
                                             TengShaderPart* sender, int32_t line, int32_t col) {
  TengSearchResults results;
  TengKeyValuePairSearchWalker walker(&results);
  walker.Name = name;
  walker.ResultTypes = types;
  walker.ChildrenDoNotEnter = {&PartClassOf<TengShaderPartScope>()};
  walker.ChildrenForceEnter = {&PartClassOf<TengShaderFile>()};
  walker.ParentsDoNotLeave = {&PartClassOf<TengShaderFile>()};
  walker.SearchFlags = flags;
  TengKeyValueIndex* index = from != nullptr ? KeyValueIndexOf(from) : nullptr;
  walker.Index = index;
  walker.Run(from);
  if (index != nullptr) from->LoadState()->Budget().ChargeSearch(walker.Steps, sender);
  return static_cast<TengShaderPartKeyValuePair*>(
      CheckSearchResult(sender, name, results, kWarnDuplicates | kRaiseNotFound, line, col));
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

std::string TengShaderPartKeyValuePair::ParseIntern(TengParseArgs& parseArgs, TengTokenParameterList& params) {
  CheckFirstParameter(params);
  if (params.Count() < 2 || params.Count() > 3) throw EengInvalidParamterCount(GetTokenName(), 2, 3, this);
  Name = params[1].Name;
  if (!IsValidIdentifier(Name))
    throw EengInvalidIdentifier(Name, params[1].Line, params[1].Col, params.Filename, this);
  // From now on the searches by name meet this part, its own search among them.
  if (TengKeyValueIndex* index = KeyValueIndexOf(this)) AddToIndex(*index, this);
  ValueName.clear();
  Value = TengVariant();
  if (params.Count() == 3 && params[2].Quoted) {
    DefaultValue = TengVariant(params[2].Name);
    Value = DefaultValue;
  } else if (params.Count() == 3) {
    ValueName = params[2].Name;
    TengShaderPartKeyValuePair* source =
        FindKeyValuePair(this, ValueName, {&PartClassOf<TengShaderPartStatic>()},
                         {TengSearchFlag::sfSearchChildrenLazy, TengSearchFlag::sfSearchParents}, this);
    DefaultValue = source->Value;
    Value = DefaultValue;
  }
  return {};
}

std::string TengShaderPartEcho::ParseIntern(TengParseArgs& parseArgs, TengTokenParameterList& params) {
  CheckFirstParameter(params);
  if (params.Count() != 2) throw EengInvalidParamterCount(GetTokenName(), 2, this);
  if (!IsValidIdentifier(params[1].Name)) throw EengInvalidIdentifier(params[1].Name, this);
  Name = params[1].Name;
  KeyValuePair = FindKeyValuePair(this, Name,
                                  {&PartClassOf<TengShaderPartProperty>(), &PartClassOf<TengShaderPartStatic>()},
                                  {TengSearchFlag::sfSearchChildrenLazy, TengSearchFlag::sfSearchParents}, this);
  return {};
}

void TengShaderPartEcho::GenerateCodeIntern(TengShaderGeneratorArgs& args) {
  TengShaderCodePart::GenerateCodeIntern(args);
  args.AddText(KeyValuePair != nullptr ? KeyValuePair->Value.AsString() : std::string());
}

bool TengShaderPartPropertyList::Contains(const TengShaderPartProperty* part) const {
  constexpr size_t kScanned = 32;
  if (Items.size() < kScanned) return std::find(Items.begin(), Items.end(), part) != Items.end();
  // Parts appended since the last question join the set now.
  if (held_.size() != Items.size()) held_.insert(Items.begin(), Items.end());
  return held_.count(part) > 0;
}

TengShaderPartPropertyList* TengShaderPartPropertyMap::Find(const std::string& name) const {
  auto it = lists_.find(name);
  return it == lists_.end() ? nullptr : it->second.get();
}

TengShaderPartPropertyList& TengShaderPartPropertyMap::Get(const std::string& name) {
  auto& list = lists_[name];
  if (!list) list = std::make_unique<TengShaderPartPropertyList>();
  return *list;
}

}  // namespace tsq
