// The shared descriptor of each format and the searches among them. Apart from the descriptor
// class itself, since the descriptors it builds are its own subclasses (format_descriptor_table).
#include <array>
#include <memory>

#include "foundation/critical_section.h"
#include "gl/format_descriptor.h"
#include "gl/format_descriptor_table.h"

namespace tsq {

namespace {

// The shared descriptors, built on first request under one lock and never changed afterwards,
// so that any thread may read a returned descriptor without locking.
class TFormatDescriptorRegistry {
public:
  ~TFormatDescriptorRegistry() { Clear(); }

  const TFormatDescriptor& Get(TglBitmapFormat format) {
    if (format >= kBitmapFormatCount) format = tfEmpty;
    CriticalSectionGuard guard(lock_);
    auto& slot = descriptors_[format];
    if (!slot) slot = CreateFormatDescriptor(format);
    return *slot;
  }

  void Clear() {
    CriticalSectionGuard guard(lock_);
    for (auto& slot : descriptors_) slot.reset();
  }

private:
  TCriticalSection lock_;
  std::array<std::unique_ptr<TFormatDescriptor>, kBitmapFormatCount> descriptors_;
};

TFormatDescriptorRegistry& Registry() {
  static TFormatDescriptorRegistry registry;
  return registry;
}

template <typename Matches>
const TFormatDescriptor& FindFromHighest(int32_t bitCount, Matches matches) {
  // Formats GL can upload are preferred; only then any format with that layout.
  for (bool needGl : {true, false}) {
    for (int i = kBitmapFormatCount - 1; i >= 0; --i) {
      const TFormatDescriptor& d = TFormatDescriptor::Get(static_cast<TglBitmapFormat>(i));
      if (needGl && (d.glFormat() == 0 || d.glInternalFormat() == 0)) continue;
      if (bitCount != 0 && d.BitsPerPixel() != bitCount) continue;
      if (matches(d)) return d;
    }
  }
  return TFormatDescriptor::Get(tfEmpty);
}

}  // namespace

const TglBitmapFormatDescriptor& TglBitmapFormatDescriptor::GetByFormat(TglBitmapFormat format) {
  return TFormatDescriptor::Get(format);
}

const TglBitmapFormatDescriptor& TglBitmapFormatDescriptor::GetByGlInternalFormat(GLenum internalFormat) {
  for (int i = 0; i < kBitmapFormatCount; ++i) {
    const TFormatDescriptor& d = TFormatDescriptor::Get(static_cast<TglBitmapFormat>(i));
    if (d.glInternalFormat() == internalFormat) return d;
  }
  return TFormatDescriptor::Get(tfEmpty);
}

const TFormatDescriptor& TFormatDescriptor::Get(TglBitmapFormat format) { return Registry().Get(format); }

const TFormatDescriptor& TFormatDescriptor::GetFromMask(const TglBitmapChannelMasks& mask, int32_t bitCount) {
  return FindFromHighest(bitCount, [&](const TFormatDescriptor& d) { return d.MaskMatch(mask); });
}

const TFormatDescriptor& TFormatDescriptor::GetFromPrecShift(const TglBitmapChannelBytes& precision,
                                                             const TglBitmapChannelBytes& shift,
                                                             int32_t bitCount) {
  return FindFromHighest(bitCount, [&](const TFormatDescriptor& d) {
    return d.Shift() == shift && d.Precision() == precision;
  });
}

}  // namespace tsq
