/*
 * Turns the collected pieces of a TCodeStackItem into finished lines. GenerateCode starts one
 * TLayout, whose Run walks the pieces through the recursive Level; a begin mark opens a deeper
 * Level and its end mark closes it. Text gathers on the last line of a TCodeBlock, LineBreak
 * decides whether that line is kept, joined or reused, and Close shifts the lines of a finished
 * block. The read position is shared, so an outer level goes on where the inner one stopped.
 */
#include "shaderfile/code_part.h"

#include <algorithm>
#include <iterator>

#include "foundation/exceptions.h"

namespace tsq {

namespace {

// The cast keeps bytes from 0x80 up, as in UTF-8 text, from turning negative and counting as blank
// where char is signed.
bool IsLow(char c) { return static_cast<unsigned char>(c) <= ' '; }

int64_t LeadingBlanks(const std::string& text) {
  int64_t n = 0;
  while (n < static_cast<int64_t>(text.size()) && (text[n] == ' ' || text[n] == '\t')) ++n;
  return n;
}

std::string Shift(const std::string& text, int64_t by) {
  if (text.empty() || by == 0) return text;
  if (by > 0) return std::string(static_cast<size_t>(by), ' ') + text;
  return text.substr(static_cast<size_t>(std::min(-by, LeadingBlanks(text))));
}

std::string TrimLeftLow(const std::string& text) {
  size_t b = 0;
  while (b < text.size() && IsLow(text[b])) ++b;
  return text.substr(b);
}

// One layout run over the pieces of an item; the switches are shared by all levels.
class TLayout {
public:
  explicit TLayout(const TCodeStackItem& item) : item_(item) {}

  void Run(TengShaderCode& code) {
    Level(0, 0);
    int32_t first = 0, last = lines_.Count() - 1;
    while (first <= last && IsBlankText(lines_.Line(first))) ++first;
    while (last >= first && IsBlankText(lines_.Line(last))) --last;
    for (int32_t i = first; i <= last; ++i) code.push_back(lines_.Line(i));
  }

private:
  // One level of blocks; an end piece closes it and returns to the level above (at depth 0 it
  // ends the layout, the pieces after it are dropped).
  void Level(int64_t indent, int32_t depth) {
    while (position_ < item_.Count()) {
      const TCodePart& p = *item_.Items[static_cast<size_t>(position_++)];
      // A line still blank takes the depth of the level now reading, so a line belongs to the
      // block in which its first visible text arrives.
      if (IsBlankText(lines_.Last())) lines_.Depth(lines_.Count() - 1) = depth;
      switch (p.Kind) {
        case TCodePartType::cptLineBreak: LineBreak(depth); break;
        case TCodePartType::cptCommandEnd:
          if (skipCommandEnd_)
            skipCommandEnd_ = false;
          else
            lines_.Last() += p.Text;
          break;
        case TCodePartType::cptBeginBlock: {
          blankLineWritten_ = true;
          int64_t n = LeadingBlanks(lines_.Last());
          // A block opened behind text stands four further in than that line: after two blanks and
          // some text n is 6.
          if (!IsBlankText(lines_.Last())) n += 4;
          if (p.Indent != kNoIndent) n += p.Indent;
          Level(std::max(n, indent), depth + 1);
          break;
        }
        case TCodePartType::cptEndBlock: Close(indent, depth); return;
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

  void LineBreak(int32_t depth) {
    if (!IsBlankText(lines_.Last())) {
      if (joinPending_ && lines_.Count() >= 2) {
        // The join is carried out only now that the line is complete; its emptied slot then takes
        // the next text.
        lines_.Line(lines_.Count() - 2) += TrimLeftLow(lines_.Last());
        lines_.Last().clear();
      } else {
        lines_.AddLine(std::string(), depth);
      }
      blankLineWritten_ = false;
    } else if (blankLineWritten_ || tokenLine_) {
      // The blank line is reused, so of three breaks after "a" the first ends it, the second keeps
      // one blank line and the third adds nothing.
      lines_.Last().clear();
    } else {
      blankLineWritten_ = true;
      lines_.AddLine(std::string(), depth);
    }
    tokenLine_ = false;
    joinPending_ = false;
  }

  // Shifts the trailing lines of this depth so that the least indented stands at indent.
  void Close(int64_t indent, int32_t depth) {
    int32_t first = lines_.Count();
    int64_t least = kNoIndent;
    while (first > 0 && lines_.Depth(first - 1) == depth) {
      --first;
      const std::string& line = lines_.Line(first);
      // Blank lines don't count for the minimum. With indent 4 and lines at 2 and 6, least is 2
      // and the lines move to 4 and 8.
      least = std::min(least, IsBlankText(line) ? int64_t{kNoIndent} : LeadingBlanks(line));
    }
    for (int32_t i = first; i < lines_.Count(); ++i) {
      lines_.Line(i) = Shift(lines_.Line(i), indent - least);
      // The lines now count as the outer block's, whose own Close moves them together with the
      // rest.
      lines_.Depth(i) = depth - 1;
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

bool IsBlankText(const std::string& text) {
  return std::all_of(text.begin(), text.end(), IsLow);
}

std::string TCodePart::GetText() const {
  switch (Kind) {
    case TCodePartType::cptText:
    case TCodePartType::cptCommandEnd: return Text;
    case TCodePartType::cptLineBreak: return "\n";
    default: return {};
  }
}

TCodePart& TCodeStackItem::Item(int32_t index) const {
  if (index < 0 || index >= Count()) throw EOutOfRange(index, 0, Count() - 1);
  return *Items[static_cast<size_t>(index)];
}

void TCodeStackItem::Merge(TCodeStackItem& item, int32_t index) {
  int32_t at = std::clamp(index, 0, Count());
  Items.insert(Items.begin() + at, std::make_move_iterator(item.Items.begin()),
               std::make_move_iterator(item.Items.end()));
  // The moves leave null pointers behind, which must not stay in item.
  item.Items.clear();
}

void TCodeStackItem::GenerateCode(TengShaderCode& code) const { TLayout(*this).Run(code); }

}  // namespace tsq
