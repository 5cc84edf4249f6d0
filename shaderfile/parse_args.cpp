/*
 * Splits a shader text into lines and moves a cursor over them, from which whole tokens are read.
 * Lines count from 0 and columns from 1. SetLine and SetCol are the only places that move the
 * cursor, and they keep the cached line length and current character in step with it.
 * PeekTokenName looks at a keyword without moving; ExtractToken consumes the token, across lines
 * if needed, and cuts it into parameters with their positions.
 */
#include "shaderfile/parse_args.h"

#include <limits>

#include "foundation/exceptions.h"
#include "shaderfile/shader_exceptions.h"

namespace tsq {

namespace {

bool IsIdentChar(char c) {
  return c == '$' || c == '_' || (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// Each of these ends the parameter before it. Blanks are trimmed away later, but a parenthesis
// remains as a parameter of its own: f(x) gives f, (, x and ).
bool IsSeparator(char c) { return c == '\t' || c == ' ' || c == '(' || c == ')'; }

// The cast matters where char is signed: bytes of UTF-8 text from 0x80 up would be negative and be
// trimmed as blanks.
bool IsTrimmed(char c) { return static_cast<unsigned char>(c) <= ' '; }

std::string Trim(const std::string& s) {
  size_t b = 0, e = s.size();
  while (b < e && IsTrimmed(s[b])) ++b;
  while (e > b && IsTrimmed(s[e - 1])) --e;
  return s.substr(b, e - b);
}

// The kind of unquoted text collected so far. A change of kind starts a new parameter, so a<=b
// gives a, <= and b.
enum class TCharKind { none, ident, op };

constexpr char kUtf8ByteOrderMark[] = "\xEF\xBB\xBF";

}  // namespace

const TengTokenParameter& TengTokenParameterList::Item(int32_t index) const {
  if (index < 0 || index >= Count()) throw EOutOfRange(index, 0, Count() - 1);
  return (*this)[static_cast<size_t>(index)];
}

TengParseArgs::TengParseArgs(TStream& stream, std::string filename) : filename_(std::move(filename)) {
  std::string text;
  int64_t size = stream.Size() - stream.Position();
  if (size > 0) {
    text.resize(static_cast<size_t>(size));
    // Cuts the buffer to the bytes Read really delivered, which may be fewer than asked for.
    text.resize(static_cast<size_t>(stream.Read(text.data(), size)));
  }
  Load(text);
}

TengParseArgs::TengParseArgs(const std::string& text, std::string filename) : filename_(std::move(filename)) {
  Load(text);
}

void TengParseArgs::Load(const std::string& text) {
  size_t breaks = 0;
  for (char c : text) breaks += c == '\n' || c == '\r';
  lines_.reserve(breaks + 1);
  // Editors may begin a UTF-8 file with a byte order mark: it is no text of the shader, and the
  // columns count from the character after it, as the editor shows them.
  size_t start = text.rfind(kUtf8ByteOrderMark, 0) == 0 ? sizeof kUtf8ByteOrderMark - 1 : 0;
  for (size_t i = start; i < text.size(); ++i) {
    char c = text[i];
    if (c != '\r' && c != '\n') continue;
    lines_.emplace_back(text, start, i - start);
    if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    start = i + 1;
  }
  // Keeps a last line that has no line end. "a\nb" gives two lines, while "a\n" gives one, with no
  // empty line after it.
  if (start < text.size()) lines_.emplace_back(text, start, std::string::npos);
  if (lines_.size() > static_cast<size_t>(std::numeric_limits<int32_t>::max()))
    throw EengShaderPart("file has too many lines", nullptr);
  // Needed before SetLine, which asks IsEOF and so reads lineCount_.
  lineCount_ = static_cast<int32_t>(lines_.size());
  SetLine(0);
}

const std::string& TengParseArgs::CurrentLine() const {
  static const std::string kNone;
  return IsEOF() ? kNone : lines_[static_cast<size_t>(line_)];
}

void TengParseArgs::SetLine(int32_t line) {
  line_ = line;
  // Set before SetCol, whose IsEOL test compares with this length. At the end of the file it is 0,
  // so IsEOL holds there too.
  lineLength_ = IsEOF() ? 0 : static_cast<int32_t>(lines_[static_cast<size_t>(line_)].size());
  SetCol(1);
}

void TengParseArgs::SetCol(int32_t col) {
  col_ = col;
  currentChar_ = IsEOL() ? '\0' : CurrentLine()[static_cast<size_t>(col_ - 1)];
}

bool TengParseArgs::TokenStartsHere() const {
  if (IsEOL() || currentChar_ != '{' || col_ + 1 > lineLength_) return false;
  // col_ counts from 1 and the string from 0, so index col_ is the character after the cursor.
  char next = CurrentLine()[static_cast<size_t>(col_)];
  // "{$" that ends its line is plain text; a comment may continue on the next line.
  return (next == '$' && col_ + 2 <= lineLength_) || next == '.';
}

bool TengParseArgs::PeekTokenName(std::string& name) const {
  if (!TokenStartsHere()) return false;
  const std::string& line = CurrentLine();
  size_t begin = static_cast<size_t>(col_);  // the character after "{"
  if (line[begin] == '.') {
    name = ".";
    return true;
  }
  size_t end = begin + 1;
  while (end < line.size() && IsIdentChar(line[end])) ++end;
  // Only the "$" was found, as in "{$ x}". The name returned otherwise includes the "$".
  if (end - begin == 1) throw EengInvalidToken(kPlainMessage, "empty token", line_, col_, filename_, nullptr);
  name.assign(line, begin, end - begin);
  return true;
}

bool TengParseArgs::ExtractToken(const TengShaderPart* part, TengTokenParameterList& params) {
  params.clear();
  if (!TokenStartsHere()) return false;

  const int32_t startLine = line_, startCol = col_;
  const bool comment = CurrentLine()[static_cast<size_t>(col_)] == '.';
  std::string buffer;
  TCharKind kind = TCharKind::none;
  int32_t collectLine = line_, collectCol = col_;
  bool inQuote = false, braceSeen = false, commentDotSeen = false;

  // Ends the parameter in buffer and starts the next at the cursor, so callers flush before they
  // append its first character. With trim, blank text is dropped and enclosing quotes are removed;
  // the emptiness test comes first, so '' still yields an empty quoted parameter. Without trim,
  // the text is stored as it is, even when empty.
  auto flush = [&](bool trim) {
    if (trim) {
      std::string text = Trim(buffer);
      if (!text.empty()) {
        TengTokenParameter param{text, false, collectLine, collectCol};
        if (text.size() >= 2 && text.front() == '\'' && text.back() == '\'') {
          param.Name = text.substr(1, text.size() - 2);
          param.Quoted = true;
        }
        params.push_back(std::move(param));
      }
    } else {
      params.push_back(TengTokenParameter{buffer, false, collectLine, collectCol});
    }
    buffer.clear();
    kind = TCharKind::none;
    collectLine = line_;
    collectCol = col_;
  };

  flush(true);
  while (!IsEOF()) {
    while (!IsEOL()) {
      if (inQuote) {  // quoted text runs to the next quote: take it in one piece
        const std::string& line = CurrentLine();
        size_t from = static_cast<size_t>(col_ - 1);
        size_t quote = line.find('\'', from);
        size_t to = quote == std::string::npos ? line.size() : quote;
        if (to > from) {
          buffer.append(line, from, to - from);
          // Puts the cursor on the closing quote or just past the line end; the loop then tests
          // IsEOL again before reading a character.
          SetCol(static_cast<int32_t>(to) + 1);
          continue;
        }
      }
      char c = currentChar_;
      if (c == '\'') {
        // Quotes split parameters only in keyword tokens, but inQuote is tracked in comments as
        // well, so a "}" between two quotes does not end a comment.
        if (!inQuote && !comment) flush(true);
        buffer += c;
        inQuote = !inQuote;
        if (!inQuote && !comment) flush(true);
      } else if (c == '.') {
        // A dot leaves kind alone, so 1.0 stays one parameter.
        buffer += c;
        if (comment && !commentDotSeen) {
          commentDotSeen = true;
          // Stores the "." as the comment's keyword; all text after it becomes the second
          // parameter, so {. hi} gives "." and " hi".
          flush(false);
        }
      } else if (c == '{' && !inQuote) {
        if (braceSeen) throw EengShaderPart("invalid char in token", line_, col_, filename_, part);
        braceSeen = true;
      } else if (c == '}' && !inQuote) {
        flush(!comment);
        NextChar();
        if (params.empty() || params.front().Name == "$")
          throw EengShaderPart("empty token", line_, col_, filename_, part);
        return true;
      } else {
        if (!inQuote && !comment) {
          if (IsSeparator(c)) {
            flush(true);
          } else if (IsIdentChar(c)) {
            if (kind != TCharKind::ident) flush(true);
            kind = TCharKind::ident;
          } else {
            if (kind != TCharKind::op) flush(true);
            kind = TCharKind::op;
          }
        }
        buffer += c;
      }
      NextChar();
    }
    // Lines are stored without their ends, so quoted text and comments get one LF per break,
    // whichever line end the file used.
    buffer += '\n';
    NextLine();
  }
  // Reached when the file ends before the closing brace, also through an unclosed quote. The start
  // position is reported because the cursor is already at the end of the file.
  throw EengShaderPart("incomplete token", startLine, startCol, filename_, part);
}

}  // namespace tsq
