/*
 * Parses a class, resolves the names it extends to class parts, and builds its properties and code
 * on top of theirs. Parents are resolved while parsing, before the class enters the index, so that
 * a lookup there finds only classes parsed earlier. UpdateProperties and GenerateCodeIntern later
 * rely on the resolved Parents and take them before the class's own content.
 */
#include "shaderfile/class_part.h"

#include <algorithm>

#include "foundation/scope_exit.h"
#include "shaderfile/class_index.h"
#include "shaderfile/generator_args.h"
#include "shaderfile/load_state.h"
#include "shaderfile/shader_exceptions.h"

namespace tsq {

void TengShaderPartClass::Validate(TengParseArgs& parseArgs, TengShaderPart* parent) {
  if (parent->HasParent(PartClassOf<TengShaderPartClass>(), true))
    throw EengShaderPart("token " + std::string(kTokenName) + " is not allowed in " + std::string(kTokenName),
                         parseArgs.Line(), parseArgs.Col(), parseArgs.Filename(), parent);
}

std::string TengShaderPartClass::GetText() const {
  std::string text = "{" + GetTokenName() + " " + Name;
  if (!Extends.empty()) {
    text += " $EXTENDS";
    for (const std::string& e : Extends) text += " " + e;
  }
  return text + "}" + ChildrenText() + "{$END}";
}

std::vector<TengShaderPart*> TengShaderPartClass::ParentClassParts() const {
  return std::vector<TengShaderPart*>(Parents.begin(), Parents.end());
}

std::string TengShaderPartClass::ParseIntern(TengParseArgs& parseArgs, TengTokenParameterList& params) {
  CheckFirstParameter(params);
  if (params.Count() < 2) throw EengInvalidParamterCount(GetTokenName(), 2, -1, this);
  if (!IsValidIdentifier(params[1].Name)) throw EengInvalidIdentifier(params[1].Name, this);
  Name = params[1].Name;
  if (params.Count() > 2) {
    // Anything after the name must be $EXTENDS with at least one parent: a lone $EXTENDS makes
    // three parameters and is refused.
    if (params.Count() < 4) throw EengInvalidParamterCount(GetTokenName(), 4, -1, this);
    const TengTokenParameter& extends = params[2];
    if (extends.Name != "$EXTENDS")
      throw EengInvalidParamter(extends.Name, "$EXTENDS", extends.Line, extends.Col, GetFilename(), this);
    Extends.clear();
    for (size_t i = 3; i < params.size(); ++i) Extends.push_back(params[i].Name);
  }
  // Reads Name and Extends, so both must be set by now.
  UpdateInherited();
  std::string token = TengShaderGenerator::ParseIntern(parseArgs, params);
  return CheckEndToken(token, parseArgs, this);
}

void TengShaderPartClass::UpdateInherited() {
  // Null when the class does not stand directly in a file, for instance in a scope. The index does
  // not cover such a place, so its parents are searched by walking.
  const TengShaderPart* file = PartClassOf<TengShaderFile>().IsInstance(Parent()) ? Parent() : nullptr;
  if (!Extends.empty()) {
    Parents.clear();
    for (const std::string& name : Extends) {
      const TengSearchResults named = file != nullptr ? IndexedClasses(*file, name) : WalkedClasses(name);
      Parents.push_back(
          static_cast<TengShaderPartClass*>(CheckSearchResult(this, name, named, kWarnDuplicates | kRaiseNotFound)));
    }
  }
  // Only the classes after this one can take it as a parent.
  if (file != nullptr) file->LoadState()->ClassIndex().Add(Name, this);
  if (TengLoadState* load = LoadState()) load->ClassIndex().AddName(Name);
}

TengSearchResults TengShaderPartClass::IndexedClasses(const TengShaderPart& file, const std::string& name) {
  TengSearchResults named;
  const auto* classes = file.LoadState()->ClassIndex().Find(name);
  // One step for the lookup and one for each class of that name, charged before they are checked:
  // three classes cost 4, an unknown name 1.
  ChargeInheritedSearch(classes != nullptr ? static_cast<int64_t>(classes->size()) + 1 : 1);
  if (classes != nullptr)
    for (TengShaderPartClass* c : *classes)
      if (c != this && TengClassIndex::SeenFrom(*c, file)) named.push_back(c);
  return named;
}

TengSearchResults TengShaderPartClass::WalkedClasses(const std::string& name) {
  TengSearchResults results;
  TengSearchWalker walker(&results);
  walker.Owner = this;
  walker.ResultTypes = {&PartClassOf<TengShaderPartClass>()};
  // The same view as SeenFrom gives for the index: scopes stay closed, files are entered, and the
  // way up ends at the file.
  walker.ChildrenDoNotEnter = {&PartClassOf<TengShaderPartScope>()};
  walker.ChildrenForceEnter = {&PartClassOf<TengShaderFile>()};
  walker.ParentsDoNotLeave = {&PartClassOf<TengShaderFile>()};
  walker.SearchFlags = {TengSearchFlag::sfSearchChildren, TengSearchFlag::sfSearchChildrenLazy,
                        TengSearchFlag::sfSearchParents, TengSearchFlag::sfIgnoreOwner};
  walker.Run(this);
  // The name is compared only after the walk, so each class met is charged, whatever its name: ten
  // classes cost 11.
  ChargeInheritedSearch(static_cast<int64_t>(results.size()) + 1);
  TengSearchResults named;
  for (TengShaderPart* p : results)
    if (static_cast<TengShaderPartClass*>(p)->Name == name) named.push_back(p);
  return named;
}

void TengShaderPartClass::ChargeInheritedSearch(int64_t steps) {
  // Classes parsed without a file around them belong to no load.
  if (TengLoadState* load = LoadState()) load->Budget().ChargeInheritedSearch(steps, this);
}

void TengShaderPartClass::UpdateProperties() {
  TengShaderGenerator::UpdateProperties();
  for (TengShaderPartClass* parent : Parents) parent->CopyPropertiesTo(*this);
  TengSearchResults results;
  TengSearchWalker walker(&results);
  walker.SearchFlags = {TengSearchFlag::sfSearchChildren};
  walker.ResultTypes = {&PartClassOf<TengShaderPartProperty>()};
  walker.ChildrenDoNotEnter = {&PartClassOf<TengShaderPartClass>()};
  walker.Run(this);
  // The class's own properties follow the inherited ones, added from the last found to the first.
  for (auto it = results.rbegin(); it != results.rend(); ++it)
    AddProperty(static_cast<TengShaderPartProperty*>(*it), true);
}

void TengShaderPartClass::GenerateCodeIntern(TengShaderGeneratorArgs& args) {
  // When another part is the generator, the class leaves only its token pair in the output; its
  // code is not written from here.
  if (args.Generator() != this) {
    args.AddToken(GetTokenName()).AddToken("$END");
    return;
  }
  std::set<const TengShaderPartClass*> done{this};
  GenerateWithParents(args, done);
}

void TengShaderPartClass::GenerateWithParents(TengShaderGeneratorArgs& args,
                                              std::set<const TengShaderPartClass*>& done) {
  // Parents are written depth first, and done is shared by the whole recursion. If D extends B and
  // C, which both extend A, the order is A, B, C, D, with A written once.
  for (TengShaderPartClass* parent : Parents)
    if (done.insert(parent).second) parent->GenerateWithParents(args, done);
  args.BeginBlock(kNoIndent);
  const TScopeExit endBlock([&] { args.EndBlock(); });
  // Names the scope's version on purpose: the override above would write just the token pair for a
  // parent, as the generator is the derived class, and would start over for the generator itself.
  TengShaderPartScope::GenerateCodeIntern(args);
}

TengInheritedSearchWalker::TengInheritedSearchWalker(TengShaderPart* owner, TengSearchResults* results)
    : TengSearchWalker(results) {
  ResultTypes = {&PartClassOf<TengShaderPartClass>()};
  SearchFlags = {TengSearchFlag::sfSearchInherited, TengSearchFlag::sfIgnoreOwner};
  Owner = owner;
}

bool TengInheritedSearchWalker::CheckPart(TengShaderPart* part) {
  if (!TengSearchWalker::CheckPart(part)) return false;
  // The base check accepts classes of any name, so the name is compared here, through the
  // interface that class parts share.
  auto* cls = dynamic_cast<IengClassPart*>(part);
  return cls != nullptr && cls->ClassPartName() == Name;
}

}  // namespace tsq
