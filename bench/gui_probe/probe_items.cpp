/*
 * Supplies texture items with pictures generated on first use and kept on disk, where later calls
 * find them by size and extension.
 */
#include "probe_items.h"

#include <filesystem>
#include <random>

#include "foundation/stream.h"
#include "gl/bitmap_data.h"
#include "items/texture_item.h"

namespace tsq::bench {

std::string WritePicture(const std::string& dir, int size, const std::string& extension) {
  const std::string file = dir + "/noise" + std::to_string(size) + extension;
  // An existing file is taken by its name alone, so after a change to the pixels the old files
  // must go before new ones appear.
  if (std::filesystem::exists(file)) return file;
  TglBitmapBuffer pixels = AllocateBitmapBuffer(int64_t{size} * size * 4);
  // The fixed seed gives the same noise on each run.
  std::minstd_rand random(7);
  for (int64_t i = 0; i < int64_t{size} * size * 4; ++i) pixels[i] = static_cast<uint8_t>(random());
  TglBitmapData picture;
  picture.SetData(std::move(pixels), tfRGBA8ub4, size, size);
  TFileStream stream(file, fmCreate);
  picture.SaveToStream(stream, extension == ".png" ? ftPNG : ftBMP);
  return file;
}

TTextureItem& AddTexture(const std::string& dir, int size) {
  auto& texture = AddItem<TTextureItem>();
  texture.LoadFromFile(WritePicture(dir, size), tfRGBA8ub4);
  return texture;
}

}  // namespace tsq::bench
