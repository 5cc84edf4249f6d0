#pragma once
// The fixture of the custom shader item tests: shader files and source pictures in a temporary
// folder, texture items made from them, and GL work run on the real render thread.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "gl/bitmap_data.h"
#include "items/custom_shader_item.h"
#include "items/custom_shader_source.h"
#include "items/custom_shader_stage.h"
#include "items/custom_shader_uniform.h"
#include "render/render_callback_msg.h"
#include "render/sync_msg_wait.h"
#include "items/texture_item.h"
#include "tests/gl/bitmap_test_util.h"
#include "tests/items/item_test_fixture.h"
#include "tests/support/temp_dir.h"

namespace tsq {

class CustomShaderTest : public ItemTest {
protected:
  using TShader = TCustomShaderItem::TShaderItem;
  using TUniform = TCustomShaderItem::TUniform;

  static std::string Example(const std::string& name) { return std::string(TSQ_SOURCE_DIR) + "/examples/" + name; }

  std::string WriteFile(const std::string& name, const std::string& text) {
    const std::string file = dir_.File(name);
    test::WriteWholeFile(file, text);
    return file;
  }

  // A texture item of random RGBA pixels; picture receives them as loaded.
  TItemPtr<TTextureItem> Texture(int32_t width, int32_t height, uint32_t seed) {
    auto picture = testing_bitmap::MakeImage(tfRGBA8ub4, width, height, seed);
    TMemoryStream stream;
    picture->SaveToStream(stream, ftPNG);
    auto item = CreateItem<TTextureItem>();
    item->LoadFromFile(WriteFile("p" + std::to_string(seed) + ".png", stream.ToString()), tfRGBA8ub4);
    EXPECT_TRUE(WaitIdle(*item));
    return item;
  }

  static TShader& AddStage(TCustomShaderItem& item, const std::string& file, const std::string& shaderClass = "",
                           GLenum type = GL_FRAGMENT_SHADER) {
    TShader& stage = *item.GetShader(item.AddShader());
    stage.SetShaderType(type);
    stage.SetShaderClass(shaderClass);
    stage.SetFilename(file);
    return stage;
  }

  static TUniform& AddUniform(TShader& stage, const std::string& name, TUniformType type,
                              std::initializer_list<double> values = {}, bool transpose = false) {
    TUniform& uniform = *stage.GetUniform(stage.AddUniform());
    uniform.SetName(name);
    TUniformValue value = ZeroUniformValue();
    value.UniformType = type;
    value.Transpose = transpose;
    int i = 0;
    for (double v : values) {
      switch (UniformGroupOf(type)) {
        case TUniformGroup::ugFloat: value.SetFloat(i, static_cast<float>(v)); break;
        case TUniformGroup::ugInteger: value.SetInteger(i, static_cast<int32_t>(v)); break;
        case TUniformGroup::ugDouble: value.SetDouble(i, v); break;
        case TUniformGroup::ugNone: break;
      }
      ++i;
    }
    uniform.SetValue(value);
    return uniform;
  }

  // Links source to a new entry whose sampler is named uniformName.
  static void AddSource(TCustomShaderItem& item, TItem2D& source, const std::string& uniformName) {
    const int32_t index = item.GetSourceItemCount();
    item.SetSource(index, &source);
    item.GetSourceItem(index)->SetUniformName(uniformName);
  }

  // Runs work on the render thread and waits for it.
  void OnRenderThread(std::function<void()> work) {
    auto message = std::make_shared<TSyncRenderCallbackMsg>(std::move(work));
    BackgroundRenderer().PostMessage(message);
    ASSERT_EQ(WaitForSyncMsg(*message), TWaitResult::wrSignaled);
  }

  test::TempDir dir_;
};

}  // namespace tsq
