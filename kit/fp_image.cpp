/*
 * Keeps one mutex-guarded list of image readers, found by normalised extension; a lookup returns a
 * copy, which outlives its entry's removal.
 */
#include "kit/fp_image.h"

#include <algorithm>
#include <mutex>

namespace tsq {

namespace {

// Drops one leading dot and lowers ASCII letters only: ".PNG" gives "png".
std::string NormalExtension(std::string extension) {
  if (!extension.empty() && extension[0] == '.') extension.erase(0, 1);
  for (char& c : extension) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
  return extension;
}

struct TReaders {
  std::mutex lock;
  std::vector<TImageReaderFormat> formats;
};

// Built on first call, so registrations during static initialisation find it ready.
TReaders& Readers() {
  static TReaders readers;
  return readers;
}

}  // namespace

void RegisterImageReader(const std::string& name, const std::string& extension, TImageReaderFactory create) {
  // Drops any earlier reader of this extension; called before locking because it takes the same
  // non-recursive mutex.
  UnregisterImageReader(extension);
  TReaders& r = Readers();
  std::lock_guard guard(r.lock);
  r.formats.push_back({name, NormalExtension(extension), std::move(create)});
}

void UnregisterImageReader(const std::string& extension) {
  const std::string ext = NormalExtension(extension);
  TReaders& r = Readers();
  std::lock_guard guard(r.lock);
  std::erase_if(r.formats, [&](const TImageReaderFormat& f) { return f.Extension == ext; });
}

std::optional<TImageReaderFormat> FindImageReader(const std::string& extension) {
  const std::string ext = NormalExtension(extension);
  TReaders& r = Readers();
  std::lock_guard guard(r.lock);
  for (const TImageReaderFormat& f : r.formats) {
    if (f.Extension == ext) return f;
  }
  return std::nullopt;
}

}  // namespace tsq
