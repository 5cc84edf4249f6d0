#include "shaderfile/proc_parts.h"

#include "foundation/quoted_input.h"
#include "foundation/scope_exit.h"
#include "shaderfile/generator_args.h"
#include "shaderfile/reg_expr.h"
#include "shaderfile/search_walker.h"
#include "shaderfile/shader_exceptions.h"

namespace tsq {

namespace {

constexpr const char* kInline = "$INLINE";

// Keeps the procedure marked as being inlined while its body is copied into a caller.
class TInlineGuard {
public:
  TInlineGuard(TengShaderGeneratorArgs& aArgs, const TengShaderPartProc* aProc) : args_(aArgs), proc_(aProc) {
    args_.BeginInline(proc_);
  }
  ~TInlineGuard() { args_.EndInline(proc_); }

private:
  TengShaderGeneratorArgs& args_;
  const TengShaderPartProc* proc_;
};

}  // namespace

std::string TengShaderPartProc::ParseIntern(TengParseArgs& aParseArgs, TengTokenParameterList& aParams) {
  CheckFirstParameter(aParams);
  return ParseProc(aParseArgs, aParams);
}

std::string TengShaderPartProc::ParseProc(TengParseArgs& aParseArgs, TengTokenParameterList& aParams) {
  if (aParams.Count() < 2) throw EengInvalidParamterCount(GetTokenName(), 2, -1, this);
  Name = aParams[1].Name;
  IsInline = false;
  Params.clear();
  bool expectType = true;
  std::string type;
  for (int32_t i = 2; i < aParams.Count(); ++i) {
    const TengTokenParameter& p = aParams[static_cast<size_t>(i)];
    if (expectType) {
      if (p.Name == kInline) {
        IsInline = true;
        continue;
      }
      type = p.Name;
      expectType = false;
      continue;
    }
    if (p.Name == kInline)
      throw EengInvalidParamter(kPlainMessage, "expected parameter name (found $INLINE)", p.Line, p.Col,
                                aParams.Filename, this);
    Params.push_back({type, p.Name});
    expectType = true;
  }
  if (!expectType)
    throw EengInvalidParamterCount(kPlainMessage, "invalid parameter count in " + GetTokenName() +
                                                      "(expected multiple of 2)", this);
  std::string token = TengShaderPartScope::ParseIntern(aParseArgs, aParams);
  return CheckEndToken(token, aParseArgs, this);
}

std::string TengShaderPartProc::QuotedParameters() const {
  std::string text = IsInline ? std::string(" ") + kInline : std::string();
  for (const TengShaderPartProcParam& p : Params) text += " '" + p.Type + "' '" + p.Name + "'";
  return text;
}

std::string TengShaderPartProc::GetTokenText() const {
  return "{" + GetTokenName() + " '" + Name + "'" + QuotedParameters() + "}";
}

std::string TengShaderPartProc::ParameterList() const {
  if (Params.empty()) return "void";
  std::string list;
  for (const TengShaderPartProcParam& p : Params) list += (list.empty() ? "" : ", ") + p.Type + " " + p.Name;
  return list;
}

std::string TengShaderPartProc::QualifiedName() const {
  IengClassPart* cls = EnclosingClass(this);
  return cls != nullptr ? cls->ClassPartName() + "_" + Name : Name;
}

std::string TengShaderPartProc::GetHeader(TengShaderGeneratorArgs& aArgs) const {
  return "void " + QualifiedName() + "(" + ParameterList() + ")";
}

void TengShaderPartProc::GenerateCodeIntern(TengShaderGeneratorArgs& aArgs) {
  const TengGenerateFlags f = aArgs.Flags();
  const bool code = f.Contains(TengGenerateFlag::gfGenerateProcedureCode);
  const bool call = f.Contains(TengGenerateFlag::gfGenerateProcedureCall);
  if ((code || call) && (f.Contains(TengGenerateFlag::gfGenerateInlineCode) || IsInline)) {
    if (aArgs.IsInlining(this))
      throw EengShaderPart("recursive inline call of " + QuotedInput(Name) + " never ends", this);
    {
      TInlineGuard guard(aArgs, this);
      GenerateInlineCode(aArgs);
    }
    if (dynamic_cast<TengShaderPartFunc*>(this) == nullptr) aArgs.IgnoreNextCommandEnd();
  } else if (code) {
    aArgs.AddLineBreak().AddText(GetHeader(aArgs)).AddLineBreak().AddCommandEnd("{").AddLineBreak().BeginBlock(4);
    {
      const TScopeExit endBlock([&] { aArgs.EndBlock(); });
      TengShaderPartScope::GenerateCodeIntern(aArgs);
    }
    aArgs.AddCommandEnd("}").AddLineBreak();
  } else if (call) {
    std::string arguments;
    for (const std::string& a : aArgs.ProcParams()) arguments += (arguments.empty() ? "" : ", ") + a;
    aArgs.AddText(QualifiedName() + "(" + arguments + ")");
    aArgs.AddProcedure(this);
  }
}

void TengShaderPartProc::GenerateInlineCode(TengShaderGeneratorArgs& aArgs) {
  TengCodeGuard item(aArgs, {TengPopCodeFlag::pcfAppend});
  TengShaderPartScope::GenerateCodeIntern(aArgs);
  static const TengRegExpr kNeedsParentheses("[^A-z0-9_]+");
  std::vector<std::string> oldNames, newNames;
  for (const TengShaderPartProcParam& p : Params) oldNames.push_back(p.Name);
  for (const std::string& a : aArgs.ProcParams())
    newNames.push_back(kNeedsParentheses.Matches(a) ? "(" + a + ")" : a);
  aArgs.ReplaceIdents(oldNames, newNames);
}

std::string TengShaderPartMain::ParseIntern(TengParseArgs& aParseArgs, TengTokenParameterList& aParams) {
  CheckFirstParameter(aParams);
  if (aParams.Count() != 1) throw EengInvalidParamterCount(GetTokenName(), 1, this);
  aParams.push_back({"main", false, Line(), Col() + static_cast<int32_t>(kTokenName.size())});
  return ParseProc(aParseArgs, aParams);
}

std::string TengShaderPartMain::GetHeader(TengShaderGeneratorArgs& aArgs) const {
  IengClassPart* cls = EnclosingClass(this);
  if (cls == nullptr || aArgs.Flags().Contains(TengGenerateFlag::gfGenerateProcedureMain)) return "void main(void)";
  return "void " + cls->ClassPartName() + "_main(void)";
}

std::string TengShaderPartFunc::ParseIntern(TengParseArgs& aParseArgs, TengTokenParameterList& aParams) {
  CheckFirstParameter(aParams);
  if (aParams.Count() < 3) throw EengInvalidParamterCount(GetTokenName(), 3, this);
  ReturnType = aParams[1].Name;
  aParams.erase(aParams.begin() + 1);
  return ParseProc(aParseArgs, aParams);
}

std::string TengShaderPartFunc::GetTokenText() const {
  return "{" + GetTokenName() + " '" + ReturnType + "' '" + Name + "'" + QuotedParameters() + "}";
}

std::string TengShaderPartFunc::GetHeader(TengShaderGeneratorArgs& aArgs) const {
  return ReturnType + " " + QualifiedName() + "(" + ParameterList() + ")";
}

void TengShaderPartFunc::GenerateInlineCode(TengShaderGeneratorArgs& aArgs) {
  TCodeStackItem command;
  int32_t indent = aArgs.ExtractCurrentCommand(&command);
  TengCodeGuard item(aArgs, {TengPopCodeFlag::pcfAppend});
  aArgs.BeginBlock(kNoIndent);
  {
    const TScopeExit endBlock([&] { aArgs.EndBlock(); });
    TengShaderPartProc::GenerateInlineCode(aArgs);
  }
  aArgs.AddText(std::string(static_cast<size_t>(indent), ' '));
  aArgs.ReplaceReturns(command, ReturnType, Name);
}

TengProcSearchWalker::TengProcSearchWalker(TengSearchResults* aResults) : TengSearchWalker(aResults) {
  ResultTypes = {&PartClassOf<TengShaderPartProc>()};
}

bool TengProcSearchWalker::CheckPart(TengShaderPart* aPart) {
  if (!TengSearchWalker::CheckPart(aPart)) return false;
  auto* proc = dynamic_cast<TengShaderPartProc*>(aPart);
  return proc != nullptr && proc->Name == Name;
}

}  // namespace tsq
