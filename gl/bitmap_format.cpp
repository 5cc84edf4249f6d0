#include "gl/bitmap_format.h"

namespace tsq {

const char* BitmapFormatName(TglBitmapFormat format) {
  const auto& names = TutlEnumNamesOf(tfEmpty).names;
  // The registered names are string literals, so each view ends in a NUL.
  return format < names.size() ? names[format].data() : "";
}

bool TryBitmapFormatFromName(std::string_view name, TglBitmapFormat& format) {
  return TutlEnumHelper<TglBitmapFormat>::TryToEnum(name, format);
}

}  // namespace tsq
