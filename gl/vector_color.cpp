#include "gl/vector_color.h"

#include <cmath>

namespace tsq {
namespace {

// Round to nearest with halves to even, independent of the current FPU rounding mode.
std::uint32_t ChannelByte(float component) {
  // The product is taken in single precision like the components themselves.
  const double scaled = static_cast<float>(255.0f * component);
  if (!std::isfinite(scaled)) return 0;
  double rounded = std::floor(scaled);
  const double fraction = scaled - rounded;
  if (fraction > 0.5 || (fraction == 0.5 && std::fmod(rounded, 2.0) != 0)) rounded += 1;
  const auto whole = static_cast<std::int64_t>(std::fmod(rounded, 65536.0));
  return static_cast<std::uint32_t>(whole) & 0xFF;
}

}  // namespace

std::uint32_t Vector3fToPackedRGB(const TGLVectorf3& vector) {
  return ChannelByte(vector.x) + ChannelByte(vector.y) * 256 + ChannelByte(vector.z) * 65536;
}

std::uint32_t Vector3fToColor(const TGLVectorf3& vector) { return Vector3fToPackedRGB(vector); }

}  // namespace tsq
