#include "shaderfile/container_parts.h"

#include "foundation/exceptions.h"
#include "foundation/scope_exit.h"
#include "shaderfile/generator_args.h"
#include "shaderfile/load_state.h"
#include "shaderfile/text_parts.h"

namespace tsq {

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
  if (TengLoadState* load = LoadState()) load->Budget().ChargePart(aParseArgs, this);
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
