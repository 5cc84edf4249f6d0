#pragma once
// The text form of vectors as edits show them and projects store them: values separated by "; ",
// each followed by ";", always with "." as decimal separator whatever the user's locale.
#include <array>
#include <string>
#include <string_view>

#include "gl/vector.h"

namespace tsq {

// precision >= 0: that many decimals per value; negative: the formatter's default (6).
std::string Vector4fToStr(const TGLVectorf4& vector, int precision);
std::string Vector3fToStr(const TGLVectorf3& vector, int precision);

// Reads up to four ";"-separated numbers into values (missing ones stay 0). Strict parsing fails
// on the first piece that is no number; otherwise such a piece counts as 0. Pieces past the
// fourth are still checked but not stored. An empty text is (0, 0, 0, 0).
bool ParseVectorText(std::string_view text, bool strict, std::array<float, 4>& values);

bool TryStrToVector4f(std::string_view text, TGLVectorf4& vector);
TGLVectorf4 StrToVector4f(std::string_view text);
// Three-vectors are read as four-vectors with a fourth value of 0 appended; vector is written
// in either case.
bool TryStrToVector3f(std::string_view text, TGLVectorf3& vector);
TGLVectorf3 StrToVector3f(std::string_view text);

}  // namespace tsq
