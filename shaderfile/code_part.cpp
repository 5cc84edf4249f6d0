#include "shaderfile/code_part.h"

#include <algorithm>
#include <iterator>

#include "foundation/exceptions.h"

namespace tsq {

namespace {

bool IsLow(char c) { return static_cast<unsigned char>(c) <= ' '; }

int64_t LeadingBlanks(const std::string& aText) {
  int64_t n = 0;
  while (n < static_cast<int64_t>(aText.size()) && (aText[n] == ' ' || aText[n] == '\t')) ++n;
  return n;
}

std::string Shift(const std::string& aText, int64_t aBy) {
  if (aText.empty() || aBy == 0) return aText;
  if (aBy > 0) return std::string(static_cast<size_t>(aBy), ' ') + aText;
  return aText.substr(static_cast<size_t>(std::min(-aBy, LeadingBlanks(aText))));
}

std::string TrimLeftLow(const std::string& aText) {
  size_t b = 0;
  while (b < aText.size() && IsLow(aText[b])) ++b;
  return aText.substr(b);
}

// One layout run over the pieces of an item; the switches are shared by all levels.
class TLayout {
public:
  explicit TLayout(const TCodeStackItem& aItem) : item_(aItem) {}

  void Run(TengShaderCode& aCode) {
    Level(0, 0);
    int32_t first = 0, last = lines_.Count() - 1;
    while (first <= last && IsBlankText(lines_.Line(first))) ++first;
    while (last >= first && IsBlankText(lines_.Line(last))) --last;
    for (int32_t i = first; i <= last; ++i) aCode.push_back(lines_.Line(i));
  }

private:
  // One level of blocks; an end piece closes it and returns to the level above (at depth 0 it
  // ends the layout, the pieces after it are dropped).
  void Level(int64_t aIndent, int32_t aDepth) {
    while (position_ < item_.Count()) {
      const TCodePart& p = *item_.Items[static_cast<size_t>(position_++)];
      if (IsBlankText(lines_.Last())) lines_.Depth(lines_.Count() - 1) = aDepth;
      switch (p.Kind) {
        case TCodePartType::cptLineBreak: LineBreak(aDepth); break;
        case TCodePartType::cptCommandEnd:
          if (skipCommandEnd_)
            skipCommandEnd_ = false;
          else
            lines_.Last() += p.Text;
          break;
        case TCodePartType::cptBeginBlock: {
          blankLineWritten_ = true;
          int64_t n = LeadingBlanks(lines_.Last());
          if (!IsBlankText(lines_.Last())) n += 4;
          if (p.Indent != kNoIndent) n += p.Indent;
          Level(std::max(n, aIndent), aDepth + 1);
          break;
        }
        case TCodePartType::cptEndBlock: Close(aIndent, aDepth); return;
        case TCodePartType::cptJoinNextLine:
          if (IsBlankText(lines_.Last()) && !blankLineWritten_) joinPending_ = true;
          break;
        case TCodePartType::cptIgnoreCommandEnd: skipCommandEnd_ = true; break;
        case TCodePartType::cptToken:
          if (IsBlankText(lines_.Last())) tokenLine_ = true;
          break;
        default:
          if (!IsBlankText(p.Text)) skipCommandEnd_ = false;
          lines_.Last() += p.Text;
          break;
      }
    }
  }

  void LineBreak(int32_t aDepth) {
    if (!IsBlankText(lines_.Last())) {
      if (joinPending_ && lines_.Count() >= 2) {
        lines_.Line(lines_.Count() - 2) += TrimLeftLow(lines_.Last());
        lines_.Last().clear();
      } else {
        lines_.AddLine(std::string(), aDepth);
      }
      blankLineWritten_ = false;
    } else if (blankLineWritten_ || tokenLine_) {
      lines_.Last().clear();
    } else {
      blankLineWritten_ = true;
      lines_.AddLine(std::string(), aDepth);
    }
    tokenLine_ = false;
    joinPending_ = false;
  }

  // Shifts the trailing lines of this depth so that the least indented stands at aIndent.
  void Close(int64_t aIndent, int32_t aDepth) {
    int32_t first = lines_.Count();
    int64_t least = kNoIndent;
    while (first > 0 && lines_.Depth(first - 1) == aDepth) {
      --first;
      const std::string& line = lines_.Line(first);
      least = std::min(least, IsBlankText(line) ? int64_t{kNoIndent} : LeadingBlanks(line));
    }
    for (int32_t i = first; i < lines_.Count(); ++i) {
      lines_.Line(i) = Shift(lines_.Line(i), aIndent - least);
      lines_.Depth(i) = aDepth - 1;
    }
  }

  const TCodeStackItem& item_;
  TCodeBlock lines_;
  int32_t position_ = 0;
  bool blankLineWritten_ = true;
  bool tokenLine_ = false;
  bool joinPending_ = false;
  bool skipCommandEnd_ = false;
};

}  // namespace

bool IsBlankText(const std::string& aText) {
  return std::all_of(aText.begin(), aText.end(), IsLow);
}

std::string TCodePart::GetText() const {
  switch (Kind) {
    case TCodePartType::cptText:
    case TCodePartType::cptCommandEnd: return Text;
    case TCodePartType::cptLineBreak: return "\n";
    default: return {};
  }
}

TCodePart& TCodeStackItem::Item(int32_t aIndex) const {
  if (aIndex < 0 || aIndex >= Count()) throw EOutOfRange(aIndex, 0, Count() - 1);
  return *Items[static_cast<size_t>(aIndex)];
}

void TCodeStackItem::Merge(TCodeStackItem& aItem, int32_t aIndex) {
  int32_t at = std::clamp(aIndex, 0, Count());
  Items.insert(Items.begin() + at, std::make_move_iterator(aItem.Items.begin()),
               std::make_move_iterator(aItem.Items.end()));
  aItem.Items.clear();
}

void TCodeStackItem::GenerateCode(TengShaderCode& aCode) const { TLayout(*this).Run(aCode); }

}  // namespace tsq
