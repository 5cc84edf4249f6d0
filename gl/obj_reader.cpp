#include "gl/obj_reader.h"

#include <cmath>
#include <string>

#include "foundation/exception.h"
#include "foundation/format.h"
#include "foundation/number_text.h"
#include "foundation/quoted_input.h"
#include "gl/gl_function_pointer.h"  // GL primitive constants

namespace tsq {
namespace {

// Spaces, tabs and every other control character separate words.
bool IsBlank(char c) { return static_cast<unsigned char>(c) <= ' '; }

void SplitWords(std::string_view line, std::vector<std::string_view>& words) {
  words.clear();
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && IsBlank(line[i])) ++i;
    const size_t start = i;
    while (i < line.size() && !IsBlank(line[i])) ++i;
    if (i > start) words.push_back(line.substr(start, i - start));
  }
}

// Reads a number with "." as decimal separator. Words that are no finite single-precision number
// ("nan", "inf", "1e39") fail like any other word that is no number.
float ParseFloat(std::string_view word) {
  double value = 0;
  if (!TryTextToFloat(word, value) || !std::isfinite(static_cast<float>(value)))
    throw EConvertError(Format("\"%s\" is an invalid float", QuotedInput(word)));
  return static_cast<float>(value);
}

// Values found after the keyword; count must match exactly.
void CheckValueCount(const std::vector<std::string_view>& words, size_t count, const char* what, int32_t line) {
  const size_t found = words.size() - 1;
  if (found != count)
    throw Exception(Format("LoadObj - Invalid %s definition, expected %d values found %d (Line %d)", what,
                           static_cast<int>(count), static_cast<int>(found), line));
}

TGLVectorf3 ParseVector3(const std::vector<std::string_view>& words, const char* what, int32_t line) {
  CheckValueCount(words, 3, what, line);
  return {ParseFloat(words[1]), ParseFloat(words[2]), ParseFloat(words[3])};
}

// A 1-based index into a list of count entries, as 0-based. Digits with an optional sign; a number
// that is no index of the list (0, negative, beyond the list, beyond any integer type) raises
// errorText, a word that is no number the conversion error.
size_t ParseIndex(std::string_view part, size_t count, const char* errorText, int32_t line) {
  std::string_view digits = part;
  bool negative = false;
  if (!digits.empty() && (digits[0] == '-' || digits[0] == '+')) {
    negative = digits[0] == '-';
    digits.remove_prefix(1);
  }
  if (digits.empty() || digits.find_first_not_of("0123456789") != std::string_view::npos)
    throw EConvertError(Format("\"%s\" is an invalid integer", QuotedInput(part)));
  uint64_t value = 0;
  for (char c : digits) {
    value = value * 10 + static_cast<uint64_t>(c - '0');
    if (value > count) break;  // already too large; also keeps the product from overflowing
  }
  if (negative || value < 1 || value > count) throw Exception(Format(errorText, line));
  return static_cast<size_t>(value - 1);
}

const char* ModeName(uint32_t mode) {
  switch (mode) {
    case GL_LINES: return "GL_LINES";
    case GL_TRIANGLES: return "GL_TRIANGLES";
    default: return "GL_QUADS";
  }
}

}  // namespace

void TresObjParser::Parse(TStream& stream) {
  const int64_t size = stream.Size() - stream.Position();
  std::string text(static_cast<size_t>(size > 0 ? size : 0), '\0');
  if (!text.empty()) stream.ReadBuffer(text.data(), static_cast<int64_t>(text.size()));
  Parse(text);
}

// Lines end at LF, CR or CR LF.
void TresObjParser::Parse(std::string_view text) {
  std::vector<std::string_view> words;
  int32_t line = 0;
  size_t start = 0;
  while (start < text.size() && KeepGoing()) {
    size_t end = text.find_first_of("\r\n", start);
    if (end == std::string_view::npos) end = text.size();
    SplitWords(text.substr(start, end - start), words);
    if (!words.empty()) ParseLine(words, line);
    start = end + 1;
    if (end + 1 < text.size() && text[end] == '\r' && text[end + 1] == '\n') ++start;
    ++line;
  }
}

// Comments, groups, objects, materials, smoothing groups and whatever else is skipped.
void TresObjParser::ParseLine(const std::vector<std::string_view>& words, int32_t line) {
  const std::string_view keyword = words[0];
  if (keyword == "v") {
    positions_.push_back(ParseVector3(words, "Vertex", line));
    ++statistics_.positions;
  } else if (keyword == "vn") {
    normals_.push_back(ParseVector3(words, "Normal", line));
    ++statistics_.normals;
  } else if (keyword == "vt") {
    CheckValueCount(words, 2, "TexCoord", line);
    texCoords_.push_back({ParseFloat(words[1]), 1 - ParseFloat(words[2])});
    ++statistics_.texCoords;
  } else if (keyword == "f") {
    ParseFace(words, line);
  }
}

void TresObjParser::ParseFace(const std::vector<std::string_view>& words, int32_t line) {
  const size_t pointCount = words.size() - 1;
  CheckFaceMode(pointCount, line);
  facePoints_.clear();
  for (size_t i = 1; i < words.size() && KeepGoing(); ++i) facePoints_.push_back(AddFacePoint(words[i], line));
  if (facePoints_.size() <= 4) {
    indices_.insert(indices_.end(), facePoints_.begin(), facePoints_.end());
  } else {
    // A polygon becomes a fan of triangles around its first point.
    for (size_t i = 1; i + 1 < facePoints_.size(); ++i)
      indices_.insert(indices_.end(), {facePoints_[0], facePoints_[i], facePoints_[i + 1]});
  }
  ++statistics_.faces;
}

// The first face fixes the primitive; every later one must form the same. Polygons of five or more
// points form triangles. A face without points adds nothing and is not checked. A face of one
// point would be a point primitive, which no mesh of the program draws: it is refused on its own,
// before and whatever the mode check, so it never fixes the mode nor is it told apart by it.
void TresObjParser::CheckFaceMode(size_t pointCount, int32_t line) {
  if (pointCount == 0) return;
  if (pointCount == 1) throw Exception(Format("LoadObj - Invalid Face definition (Line: %d)", line));
  const uint32_t mode = pointCount == 2 ? GL_LINES : pointCount == 3 ? GL_TRIANGLES
                      : pointCount == 4 ? GL_QUADS : GL_TRIANGLES;
  if (faceMode_ == 0) faceMode_ = mode;
  if (mode != faceMode_)
    throw Exception(Format("LoadObj - different face modes detected, %s expected (Line %d)",
                           ModeName(faceMode_), line));
}

// "p", "p/t", "p/t/n" or "p//n": indices into what was read so far.
uint32_t TresObjParser::AddFacePoint(std::string_view point, int32_t line) {
  std::string_view parts[3];
  size_t partCount = 0;
  for (size_t start = 0;;) {
    const size_t slash = point.find('/', start);
    if (partCount == 3) throw Exception(Format("LoadObj - Invalid Face Point definition (Line: %d)", line));
    parts[partCount++] = point.substr(start, slash == std::string_view::npos ? slash : slash - start);
    if (slash == std::string_view::npos) break;
    start = slash + 1;
  }

  TresMeshVertex vertex;
  const TGLVectorf3& p =
      positions_[ParseIndex(parts[0], positions_.size(), "LoadObj - Invalid vertex index (Line: %d)", line)];
  vertex.px = p.x, vertex.py = p.y, vertex.pz = p.z;
  flags_ |= kMeshVertexPosition;
  if (partCount >= 2 && !parts[1].empty()) {
    const TGLVectorf2& t =
        texCoords_[ParseIndex(parts[1], texCoords_.size(), "LoadObj - Invalid texture index (Line: %d)", line)];
    vertex.tu = t.x, vertex.tv = t.y;
    flags_ |= kMeshVertexTexCoord;
  }
  if (partCount == 3) {
    const TGLVectorf3& n =
        normals_[ParseIndex(parts[2], normals_.size(), "LoadObj - Invalid normal index (Line: %d)", line)];
    vertex.nx = n.x, vertex.ny = n.y, vertex.nz = n.z;
    flags_ |= kMeshVertexNormal;
  }
  return static_cast<uint32_t>(unique_.Add(vertex));
}

void TresObjParser::MoveInto(TresMeshData& meshData) {
  meshData.Clear();
  meshData.SetVertexFlags(flags_);
  std::vector<TresMeshVertex>& vertices = meshData.Vertices();
  vertices.reserve(static_cast<size_t>(unique_.Count()));
  for (int32_t i = 0; i < unique_.Count() && KeepGoing(); ++i) vertices.push_back(unique_.GetVertex(i));
  if (!KeepGoing()) return;
  std::vector<uint32_t>& indices = meshData.Indices();
  indices.reserve(indices_.size());
  for (size_t i = 0; i < indices_.size() && KeepGoing(); ++i) indices.push_back(indices_[i]);
  meshData.SetPrimitiveMode(faceMode_);
}

void TresObjParser::Clear() {
  positions_.clear();
  texCoords_.clear();
  normals_.clear();
  unique_.Clear();
  indices_.clear();
  faceMode_ = 0;
  flags_ = 0;
  statistics_ = {};
}

}  // namespace tsq
