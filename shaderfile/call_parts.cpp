/*
 * Parses a call into a name and arguments, and at generation has the named procedure write the
 * call or its body. Unquoted arguments are resolved while parsing, but the procedure is looked up
 * only when code is generated. From then on only the argument texts count, not the parts they were
 * resolved to.
 */
#include "shaderfile/call_parts.h"

#include "foundation/quoted_input.h"
#include "shaderfile/generator_args.h"
#include "shaderfile/proc_parts.h"
#include "shaderfile/search_walker.h"
#include "shaderfile/shader_exceptions.h"

namespace tsq {

std::string TengShaderPartCall::ArgumentsText() const {
  std::string text;
  // A null KeyValuePair marks a quoted argument, which gets its quotes back here.
  for (const TengCallArgument& a : Args) text += a.KeyValuePair != nullptr ? " " + a.Text : " '" + a.Text + "'";
  return text;
}

std::string TengShaderPartCall::GetText() const { return "{" + GetTokenName() + " " + Name + ArgumentsText() + "}"; }

void TengShaderPartCall::AddArgument(const TengTokenParameterList& params, int32_t index) {
  const TengTokenParameter& p = params[static_cast<size_t>(index)];
  if (p.Quoted) {
    Args.push_back({p.Name, nullptr});
    return;
  }
  TengShaderPartKeyValuePair* pair =
      FindKeyValuePair(Parent(), p.Name, {&PartClassOf<TengShaderPartProperty>(), &PartClassOf<TengShaderPartStatic>()},
                       {TengSearchFlag::sfSearchChildren, TengSearchFlag::sfSearchParents}, this);
  Args.push_back({p.Name, pair});
}

std::string TengShaderPartCall::ParseIntern(TengParseArgs& parseArgs, TengTokenParameterList& params) {
  CheckFirstParameter(params, true);
  if (params.Count() < 2) throw EengInvalidParamterCount(GetTokenName(), 2, -1, this);
  Name = params[1].Name;
  if (!IsValidIdentifier(Name))
    throw EengInvalidIdentifier(Name, params[1].Line, params[1].Col, params.Filename, this);
  Args.clear();
  // Parameter 0 is the token and 1 the name, so {$CALL Foo 'a' b} yields two arguments, from
  // indices 2 and 3.
  for (int32_t i = 2; i < params.Count(); ++i) AddArgument(params, i);
  return {};
}

void TengShaderPartCall::GenerateCall(TengShaderGeneratorArgs& args, TengShaderPartProc* proc,
                                      const std::vector<std::string>& texts, TengGenerateFlags generateFlags) {
  // Only inlining is checked for recursion, because a body that inlines itself would be expanded
  // without end.
  bool inlines = proc->IsInline || generateFlags.Contains(TengGenerateFlag::gfGenerateInlineCode);
  if (inlines && args.IsInlining(proc))
    throw EengShaderPart("recursive inline call of " + QuotedInput(proc->Name) + " never ends", this);
  TengProcParamsGuard params(args, &texts, this);
  TengFlagsGuard flags(args, generateFlags);
  proc->GenerateCodeIntern(args);
}

void TengShaderPartCall::GenerateCodeIntern(TengShaderGeneratorArgs& args) {
  using G = TengGenerateFlag;
  args.AddToken(GetTokenName());
  const TengSearchResults& results = args.FindCalledProcs(Name, this);
  auto* proc = static_cast<TengShaderPartProc*>(CheckSearchResult(this, Name, results, kWarnDuplicates | kRaiseNotFound));
  std::vector<std::string> texts;
  for (const TengCallArgument& a : Args) texts.push_back(a.Text);
  // The modes of the surrounding code are removed before call mode is added; the other flags pass
  // on. A call within an inlined body is thus inlined only if its own procedure has IsInline.
  GenerateCall(args, proc, texts,
               args.Flags() - TengGenerateFlags{G::gfGenerateProcedureCode, G::gfGenerateInlineCode} +
                   TengGenerateFlags{G::gfGenerateProcedureCall});
}

}  // namespace tsq
