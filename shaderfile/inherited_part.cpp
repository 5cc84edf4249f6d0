/*
 * Resolves a call to a parent class's procedure in two stages. Parsing sorts the parameters into
 * parent class, procedure name, arguments and inline mark, and binds the class at once. The
 * procedure is looked up only at generation, since the conditions evaluated then can decide which
 * one is found; GenerateCall then receives it with the argument texts.
 */
#include "shaderfile/inherited_part.h"

#include "shaderfile/class_part.h"
#include "shaderfile/generator_args.h"
#include "shaderfile/load_state.h"
#include "shaderfile/proc_parts.h"
#include "shaderfile/search_walker.h"
#include "shaderfile/shader_exceptions.h"

namespace tsq {

namespace {

constexpr const char* kInline = "$INLINE";

}  // namespace

void TengShaderPartInherited::Validate(TengParseArgs& parseArgs, TengShaderPart* parent) {
  // Both ancestors are required: the class supplies the parents to search, the procedure the
  // default name.
  if (!parent->HasParent(PartClassOf<TengShaderPartProc>(), true) ||
      !parent->HasParent(PartClassOf<TengShaderPartClass>(), true))
    throw EengShaderPart(std::string(kTokenName) + " is not allowed outside of $PROC, $FUNC, $MAIN or $CLASS", nullptr);
}

std::string TengShaderPartInherited::GetText() const {
  std::string text = "{" + GetTokenName();
  if (ParentClass != nullptr) text += " " + ParentClass->Name;
  if (!Name.empty()) text += " " + Name;
  text += ArgumentsText();
  if (IsInline) text += std::string(" ") + kInline;
  return text + "}";
}

TengShaderPartClass* TengShaderPartInherited::FindParentClass(TengShaderPartClass& owner, const std::string& name) {
  TengLoadState* load = LoadState();
  // Most names here are procedure names, which no class bears: asked in every class of a deep
  // chain, the walk through all ancestors cost the square of the chain.
  if (load != nullptr) {
    load->Budget().ChargeInheritedSearch(1, this);
    if (!load->ClassIndex().HasName(name)) return nullptr;
  }
  TengSearchResults results;
  TengInheritedSearchWalker walker(&owner, &results);
  walker.Name = name;
  walker.Run(&owner);
  if (load != nullptr) load->Budget().ChargeInheritedSearch(walker.Steps, this);
  // Without kRaiseNotFound an unknown name gives null, and ParseIntern goes on to take it as the
  // procedure name.
  return static_cast<TengShaderPartClass*>(CheckSearchResult(this, name, results, kWarnDuplicates));
}

std::string TengShaderPartInherited::ParseIntern(TengParseArgs& parseArgs, TengTokenParameterList& params) {
  CheckFirstParameter(params);
  Name.clear();
  IsInline = false;
  ParentClass = nullptr;
  Args.clear();
  // An unquoted name is tried as a class, then as the procedure name, then becomes an argument:
  // "Base Draw x" gives class Base, name Draw and argument x. If Draw is no class, "Draw Base"
  // makes Base an argument. A quoted parameter closes both slots.
  bool expectClass = true, expectName = true;
  auto* owner = TryGetParent<TengShaderPartClass>();
  for (int32_t i = 1; i < params.Count(); ++i) {
    const TengTokenParameter& p = params[static_cast<size_t>(i)];
    if (p.Quoted) {
      AddArgument(params, i);
      expectClass = expectName = false;
      continue;
    }
    if (p.Name == kInline) {
      IsInline = true;
      continue;
    }
    if (expectClass && owner != nullptr) {
      if (TengShaderPartClass* found = FindParentClass(*owner, p.Name)) {
        ParentClass = found;
        expectClass = false;
        continue;
      }
    }
    if (expectName) {
      Name = p.Name;
      expectClass = expectName = false;
      continue;
    }
    AddArgument(params, i);
  }
  return {};
}

void TengShaderPartInherited::GenerateCodeIntern(TengShaderGeneratorArgs& args) {
  using G = TengGenerateFlag;
  args.AddToken(GetTokenName());
  // A local copy takes the default, so Name stays empty and GetText still writes the token without
  // a name.
  std::string name = Name;
  if (name.empty())
    if (auto* enclosing = TryGetParent<TengShaderPartProc>()) name = enclosing->Name;

  TengSearchResults results;
  TengProcSearchWalker walker(&results);
  walker.Name = name;
  walker.SearchFlags = {TengSearchFlag::sfSearchChildren, TengSearchFlag::sfEvaluateIf, TengSearchFlag::sfSearchInherited};
  walker.ChildrenDoNotEnter = {&PartClassOf<TengShaderPartClass>()};
  walker.ParentsDoNotLeave = {&PartClassOf<TengShaderPartClass>()};
  if (ParentClass != nullptr) {
    walker.Run(ParentClass);
  } else if (auto* owner = TryGetParent<TengShaderPartClass>()) {
    // All parents are walked into one result list before it is checked, so a procedure missing
    // from one parent is no error while another has it.
    for (TengShaderPartClass* parent : owner->Parents) walker.Run(parent);
  }
  args.ChargeSearch(walker.Steps, this);
  auto* proc = static_cast<TengShaderPartProc*>(CheckSearchResult(this, name, results, kWarnDuplicates | kRaiseNotFound));

  std::vector<std::string> texts;
  // With no arguments given, the found procedure's own parameter names are passed: parameters a
  // and b give the texts a and b. Otherwise the counts must match exactly.
  if (Args.empty()) {
    for (const TengShaderPartProcParam& p : proc->Params) texts.push_back(p.Name);
  } else {
    if (Args.size() != proc->Params.size())
      throw EengInvalidParamterCount(
          kPlainMessage, name + " expexts " + std::to_string(proc->Params.size()) + " parameters", this);
    // A named property or static passes its current value.
    for (const TengCallArgument& a : Args)
      texts.push_back(a.KeyValuePair != nullptr ? a.KeyValuePair->Value.AsString() : a.Text);
  }
  // Whatever the caller's flags held, only the procedure call flag is set again below, not the
  // procedure code flag.
  TengGenerateFlags flags = args.Flags() - TengGenerateFlags{G::gfGenerateProcedureCode, G::gfGenerateProcedureCall};
  if (IsInline) flags = flags - TengGenerateFlags{G::gfGenerateInlineCode} + TengGenerateFlags{G::gfGenerateInlineCode};
  GenerateCall(args, proc, texts, flags + TengGenerateFlags{G::gfGenerateProcedureCall});
}

}  // namespace tsq
