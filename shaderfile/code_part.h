#pragma once
// Generated code is collected as small pieces (text, line breaks, command ends, block marks, token
// marks and two hints) and laid out into lines once a run ends: lines that held only tokens
// vanish, blank runs shrink to one, and every block is re-indented so that its least indented line
// stands at the block's indentation.
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "shaderfile/meta_data.h"
#include "shaderfile/shader_constants.h"

namespace tsq {

enum class TCodePartType : int32_t {
  cptText,
  cptLineBreak,
  cptCommandEnd,
  cptBeginBlock,
  cptEndBlock,
  cptJoinNextLine,
  cptIgnoreCommandEnd,
  cptToken,
};

class TCodePart {
public:
  TCodePart(TCodePartType kind, std::string text, int32_t indent = kNoIndent)
      : Text(std::move(text)), Indent(indent), Kind(kind) {}
  // What the piece contributes to the output: a line feed for a line break, nothing for marks.
  std::string GetText() const;

  std::string Text;
  int32_t Indent;
  TCodePartType Kind;
};

using TCodePartPtr = std::unique_ptr<TCodePart>;

class TCodeStackItem {
public:
  bool IsEmpty() const { return Items.empty(); }
  int32_t Count() const { return static_cast<int32_t>(Items.size()); }
  // EOutOfRange for an index outside 0 to Count - 1.
  TCodePart& Item(int32_t index) const;
  // Moves every piece of item, in order, to position index (clamped) of this item.
  void Merge(TCodeStackItem& item, int32_t index);
  // Lays the pieces out and appends the lines to code; the pieces stay.
  void GenerateCode(TengShaderCode& code) const;

  std::vector<TCodePartPtr> Items;
};

// The lines of a layout, each with its depth; never without a line.
class TCodeBlock {
public:
  TCodeBlock() { Clear(); }
  void Clear() {
    lines_.clear();
    lines_.emplace_back(std::string(), 0);
  }
  int32_t Count() const { return static_cast<int32_t>(lines_.size()); }
  std::string& Last() { return lines_.back().first; }
  std::string& Line(int32_t index) { return lines_[static_cast<size_t>(index)].first; }
  int32_t& Depth(int32_t index) { return lines_[static_cast<size_t>(index)].second; }
  void AddLine(std::string text, int32_t depth) { lines_.emplace_back(std::move(text), depth); }

private:
  std::vector<std::pair<std::string, int32_t>> lines_;
};

// A text holding nothing but characters up to the space.
bool IsBlankText(const std::string& text);

}  // namespace tsq
