#include "shaderfile/shader_code_part.h"

#include "foundation/exceptions.h"
#include "foundation/scope_exit.h"
#include "shaderfile/generator_args.h"
#include "shaderfile/shader_exceptions.h"
#include "shaderfile/shader_file.h"
#include "shaderfile/text_parts.h"

namespace tsq {

namespace {

// Counts the nesting of Parse calls on one cursor.
class TNestingGuard {
public:
  TNestingGuard(TengParseArgs& aArgs, const TengShaderPart* aPart) : args_(aArgs) {
    if (++args_.Depth > TengShaderCodePart::kMaxNesting) {
      --args_.Depth;
      throw EengShaderPart(Format("parts nested too deeply (more than %d levels)", TengShaderCodePart::kMaxNesting),
                           args_.Line(), args_.Col(), args_.Filename(), aPart);
    }
  }
  ~TNestingGuard() { --args_.Depth; }

private:
  TengParseArgs& args_;
};

}  // namespace

std::string TengShaderCodePart::Parse(TengParseArgs& aParseArgs) {
  TengTokenParameterList params(GetFilename());
  SetPosition(aParseArgs.Line(), aParseArgs.Col());
  TNestingGuard nesting(aParseArgs, this);
  if (ReadsToken()) aParseArgs.ExtractToken(this, params);
  return ParseIntern(aParseArgs, params);
}

void TengShaderCodePart::GenerateCodeIntern(TengShaderGeneratorArgs& aArgs) {
  std::string token = GetTokenName();
  if (!token.empty()) aArgs.AddToken(token);
}

void TengShaderCodePart::CheckFirstParameter(const TengTokenParameterList& aParams, bool aAtPart) const {
  const std::string token = GetTokenName();
  if (!aParams.empty() && aParams[0].Name == token) return;
  std::string first = aParams.empty() ? std::string() : aParams[0].Name;
  if (aAtPart || aParams.empty()) throw EengInvalidToken(ClassName(), first, this);
  throw EengInvalidToken(ClassName(), first, aParams[0].Line, aParams[0].Col, aParams.Filename, this);
}

TengShaderPartCntr::~TengShaderPartCntr() { Clear(); }

TengShaderPart* TengShaderPartCntr::GetChild(int32_t aIndex) const {
  if (aIndex < 0 || aIndex >= GetCount()) throw EOutOfRange(aIndex, 0, GetCount() - 1);
  return children_[static_cast<size_t>(aIndex)].get();
}

std::string TengShaderPartCntr::ChildrenText() const {
  std::string text;
  for (const auto& child : children_) text += child->GetText();
  return text;
}

std::string TengShaderPartCntr::GetText() const { return ChildrenText(); }

void TengShaderPartCntr::Clear() {
  while (!children_.empty()) children_.pop_back();
}

TengShaderCodePart* TengShaderPartCntr::AddChild(TengShaderCodePartPtr aPart, bool aPrepend) {
  TengShaderCodePart* part = aPart.get();
  if (aPrepend)
    children_.insert(children_.begin(), std::move(aPart));
  else
    children_.push_back(std::move(aPart));
  return part;
}

std::string TengShaderPartCntr::ParseIntern(TengParseArgs& aParseArgs, TengTokenParameterList& aParams) {
  std::string result;
  Clear();
  while (!aParseArgs.IsEOF() && result.empty()) {
    auto text = std::make_unique<TengShaderPartText>(this);
    std::string reason = text->Parse(aParseArgs);
    if (!text->Text.empty()) {
      ChargePart(aParseArgs);
      AddChild(std::move(text));
    }
    if (!reason.empty()) result = HandleToken(reason, aParseArgs);
  }
  return result;
}

std::string TengShaderPartCntr::HandleToken(const std::string& aToken, TengParseArgs& aParseArgs) {
  for (const TengShaderPartClassRef* partClass : KeywordTable()) {
    if (!partClass->CheckToken(aToken)) continue;
    partClass->Validate(aParseArgs, this);
    ChargePart(aParseArgs);
    TengShaderCodePart* part = AddChild(partClass->Create(this));
    return part->Parse(aParseArgs);
  }
  return aToken;
}

void TengShaderPartCntr::ChargePart(const TengParseArgs& aParseArgs) {
  // Parts parsed without a file around them belong to no load.
  TengShaderFile* file = ShaderFile();
  if (file == nullptr) file = dynamic_cast<TengShaderFile*>(this);
  if (file == nullptr) file = TryGetParent<TengShaderFile>();
  if (file != nullptr) file->Budget().ChargePart(aParseArgs, this);
}

void TengShaderPartCntr::GenerateChildren(TengShaderGeneratorArgs& aArgs) {
  std::string token = GetTokenName();
  aArgs.AddToken(token.empty() ? std::string(ClassName()) : token);
  const TScopeExit endToken([&] { aArgs.AddToken("$END"); });
  for (size_t i = 0; i < children_.size(); ++i) children_[i]->GenerateCodeIntern(aArgs);
}

void TengShaderPartCntr::GenerateCodeIntern(TengShaderGeneratorArgs& aArgs) { GenerateChildren(aArgs); }

void TengShaderPartScope::GenerateCodeIntern(TengShaderGeneratorArgs& aArgs) {
  aArgs.BeginBlock(kNoIndent);
  const TScopeExit endBlock([&] { aArgs.EndBlock(); });
  TengShaderPartCntr::GenerateCodeIntern(aArgs);
}

}  // namespace tsq
