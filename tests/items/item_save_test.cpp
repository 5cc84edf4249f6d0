// Saving a 2D item's result at the sizes users make: the read-back runs on the render thread,
// the encoding beside the GUI thread, and every file type reads back at its size, losslessly
// except JPEG.
#include <gtest/gtest.h>

#include <string>

#include "foundation/enum_helper.h"
#include "foundation/event.h"
#include "foundation/exception.h"
#include "foundation/gui_dispatch.h"
#include "foundation/stream.h"
#include "gl/bitmap_data.h"
#include "items/item_release.h"
#include "items/texture_item.h"
#include "render/background_renderer.h"
#include "render/render_callback_msg.h"
#include "tests/items/item_test_fixture.h"

namespace tsq {
namespace {

class ItemSave : public ItemTest {};

std::unique_ptr<TglBitmapData> Pattern(int32_t size, TglBitmapFormat format) {
  const int channels = format == tfRGBA8ub4 ? 4 : 3;
  TglBitmapBuffer pixels = AllocateBitmapBuffer(int64_t{size} * size * channels);
  for (int64_t y = 0; y < size; ++y)
    for (int64_t x = 0; x < size; ++x)
      for (int c = 0; c < channels; ++c)
        pixels[(y * size + x) * channels + c] = static_cast<uint8_t>(c == 3 ? 255 - (x >> 4) : (x * (c + 1) + y * 3) >> c);
  auto data = std::make_unique<TglBitmapData>();
  data->SetData(std::move(pixels), format, size, size);
  return data;
}

std::string PixelsOf(const TglBitmapData& data) {
  return std::string(reinterpret_cast<const char*>(data.Data()), static_cast<size_t>(data.DataSize()));
}

TEST_F(ItemSave, A4096ResultSavesInEveryFileTypeInRgbaAndRgb) {
  constexpr int32_t kSize = 4096;
  for (TglBitmapFormat format : {tfRGBA8ub4, tfRGB8ub3}) {
    const std::string formatName = TutlEnumHelper<TglBitmapFormat>::ToString(format);
    const auto picture = Pattern(kSize, format);
    TMemoryStream raw;
    picture->SaveToStream(raw, ftRAW);
    raw.SetPosition(0);
    auto texture = CreateItem<TTextureItem>();
    texture->LoadFromStream(raw);
    ASSERT_TRUE(WaitIdle(*texture));
    for (TglBitmapFileType type : {ftPNG, ftBMP, ftJPEG, ftTGA, ftDDS, ftRAW}) {
      SCOPED_TRACE(formatName + " as file type " + std::to_string(type));
      TMemoryStream stream;
      texture->SaveToStream(stream, type);
      stream.SetPosition(0);
      TglBitmapData saved;
      saved.LoadFromStream(stream);
      ASSERT_EQ(saved.GetWidth(), kSize);
      ASSERT_EQ(saved.GetHeight(), kSize);
      if (type == ftJPEG) continue;
      ASSERT_TRUE(saved.ConvertTo(format));
      EXPECT_TRUE(PixelsOf(saved) == PixelsOf(*picture)) << "the pixels differ";
    }
  }
}

// The wait for the read-back serves the GUI, where the item can be deleted (its project replaced,
// say) before the render thread comes to the read-back: the save raises then, and writes no
// picture of nothing.
TEST_F(ItemSave, AnItemDeletedWhileItsSaveWaitsRaisesInsteadOfWritingNothing) {
  TMemoryStream raw;
  Pattern(16, tfRGB8ub3)->SaveToStream(raw, ftRAW);
  raw.SetPosition(0);
  auto texture = CreateItem<TTextureItem>();
  texture->LoadFromStream(raw);
  ASSERT_TRUE(WaitIdle(*texture));
  TTextureItem* saving = texture.get();
  // The render thread is held until the deletion is through, so that the read-back comes after it.
  TEvent deleted;
  BackgroundRenderer().PostMessage(std::make_shared<TRenderCallbackMsg>([&deleted] { deleted.WaitFor(INFINITE); }));
  GuiDispatcher().Queue([&] {
    texture.reset();
    deleted.SetEvent();
  });
  TMemoryStream stream;
  EXPECT_THROW(saving->SaveToStream(stream, ftRAW), Exception);
  EXPECT_EQ(stream.Size(), 0);
  EXPECT_TRUE(PumpUntil([] { return PendingItemReleaseCount() == 0; }));
}

}  // namespace
}  // namespace tsq
