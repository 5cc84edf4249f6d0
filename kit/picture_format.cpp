/*
 * Keeps one list of picture formats for the whole process, guarded by a mutex, and loads pictures
 * by their file name's extension. Registering, removing and finding all pass the extension through
 * NormalExtension, so ".PNG" and "png" are the same key. Lookups return copies, so the lock is no
 * longer held while LoadPicture runs the factory and reads the stream.
 */
#include "kit/picture_format.h"

#include <algorithm>
#include <mutex>

#include "kit/bitmap.h"

namespace tsq {

namespace {

// Drops one leading dot and lowers ASCII letters only, whatever the locale: 'P' (80) becomes 'p'
// (112), other bytes stay.
std::string NormalExtension(std::string extension) {
  if (!extension.empty() && extension[0] == '.') extension.erase(0, 1);
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](unsigned char c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c); });
  return extension;
}

struct TRegistry {
  std::mutex lock;
  std::vector<TPictureFormat> formats;

  TRegistry() {
    auto bitmap = [] { return std::unique_ptr<TGraphic>(std::make_unique<TBitmap>()); };
    formats.push_back({"bmp", "Bitmaps", bitmap});
    formats.push_back({"png", "Portable Network Graphic", bitmap});
  }
};

TRegistry& Registry() {
  // Built on first use, so code that registers formats during static initialisation already finds
  // the list with its two entries.
  static TRegistry registry;
  return registry;
}

}  // namespace

void RegisterPictureFormat(const std::string& extension, const std::string& description, TGraphicFactory create) {
  const std::string ext = NormalExtension(extension);
  // Must come before the guard: it locks the same mutex, which is not recursive.
  UnregisterPictureFormat(ext);
  TRegistry& r = Registry();
  std::lock_guard guard(r.lock);
  r.formats.push_back({ext, description, std::move(create)});
}

void UnregisterPictureFormat(const std::string& extension) {
  const std::string ext = NormalExtension(extension);
  TRegistry& r = Registry();
  std::lock_guard guard(r.lock);
  std::erase_if(r.formats, [&](const TPictureFormat& f) { return f.Extension == ext; });
}

std::optional<TPictureFormat> FindPictureFormat(const std::string& extension) {
  const std::string ext = NormalExtension(extension);
  TRegistry& r = Registry();
  std::lock_guard guard(r.lock);
  for (const TPictureFormat& f : r.formats) {
    if (f.Extension == ext) return f;
  }
  return std::nullopt;
}

std::vector<TPictureFormat> PictureFormats() {
  TRegistry& r = Registry();
  std::lock_guard guard(r.lock);
  return r.formats;
}

std::unique_ptr<TGraphic> LoadPicture(const std::string& fileName, TStream& stream) {
  const size_t dot = fileName.find_last_of('.');
  const size_t slash = fileName.find_last_of('/');
  // A dot in a directory name does not count: "a.b/pic" has its dot at 1 and its slash at 3, so it
  // has no extension.
  const bool hasExtension = dot != std::string::npos && (slash == std::string::npos || dot > slash);
  const std::optional<TPictureFormat> format =
      hasExtension ? FindPictureFormat(fileName.substr(dot + 1)) : std::nullopt;
  if (!format) throw EInvalidGraphic("Unknown picture extension");
  std::unique_ptr<TGraphic> graphic = format->Create();
  graphic->LoadFromStream(stream);
  return graphic;
}

}  // namespace tsq
