/*
 * Builds a part tree from the text and walks it again to produce code. ParseIntern reads a stretch
 * of text, then gives the token that ended it to HandleToken, which makes and parses a child; an
 * empty result means go on, any other ends the loop and goes up to the caller. GenerateChildren
 * later runs the children in order between two marks.
 */
#include "shaderfile/container_parts.h"

#include "foundation/exceptions.h"
#include "foundation/scope_exit.h"
#include "shaderfile/generator_args.h"
#include "shaderfile/load_state.h"
#include "shaderfile/text_parts.h"

namespace tsq {

// In a destructor the virtual call runs this class's Clear, even where a derived class overrides
// it.
TengShaderPartCntr::~TengShaderPartCntr() { Clear(); }

TengShaderPart* TengShaderPartCntr::GetChild(int32_t index) const {
  if (index < 0 || index >= GetCount()) throw EOutOfRange(index, 0, GetCount() - 1);
  return children_[static_cast<size_t>(index)].get();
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

TengShaderCodePart* TengShaderPartCntr::AddChild(TengShaderCodePartPtr child, bool prepend) {
  TengShaderCodePart* part = child.get();
  if (prepend)
    children_.insert(children_.begin(), std::move(child));
  else
    children_.push_back(std::move(child));
  return part;
}

std::string TengShaderPartCntr::ParseIntern(TengParseArgs& parseArgs, TengTokenParameterList& params) {
  std::string result;
  Clear();
  while (!parseArgs.IsEOF() && result.empty()) {
    auto text = std::make_unique<TengShaderPartText>(this);
    std::string reason = text->Parse(parseArgs);
    // Where no text stands before a token, no text child is made or charged.
    if (!text->Text.empty()) {
      ChargePart(parseArgs);
      AddChild(std::move(text));
    }
    if (!reason.empty()) result = HandleToken(reason, parseArgs);
  }
  return result;
}

std::string TengShaderPartCntr::HandleToken(const std::string& token, TengParseArgs& parseArgs) {
  for (const TengShaderPartClassRef* partClass : KeywordTable()) {
    if (!partClass->CheckToken(token)) continue;
    partClass->Validate(parseArgs, this);
    ChargePart(parseArgs);
    // The child joins the tree before it parses, so GetChild already returns it meanwhile and it
    // keeps its owner if Parse raises.
    TengShaderCodePart* part = AddChild(partClass->Create(this));
    return part->Parse(parseArgs);
  }
  return token;
}

void TengShaderPartCntr::ChargePart(const TengParseArgs& parseArgs) {
  // Parts parsed without a file around them belong to no load.
  if (TengLoadState* load = LoadState()) load->Budget().ChargePart(parseArgs, this);
}

void TengShaderPartCntr::GenerateChildren(TengShaderGeneratorArgs& args) {
  std::string token = GetTokenName();
  args.AddToken(token.empty() ? std::string(ClassName()) : token);
  const TScopeExit endToken([&] { args.AddToken("$END"); });
  // The size is read afresh each turn, so a child appended meanwhile runs too; iterators would not
  // survive that.
  for (size_t i = 0; i < children_.size(); ++i) children_[i]->GenerateCodeIntern(args);
}

void TengShaderPartCntr::GenerateCodeIntern(TengShaderGeneratorArgs& args) { GenerateChildren(args); }

void TengShaderPartScope::GenerateCodeIntern(TengShaderGeneratorArgs& args) {
  args.BeginBlock(kNoIndent);
  const TScopeExit endBlock([&] { args.EndBlock(); });
  TengShaderPartCntr::GenerateCodeIntern(args);
}

}  // namespace tsq
