// The project loader on any bytes: the bytes are a project file (a tar archive), loaded into the
// item list with the real item classes, the real render thread and a GL context, then cleared
// again (project_fuzz_world.h). Most mutations of a whole archive break its 512-byte blocks and
// end in the archive reader; project_config_fuzz.cpp puts mutations into the settings instead.
// With TSQ_PROJECT_SEEDS=<dir> it writes its seed projects there with the program's own writer
// and ends.
// fuzz-links: tsq_items PkgConfig::GTK2
#include <cstdlib>
#include <filesystem>

#include "items/texture_item.h"
#include "project_fuzz_world.h"

namespace tsq {
namespace {

using fuzz::TFuzzConsumerItem;

// A small picture as the texture item's project data.
void LoadPicture(TTextureItem& item, int32_t width, int32_t height, TglBitmapFormat format) {
  TMemoryStream raw;
  fuzz::WriteRawPicture(raw, width, height, format);
  raw.SetPosition(0);
  item.LoadFromStream(raw);
}

TTextureItem& AddTexture(int32_t width, int32_t height, TglBitmapFormat format) {
  auto* texture = static_cast<TTextureItem*>(ItemList().AddItem(ItemClassOf<TTextureItem>()));
  LoadPicture(*texture, width, height, format);
  return *texture;
}

TFuzzConsumerItem& AddConsumer() {
  return *static_cast<TFuzzConsumerItem*>(ItemList().AddItem(ItemClassOf<TFuzzConsumerItem>()));
}

constexpr int kManyTextures = 300;

// Projects small enough to mutate: an empty one, one texture, textures linked into consumers (a
// skipped slot, a chain, one source feeding two slots), and a project of many textures, as the
// projects that hold hundreds or thousands of items are.
void WriteSeeds(const std::filesystem::path& dir) {
  using fuzz::SaveSeed;
  SaveSeed(dir, "empty.tsp");
  AddTexture(3, 2, tfRGBA8ub4);
  SaveSeed(dir, "texture.tsp");
  {
    TTextureItem& texture = AddTexture(2, 2, tfRGB8ub3);
    TFuzzConsumerItem& first = AddConsumer();
    first.SetSource(1, &texture);
    AddConsumer().SetSource(0, &first);
    SaveSeed(dir, "chain.tsp");
  }
  {
    TTextureItem& a = AddTexture(2, 1, tfLuminance8ub1);
    TTextureItem& b = AddTexture(1, 2, tfRGBA8ub4);
    TFuzzConsumerItem& consumer = AddConsumer();
    consumer.SetSource(0, &a);
    consumer.SetSource(1, &b);
    AddConsumer().SetSource(0, &a);
    SaveSeed(dir, "links.tsp");
  }
  {
    for (int i = 0; i < kManyTextures; ++i) {
      TTextureItem& texture = AddTexture(1 + i % 3, 1 + i % 2, i % 2 ? tfRGBA8ub4 : tfLuminance8ub1);
      if (i % 50 == 0) AddConsumer().SetSource(0, &texture);
    }
    SaveSeed(dir, "many_textures.tsp");
  }
}

}  // namespace
}  // namespace tsq

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  tsq::fuzz::StartWorld(*argc, *argv, tsq::WriteSeeds);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace tsq;
  TMemoryStream stream;
  fuzz::FillStream(stream, data, size);
  fuzz::LoadAndSettle(stream);
  return 0;
}
