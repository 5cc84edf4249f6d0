#include "shaderfile/call_parts.h"

#include "foundation/quoted_input.h"
#include "shaderfile/generator_args.h"
#include "shaderfile/proc_parts.h"
#include "shaderfile/search_walker.h"
#include "shaderfile/shader_exceptions.h"

namespace tsq {

std::string TengShaderPartCall::ArgumentsText() const {
  std::string text;
  for (const TengCallArgument& a : Args) text += a.KeyValuePair != nullptr ? " " + a.Text : " '" + a.Text + "'";
  return text;
}

std::string TengShaderPartCall::GetText() const { return "{" + GetTokenName() + " " + Name + ArgumentsText() + "}"; }

void TengShaderPartCall::AddArgument(const TengTokenParameterList& aParams, int32_t aIndex) {
  const TengTokenParameter& p = aParams[static_cast<size_t>(aIndex)];
  if (p.Quoted) {
    Args.push_back({p.Name, nullptr});
    return;
  }
  TengShaderPartKeyValuePair* pair =
      FindKeyValuePair(Parent(), p.Name, {&PartClassOf<TengShaderPartProperty>(), &PartClassOf<TengShaderPartStatic>()},
                       {TengSearchFlag::sfSearchChildren, TengSearchFlag::sfSearchParents}, this);
  Args.push_back({p.Name, pair});
}

std::string TengShaderPartCall::ParseIntern(TengParseArgs& aParseArgs, TengTokenParameterList& aParams) {
  CheckFirstParameter(aParams, true);
  if (aParams.Count() < 2) throw EengInvalidParamterCount(GetTokenName(), 2, -1, this);
  Name = aParams[1].Name;
  if (!IsValidIdentifier(Name))
    throw EengInvalidIdentifier(Name, aParams[1].Line, aParams[1].Col, aParams.Filename, this);
  Args.clear();
  for (int32_t i = 2; i < aParams.Count(); ++i) AddArgument(aParams, i);
  return {};
}

void TengShaderPartCall::GenerateCall(TengShaderGeneratorArgs& aArgs, TengShaderPartProc* aProc,
                                      const std::vector<std::string>& aTexts, TengGenerateFlags aFlags) {
  bool inlines = aProc->IsInline || aFlags.Contains(TengGenerateFlag::gfGenerateInlineCode);
  if (inlines && aArgs.IsInlining(aProc))
    throw EengShaderPart("recursive inline call of " + QuotedInput(aProc->Name) + " never ends", this);
  TengProcParamsGuard params(aArgs, &aTexts, this);
  TengFlagsGuard flags(aArgs, aFlags);
  aProc->GenerateCodeIntern(aArgs);
}

void TengShaderPartCall::GenerateCodeIntern(TengShaderGeneratorArgs& aArgs) {
  using G = TengGenerateFlag;
  aArgs.AddToken(GetTokenName());
  const TengSearchResults& results = aArgs.FindCalledProcs(Name, this);
  auto* proc = static_cast<TengShaderPartProc*>(CheckSearchResult(this, Name, results, kWarnDuplicates | kRaiseNotFound));
  std::vector<std::string> texts;
  for (const TengCallArgument& a : Args) texts.push_back(a.Text);
  GenerateCall(aArgs, proc, texts,
               aArgs.Flags() - TengGenerateFlags{G::gfGenerateProcedureCode, G::gfGenerateInlineCode} +
                   TengGenerateFlags{G::gfGenerateProcedureCall});
}

}  // namespace tsq
