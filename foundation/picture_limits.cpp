#include "foundation/picture_limits.h"

#include <algorithm>
#include <charconv>

namespace tsq {

namespace {

std::string Decimal(double value) {
  char text[32];
  const auto result = std::to_chars(text, text + sizeof text, value);
  return std::string(text, result.ptr);
}

}  // namespace

bool PictureFits(int64_t width, int64_t height, int64_t bitsPerPixel, int64_t maxSide, int64_t bytesBefore) noexcept {
  width = std::max<int64_t>(width, 0);
  height = std::max<int64_t>(height, 0);
  if (width > maxSide || height > maxSide) return false;
  // Wide enough that no side or bit count a header can hold overflows it.
  using Wide = unsigned __int128;
  const Wide bits = Wide(uint64_t(width)) * uint64_t(height) * uint64_t(std::max<int64_t>(bitsPerPixel, 0));
  const Wide bytes = (bits + 7) / 8 + uint64_t(std::max<int64_t>(bytesBefore, 0));
  return bytes <= Wide(kMaxPictureBytes);
}

std::string PictureTooLargeMessage(int64_t width, int64_t height, int64_t bitsPerPixel, int64_t maxSide,
                                   int64_t bytesBefore, const std::string& asFormat) {
  std::string message = "picture too large: " + std::to_string(width) + " x " + std::to_string(height) + " x " +
                        Decimal(static_cast<double>(bitsPerPixel) / 8) + " bytes";
  if (bytesBefore > 0) message += " after " + std::to_string(bytesBefore) + " bytes of earlier frames";
  if (!asFormat.empty()) message += " as " + asFormat;
  // The side is checked first, so a picture past both limits names the side.
  if (width > maxSide || height > maxSide) return message + ", more than " + std::to_string(maxSide) + " pixels a side";
  return message + ", more than " + std::to_string(kMaxPictureBytes >> 20) + " MiB";
}

}  // namespace tsq
