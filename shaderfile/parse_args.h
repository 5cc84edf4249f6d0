#pragma once
// The line and column cursor over a shader file's text, with the token reader. A keyword token is
// written {$NAME parameters}, a comment {. text}; both may span lines.
#include <cstdint>
#include <string>
#include <vector>

#include "foundation/stream.h"

namespace tsq {

class TengShaderPart;

struct TengTokenParameter {
  std::string Name;
  bool Quoted = false;
  int32_t Line = 0;
  int32_t Col = 0;
};

// The parameters of one token, the keyword first, and the file they come from.
class TengTokenParameterList : public std::vector<TengTokenParameter> {
public:
  explicit TengTokenParameterList(std::string filename) : Filename(std::move(filename)) {}
  int32_t Count() const { return static_cast<int32_t>(size()); }
  // EOutOfRange for an index outside 0 to Count - 1.
  const TengTokenParameter& Item(int32_t index) const;

  std::string Filename;
};

class TengParseArgs {
public:
  // Splits the stream's bytes (from its position) into lines at CR, LF or CR LF; a UTF-8 byte
  // order mark before the first line is no part of it.
  TengParseArgs(TStream& stream, std::string filename);
  TengParseArgs(const std::string& text, std::string filename);

  void SetLine(int32_t line);
  void SetCol(int32_t col);
  bool IsEOL() const { return col_ > lineLength_; }
  bool IsEOF() const { return line_ >= lineCount_; }
  void NextChar() { SetCol(col_ + 1); }
  void NextLine() { SetLine(line_ + 1); }

  // Tells, without moving, whether a token starts at the cursor and gives its keyword.
  bool PeekTokenName(std::string& name) const;
  // Reads the whole token at the cursor into params; false (nothing read) when none starts here.
  // part only goes into exceptions.
  bool ExtractToken(const TengShaderPart* part, TengTokenParameterList& params);

  const std::string& Filename() const { return filename_; }
  const std::vector<std::string>& Lines() const { return lines_; }
  int32_t LineCount() const { return lineCount_; }
  const std::string& CurrentLine() const;
  int32_t LineLength() const { return lineLength_; }
  char CurrentChar() const { return currentChar_; }
  int32_t Line() const { return line_; }
  int32_t Col() const { return col_; }

  // How deeply the parts being parsed from this cursor are nested.
  int32_t Depth = 0;

private:
  void Load(const std::string& text);
  bool TokenStartsHere() const;

  std::string filename_;
  std::vector<std::string> lines_;
  int32_t lineCount_ = 0;
  int32_t lineLength_ = 0;
  char currentChar_ = 0;
  int32_t col_ = 1;
  int32_t line_ = 0;
};

}  // namespace tsq
