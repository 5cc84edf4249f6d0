/*
 * Parses procedure blocks and generates them as a definition, a call or an inlined body. Each
 * kind's ParseIntern arranges its parameter list into the token, name and type-name pairs that
 * ParseProc reads, and ParseProc goes on through the body to {$END}. GenerateCodeIntern then picks
 * the output from the flags in the arguments and leaves what differs between the kinds to the
 * virtual GetHeader and GenerateInlineCode.
 */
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
  TInlineGuard(TengShaderGeneratorArgs& args, const TengShaderPartProc* proc) : args_(args), proc_(proc) {
    args_.BeginInline(proc_);
  }
  ~TInlineGuard() { args_.EndInline(proc_); }

private:
  TengShaderGeneratorArgs& args_;
  const TengShaderPartProc* proc_;
};

}  // namespace

std::string TengShaderPartProc::ParseIntern(TengParseArgs& parseArgs, TengTokenParameterList& params) {
  CheckFirstParameter(params);
  return ParseProc(parseArgs, params);
}

std::string TengShaderPartProc::ParseProc(TengParseArgs& parseArgs, TengTokenParameterList& params) {
  if (params.Count() < 2) throw EengInvalidParamterCount(GetTokenName(), 2, -1, this);
  Name = params[1].Name;
  IsInline = false;
  Params.clear();
  bool expectType = true;
  std::string type;
  for (int32_t i = 2; i < params.Count(); ++i) {
    const TengTokenParameter& p = params[static_cast<size_t>(i)];
    if (expectType) {
      // $INLINE may stand wherever a type may, also between two pairs; expectType stays true, so
      // the pairing of the rest is not shifted.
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
                                params.Filename, this);
    Params.push_back({type, p.Name});
    expectType = true;
  }
  // A type is still waiting for its name here: 'float' 'x' 'vec3' ends with expectType false and
  // is refused.
  if (!expectType)
    throw EengInvalidParamterCount(kPlainMessage, "invalid parameter count in " + GetTokenName() +
                                                      "(expected multiple of 2)", this);
  std::string token = TengShaderPartScope::ParseIntern(parseArgs, params);
  // The scope returns the token that stopped the body. CheckEndToken accepts only {$END}, consumes
  // it and returns an empty string, which tells the caller that nothing is left to handle.
  return CheckEndToken(token, parseArgs, this);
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

std::string TengShaderPartProc::GetHeader(TengShaderGeneratorArgs& args) const {
  return "void " + QualifiedName() + "(" + ParameterList() + ")";
}

void TengShaderPartProc::GenerateCodeIntern(TengShaderGeneratorArgs& args) {
  const TengGenerateFlags f = args.Flags();
  const bool code = f.Contains(TengGenerateFlag::gfGenerateProcedureCode);
  const bool call = f.Contains(TengGenerateFlag::gfGenerateProcedureCall);
  // Inlining is tested first, so it takes the place of both the definition and the call. With
  // neither the code nor the call flag the procedure generates nothing.
  if ((code || call) && (f.Contains(TengGenerateFlag::gfGenerateInlineCode) || IsInline)) {
    // TInlineGuard holds the mark while the body is generated, so a body that leads back to this
    // procedure, directly or through another inlined one, throws here instead of recursing without
    // end.
    if (args.IsInlining(this))
      throw EengShaderPart("recursive inline call of " + QuotedInput(Name) + " never ends", this);
    {
      TInlineGuard guard(args, this);
      GenerateInlineCode(args);
    }
    // An inlined $PROC stands for a whole statement, so the command end after the call is dropped;
    // a $FUNC leaves a command that still needs its end.
    if (dynamic_cast<TengShaderPartFunc*>(this) == nullptr) args.IgnoreNextCommandEnd();
  } else if (code) {
    args.AddLineBreak().AddText(GetHeader(args)).AddLineBreak().AddCommandEnd("{").AddLineBreak().BeginBlock(4);
    {
      // Ends the block opened above even when the body throws, and does so before the closing
      // brace is added, which keeps that brace outside the block.
      const TScopeExit endBlock([&] { args.EndBlock(); });
      TengShaderPartScope::GenerateCodeIntern(args);
    }
    args.AddCommandEnd("}").AddLineBreak();
  } else if (call) {
    std::string arguments;
    for (const std::string& a : args.ProcParams()) arguments += (arguments.empty() ? "" : ", ") + a;
    args.AddText(QualifiedName() + "(" + arguments + ")");
    // Only a real call registers the procedure; inlined code leaves no call that would need a
    // definition.
    args.AddProcedure(this);
  }
}

void TengShaderPartProc::GenerateInlineCode(TengShaderGeneratorArgs& args) {
  TengCodeGuard item(args, {TengPopCodeFlag::pcfAppend});
  // The body is generated with its parameter names as written, and ReplaceIdents swaps them for
  // the arguments afterwards, while the guard is still open.
  TengShaderPartScope::GenerateCodeIntern(args);
  static const TengRegExpr kNeedsParentheses("[^A-z0-9_]+");
  std::vector<std::string> oldNames, newNames;
  for (const TengShaderPartProcParam& p : Params) oldNames.push_back(p.Name);
  // Names and arguments pair up by position. An argument like a+b gets parentheses, so that p*2 in
  // the body becomes (a+b)*2 and not a+b*2.
  for (const std::string& a : args.ProcParams())
    newNames.push_back(kNeedsParentheses.Matches(a) ? "(" + a + ")" : a);
  args.ReplaceIdents(oldNames, newNames);
}

std::string TengShaderPartMain::ParseIntern(TengParseArgs& parseArgs, TengTokenParameterList& params) {
  CheckFirstParameter(params);
  if (params.Count() != 1) throw EengInvalidParamterCount(GetTokenName(), 1, this);
  // ParseProc takes the name from the second parameter, so one is supplied, placed just behind the
  // token: a part at column 4 gives column 9.
  params.push_back({"main", false, Line(), Col() + static_cast<int32_t>(kTokenName.size())});
  return ParseProc(parseArgs, params);
}

std::string TengShaderPartMain::GetHeader(TengShaderGeneratorArgs& args) const {
  IengClassPart* cls = EnclosingClass(this);
  // Inside a class named Light the header is "void Light_main(void)", unless the flags ask for the
  // real entry point.
  if (cls == nullptr || args.Flags().Contains(TengGenerateFlag::gfGenerateProcedureMain)) return "void main(void)";
  return "void " + cls->ClassPartName() + "_main(void)";
}

std::string TengShaderPartFunc::ParseIntern(TengParseArgs& parseArgs, TengTokenParameterList& params) {
  CheckFirstParameter(params);
  if (params.Count() < 3) throw EengInvalidParamterCount(GetTokenName(), 3, this);
  ReturnType = params[1].Name;
  // Without the return type the list has the layout ParseProc expects: $FUNC 'float' 'f' 'vec2'
  // 'p' becomes $FUNC 'f' 'vec2' 'p'.
  params.erase(params.begin() + 1);
  return ParseProc(parseArgs, params);
}

std::string TengShaderPartFunc::GetTokenText() const {
  return "{" + GetTokenName() + " '" + ReturnType + "' '" + Name + "'" + QuotedParameters() + "}";
}

std::string TengShaderPartFunc::GetHeader(TengShaderGeneratorArgs& args) const {
  return ReturnType + " " + QualifiedName() + "(" + ParameterList() + ")";
}

void TengShaderPartFunc::GenerateInlineCode(TengShaderGeneratorArgs& args) {
  // The unfinished command around the call is taken out before the guard and the body begin, so
  // that the body's statements do not land in the middle of it.
  TCodeStackItem command;
  int32_t indent = args.ExtractCurrentCommand(&command);
  TengCodeGuard item(args, {TengPopCodeFlag::pcfAppend});
  args.BeginBlock(kNoIndent);
  {
    const TScopeExit endBlock([&] { args.EndBlock(); });
    TengShaderPartProc::GenerateInlineCode(args);
  }
  args.AddText(std::string(static_cast<size_t>(indent), ' '));
  // Hands the extracted command back to be combined with the body's returns; this has to follow
  // the inner block's end and the parameter replacement.
  args.ReplaceReturns(command, ReturnType, Name);
}

TengProcSearchWalker::TengProcSearchWalker(TengSearchResults* results) : TengSearchWalker(results) {
  ResultTypes = {&PartClassOf<TengShaderPartProc>()};
}

bool TengProcSearchWalker::CheckPart(TengShaderPart* part) {
  if (!TengSearchWalker::CheckPart(part)) return false;
  // The cast gives null for a part that is no procedure, so Name is compared only on a real one.
  auto* proc = dynamic_cast<TengShaderPartProc*>(part);
  return proc != nullptr && proc->Name == Name;
}

}  // namespace tsq
