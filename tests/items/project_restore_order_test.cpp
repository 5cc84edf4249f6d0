// A project with an item of every class, restored with its sections in every order that matters:
// the loader restores them in the order of their names, and the names are the saving process's
// addresses, so any order can occur. The names are rewritten here (in the configuration and in
// the data members' names) so that each rotation of the saved order, and its reverse, really is
// the order of restoring; each time the links, the settings and the pixels are those of the
// project as it was saved.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include "foundation/format.h"
#include "foundation/stream.h"
#include "items/blend_generator.h"
#include "items/custom_shader_property.h"
#include "items/blur_generator.h"
#include "items/brightness_contrast_filter.h"
#include "items/hue_saturation_filter.h"
#include "items/item_3d.h"
#include "items/item_class.h"
#include "items/item_classes.h"
#include "items/item_list.h"
#include "items/level_filter.h"
#include "items/merge_generator.h"
#include "items/monochromatic_generator.h"
#include "items/noise_detection_generator.h"
#include "items/normal_map_generator.h"
#include "items/normal_map_merge_generator.h"
#include "items/tar_file_reader.h"
#include "items/tar_file_writer.h"
#include "tests/items/custom_shader_fixture.h"
#include "tests/support/command_output.h"
#include "tests/support/items/project_config.h"
#include "tests/items/shader_test_support.h"

namespace tsq {
namespace {

namespace fs = std::filesystem;

// The item section names of a configuration, in the order the file lists them (their name order).
std::vector<std::string> SectionNames(const std::string& config) {
  static const std::regex section("\n  (Item[0-9A-F]{16}):\n");
  std::vector<std::string> names;
  for (auto it = std::sregex_iterator(config.begin(), config.end(), section); it != std::sregex_iterator(); ++it)
    names.push_back((*it)[1]);
  return names;
}

// Each item by caption: its class and its slots, an empty one as "-".
using TLinks = std::map<std::string, std::string>;

TLinks LinksOf(TItemList& list) {
  TLinks links;
  for (int32_t i = 0; i < list.GetCount(); ++i) {
    TItem& item = *list.GetItem(i);
    std::string& line = links[item.Caption()];
    line = item.ClassName();
    if (auto* consumer = dynamic_cast<IItemConsumer*>(&item))
      for (int32_t slot = 0; slot < consumer->GetSourceCount(); ++slot) {
        TItem2D* source = consumer->GetSource(slot);
        line += " " + (source ? source->Caption() : std::string("-"));
      }
  }
  return links;
}

class ProjectRestoreOrder : public CustomShaderTest {
protected:
  void SetUp() override {
    CustomShaderTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    test::MountBuiltDataArchive();
    RegisterItemClasses();
    list_ = std::make_unique<TItemList>();
  }
  void TearDown() override {
    if (list_) list_->Clear();
    list_.reset();
    UnregisterItemClasses();
    CustomShaderTest::TearDown();
  }

  template <class T>
  T& Add(const std::string& caption) {
    auto& item = static_cast<T&>(*list_->AddItem(ItemClassOf<T>()));
    item.SetCaption(caption);
    return item;
  }

  TTextureItem& Texture(const std::string& caption, TglBitmapFormat format, int32_t width, int32_t height,
                        uint32_t seed) {
    TMemoryStream png;
    testing_bitmap::MakeImage(format, width, height, seed)->SaveToStream(png, ftPNG);
    auto& texture = Add<TTextureItem>(caption);
    texture.LoadFromFile(WriteFile(caption + ".png", png.ToString()), format);
    // Loaded before anything links to it: every consumer is built on a source of its size, as
    // the reference that the restored projects are held to.
    EXPECT_TRUE(WaitIdle(texture));
    return texture;
  }

  // The graph of the program's every-item project, with sources of several sizes, and the
  // noise detection behind the levels filter as well.
  void BuildProject() {
    auto& rgb = Texture("Rgb", tfRGB8ub3, 24, 16, 11);
    auto& rgba = Texture("Rgba", tfRGBA8ub4, 13, 7, 12);
    auto& lum = Texture("Lum", tfLuminance8ub1, 20, 12, 13);
    auto& lumAlpha = Texture("LumAlpha", tfLuminance8Alpha8ub2, 16, 16, 14);
    auto& hueSat = Add<THueSaturationFilter>("HueSat");
    hueSat.SetSource(0, &rgb);
    hueSat.SetHue(0.25f);
    auto& brightCont = Add<TBrightnessContrastFilter>("BrightCont");
    brightCont.SetBrightness(0.1f);
    brightCont.SetSource(0, &hueSat);
    auto& levels = Add<TLevelFilter>("Levels");
    levels.SetSource(0, &rgba);
    levels.SetMiddle(0.4f);
    auto& mono = Add<TMonochromaticGenerator>("Mono");
    mono.SetRed(0.5f);
    mono.SetSource(0, &brightCont);
    auto& noise = Add<TNoiseDetectionGenerator>("Noise");
    noise.SetSource(0, &levels);
    auto& lumNoise = Add<TNoiseDetectionGenerator>("LumNoise");
    lumNoise.SetSource(0, &lum);
    auto& blur = Add<TBlurGenerator>("Blur");
    blur.SetSource(0, &mono);
    blur.SetRadius(3.0f);
    auto& blend = Add<TBlendGenerator>("Blend");
    blend.SetSource(0, &levels);
    blend.SetSource(1, &lumNoise);
    blend.GetBlendItem(0)->SetSrcFactor(GL_SRC_ALPHA);
    auto& merge = Add<TMergeGenerator>("Merge");
    merge.SetSource(0, &blur);
    merge.SetSource(1, &lumAlpha);
    auto& normalMap = Add<TNormalMapGenerator>("NormalMap");
    normalMap.SetLevel(3.5f);
    normalMap.SetSource(0, &blur);
    auto& normalMerge = Add<TNormalMapMergeGenerator>("NormalMerge");
    normalMerge.SetSource(0, &normalMap);
    normalMerge.SetSource(1, &merge);
    normalMerge.GetMergeItem(0)->SetLevel(0.75f);
    auto& custom = Add<TCustomShaderItem>("Custom");
    AddSource(custom, noise, "uSource");
    AddStage(custom, Example("tint.shdr"), "TintVert", GL_VERTEX_SHADER);
    TShader& fragment = AddStage(custom, Example("tint.shdr"), "TintFrag");
    fragment.FindProperty("Invert")->SetValue(TengVariant("True"));
    AddUniform(fragment, "uTint", utVec4, {0.5, 1, 0.25, 1});
    auto& preview = Add<TItem3D>("Preview");
    preview.SetSource(0, &custom);
    preview.SetMeshType(TMeshType::mtCube);
    preview.SetSource(1, &normalMerge);
  }

  // Every item idle at the same moment: one that settled early starts again when a source behind
  // it finishes later.
  bool AllSettled() {
    return PumpUntil([&] {
      for (int32_t i = 0; i < list_->GetCount(); ++i) {
        TItem& item = *list_->GetItem(i);
        if (auto* item2D = dynamic_cast<TItem2D*>(&item)) {
          if (item2D->Status() != isNormal || item2D->UpdateCount() != 0) return false;
        } else if (auto* item3D = dynamic_cast<TItem3D*>(&item)) {
          if (item3D->MeshLoading() || item3D->Status() != isNormal) return false;
        }
      }
      return true;
    });
  }

  std::map<std::string, std::unique_ptr<TglBitmapData>> Pixels() {
    std::map<std::string, std::unique_ptr<TglBitmapData>> pixels;
    for (int32_t i = 0; i < list_->GetCount(); ++i)
      if (auto* item = dynamic_cast<TItem2D*>(list_->GetItem(i))) pixels[item->Caption()] = ReadBack(*item);
    return pixels;
  }

  // The saved project with its sections renamed so that they sort in the order given (indices
  // into the saved order): the configuration and the data members' names alike.
  std::string Reordered(const std::string& saved, const std::vector<std::string>& names,
                        const std::vector<size_t>& order, const std::string& fileName) {
    std::map<std::string, std::string> renamed;
    for (size_t rank = 0; rank < order.size(); ++rank)
      renamed[names[order[rank]]] = Format("Item%.16d", static_cast<int32_t>(rank + 1));
    const fs::path unpacked = dir_.File(fileName + ".d");
    fs::create_directories(unpacked);
    EXPECT_EQ(test::CommandOutput("tar -xf '" + saved + "' -C '" + unpacked.string() + "' 2>&1 && echo ok"), "ok\n");
    const std::string file = dir_.File(fileName);
    TTarFileWriter writer(file);
    auto add = [&](const std::string& member, std::string content) {
      TMemoryStream stream;
      stream.WriteBuffer(content.data(), static_cast<int64_t>(content.size()));
      stream.SetPosition(0);
      writer.SaveStream(member, stream);
    };
    std::string config;
    for (const auto& entry : fs::directory_iterator(unpacked)) {
      const std::string member = entry.path().filename().string();
      const std::string content = test::ReadWholeFile(entry.path().string());
      if (member == "config.mcf") {
        config = content;
        continue;
      }
      add(test::Neutralised(member, renamed), content);
    }
    config = test::Neutralised(config, renamed);
    EXPECT_EQ(SectionNames(config).size(), names.size());
    add("config.mcf", config);
    writer.Finish();
    return file;
  }

  std::unique_ptr<TItemList> list_;
};

TEST_F(ProjectRestoreOrder, EveryRotationAndTheReverseOfTheSectionsRestoreTheSavedProject) {
  BuildProject();
  ASSERT_TRUE(AllSettled());
  const TLinks links = LinksOf(*list_);
  ASSERT_EQ(links.at("Merge"), "TMergeGenerator Blur LumAlpha");
  ASSERT_EQ(links.at("Preview"), "TItem3D Custom NormalMerge");
  const auto pixels = Pixels();
  const std::string saved = dir_.File("saved.tsqp");
  list_->SaveToFile(saved);
  const std::string config = test::ProjectConfig(saved);
  const std::string normalised = test::NormalisedConfig(saved);
  const std::vector<std::string> names = SectionNames(config);
  ASSERT_EQ(names.size(), static_cast<size_t>(list_->GetCount()));
  std::vector<std::string> captions;  // by the saved sections' order
  for (const std::string& name : names)
    for (int32_t i = 0; i < list_->GetCount(); ++i)
      if (ItemSectionName(list_->GetItem(i)) == name) captions.push_back(list_->GetItem(i)->Caption());
  ASSERT_EQ(captions.size(), names.size());

  std::vector<std::vector<size_t>> orders;
  for (size_t shift = 0; shift < names.size(); ++shift) {
    std::vector<size_t> order;
    for (size_t i = 0; i < names.size(); ++i) order.push_back((i + shift) % names.size());
    orders.push_back(order);
  }
  std::vector<size_t> reverse;
  for (size_t i = names.size(); i-- > 0;) reverse.push_back(i);
  orders.push_back(reverse);

  for (size_t o = 0; o < orders.size(); ++o) {
    const std::string what = o + 1 < orders.size() ? "rotation " + std::to_string(o) : "reverse";
    SCOPED_TRACE(what);
    const std::string file = Reordered(saved, names, orders[o], "order" + std::to_string(o) + ".tsqp");
    list_->LoadFromFile(file);
    ASSERT_TRUE(AllSettled());
    // The loader made the items in the order of their sections: the order asked for.
    ASSERT_EQ(list_->GetCount(), static_cast<int32_t>(names.size()));
    for (size_t i = 0; i < names.size(); ++i)
      ASSERT_EQ(list_->GetItem(static_cast<int32_t>(i))->Caption(), captions[orders[o][i]]) << i;
    EXPECT_EQ(LinksOf(*list_), links);
    const std::string again = dir_.File("again" + std::to_string(o) + ".tsqp");
    list_->SaveToFile(again);
    EXPECT_EQ(test::NormalisedConfig(again), normalised);
    const auto now = Pixels();
    ASSERT_EQ(now.size(), pixels.size());
    for (const auto& [caption, picture] : pixels) {
      ASSERT_EQ(now.count(caption), 1u) << caption;
      testing_bitmap::ExpectSamePixels(*picture, *now.at(caption), what + ": " + caption);
    }
  }
}

}  // namespace
}  // namespace tsq
