// The project loader on project archives made from the input: the bytes are the configuration
// "config.mcf", and beside it the archive holds, for every item section the configuration names,
// a small picture as texture data, a small mesh as 3D data and, for every custom shader stage, a
// small shader file under the name the stage stored. So the mutations land in the settings of
// every item class instead of in the archive's 512-byte blocks (project_file_fuzz.cpp fuzzes the
// archive itself). The world of items is project_fuzz_world.h's. With TSQ_PROJECT_SEEDS=<dir> it
// writes its seed configurations (one item of every class, linked into one graph) there with the
// program's own writer and ends.
// fuzz-links: tsq_items PkgConfig::ARCHIVE PkgConfig::GTK2
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "foundation/mcf_file.h"
#include "gl/gl_function_pointer.h"
#include "gl/mesh_data.h"
#include "gl/mesh_data_writer.h"
#include "items/blend_generator.h"
#include "items/blur_generator.h"
#include "items/brightness_contrast_filter.h"
#include "items/custom_shader_item.h"
#include "items/custom_shader_source.h"
#include "items/custom_shader_stage.h"
#include "items/custom_shader_uniform.h"
#include "items/hue_saturation_filter.h"
#include "items/item_3d.h"
#include "items/item_consumer.h"
#include "items/level_filter.h"
#include "items/merge_generator.h"
#include "items/monochromatic_generator.h"
#include "items/noise_detection_generator.h"
#include "items/normal_map_generator.h"
#include "items/normal_map_merge_generator.h"
#include "items/tar_file_reader.h"
#include "items/texture_item.h"
#include "project_fuzz_world.h"
#include "project_tar.h"

namespace tsq {
namespace {

using fuzz::TarOf;
using TMember = fuzz::TTarMember;

std::string RawPicture(int32_t index) {
  static const TglBitmapFormat kFormats[] = {tfRGBA8ub4, tfRGB8ub3, tfLuminance8ub1, tfRGBA16us4};
  TMemoryStream stream;
  fuzz::WriteRawPicture(stream, 3 + index % 2, 2 + index % 3, kFormats[index % 4]);
  return stream.ToString();
}

// One triangle with every vertex part.
std::string Mesh() {
  TresMeshData mesh;
  mesh.SetPrimitiveMode(GL_TRIANGLES);
  mesh.Vertices() = {{0, 0, 0, 0, 0, 0, 0, 1}, {1, 0, 0, 1, 0, 0, 0, 1}, {0, 1, 0, 0, 1, 0, 0, 1}};
  mesh.Indices() = {0, 1, 2};
  TMemoryStream stream;
  TresMeshDataWriter(&mesh).SaveToStream(stream);
  return stream.ToString();
}

// A shader file that generates for the stage: its main, inside the class it names if any.
std::string ShaderFile(const TutlMCFSection& stage) {
  const std::string shaderClass = stage.GetString("ShaderClass");
  const bool vertex = stage.GetString("ShaderType").find("Vertex") != std::string::npos;
  std::string text = "{$PROPERTY Count '1'}\n{$UNIFORM sampler2D uSource}\n{$UNIFORM vec4 uTint}\n{$MAIN}\n";
  text += vertex ? "  gl_Position = gl_ModelViewProjectionMatrix * gl_Vertex;\n"
                 : "  gl_FragColor = texture2D(uSource, gl_TexCoord[0].st) * uTint * {$ECHO Count}.0;\n";
  text += "{$END}\n";
  return shaderClass.empty() ? text : "{$CLASS " + shaderClass + "}\n" + text + "{$END}\n";
}

// The data members every item of the configuration may ask for; none when it does not parse.
std::vector<TMember> DataMembers(const std::string& config) {
  std::vector<TMember> members;
  TMemoryStream stream;
  stream.WriteBuffer(config.data(), static_cast<int64_t>(config.size()));
  stream.SetPosition(0);
  TutlMCFFile file(nullptr, 1);
  try {
    file.LoadFromStream(stream);
  } catch (const Exception&) {
    return members;  // the loader refuses it the same way
  }
  if (!file.SectionExists("Items")) return members;
  TutlMCFSection& items = file.Section("Items");
  for (int32_t i = 0; i < items.GetSectionCount(); ++i) {
    const std::string& name = items.GetSectionName(i);
    TutlMCFSection& item = items.GetSectionByIndex(i);
    members.push_back({name + ".raw", RawPicture(i)});
    members.push_back({name + ".mesh", Mesh()});
    if (!item.SectionExists("Shaders")) continue;
    TutlMCFSection& stages = item.Section("Shaders");
    for (int32_t s = 0; s < stages.GetSectionCount(); ++s) {
      const TutlMCFSection& stage = stages.GetSectionByIndex(s);
      const std::string saved = stage.GetString("SaveFilename");
      if (!saved.empty()) members.push_back({name + "_" + saved, ShaderFile(stage)});
    }
  }
  return members;
}

// Seeds: every item class once, each consumer fed from the textures or the item before it.

TItem* Add(const TItemClass& itemClass) { return ItemList().AddItem(itemClass); }

void Feed(TItem* consumer, int32_t slot, TItem* source) {
  dynamic_cast<IItemConsumer&>(*consumer).SetSource(slot, dynamic_cast<TItem2D*>(source));
}

TTextureItem* AddTexture(int32_t index) {
  auto* texture = static_cast<TTextureItem*>(Add(ItemClassOf<TTextureItem>()));
  const std::string picture = RawPicture(index);
  TMemoryStream raw;
  raw.WriteBuffer(picture.data(), static_cast<int64_t>(picture.size()));
  raw.SetPosition(0);
  texture->LoadFromStream(raw);
  return texture;
}

void AddCustomShader(const std::filesystem::path& dir, TItem* source) {
  auto* custom = static_cast<TCustomShaderItem*>(Add(ItemClassOf<TCustomShaderItem>()));
  Feed(custom, 0, source);
  custom->GetSourceItem(0)->SetUniformName("uSource");
  for (const GLenum type : {GL_VERTEX_SHADER, GL_FRAGMENT_SHADER}) {
    const bool vertex = type == GL_VERTEX_SHADER;
    TutlMCFFile stageSettings(nullptr, 1);
    stageSettings.SetString("ShaderType", vertex ? "stVertex" : "stFragment");
    stageSettings.SetString("ShaderClass", vertex ? "" : "Tint");
    const std::filesystem::path file = dir / (vertex ? "vert.shdr" : "frag.shdr");
    std::ofstream(file) << ShaderFile(stageSettings);
    auto& stage = *custom->GetShader(custom->AddShader());
    stage.SetShaderType(type);
    stage.SetShaderClass(vertex ? "" : "Tint");
    stage.SetFilename(file.string());
    if (vertex) continue;
    auto& uniform = *stage.GetUniform(stage.AddUniform());
    uniform.SetName("uTint");
    TUniformValue value = ZeroUniformValue();
    value.UniformType = utVec4;
    for (int i = 0; i < 4; ++i) value.SetFloat(i, 0.25f * (i + 1));
    uniform.SetValue(value);
  }
}

void WriteSeeds(const std::filesystem::path& dir) {
  const std::filesystem::path work = std::filesystem::temp_directory_path() / "tsq-project-config-seeds";
  std::filesystem::create_directories(work);
  TTextureItem* rgba = AddTexture(0);
  TTextureItem* rgb = AddTexture(1);
  TTextureItem* grey = AddTexture(2);
  TItem* last = rgba;
  for (const TItemClass* filter : {&ItemClassOf<THueSaturationFilter>(), &ItemClassOf<TBrightnessContrastFilter>(),
                                   &ItemClassOf<TLevelFilter>(), &ItemClassOf<TMonochromaticGenerator>(),
                                   &ItemClassOf<TNoiseDetectionGenerator>(), &ItemClassOf<TBlurGenerator>(),
                                   &ItemClassOf<TNormalMapGenerator>()}) {
    TItem* item = Add(*filter);
    Feed(item, 0, last);
    last = item;
  }
  for (const TItemClass* two : {&ItemClassOf<TBlendGenerator>(), &ItemClassOf<TMergeGenerator>(),
                                &ItemClassOf<TNormalMapMergeGenerator>(), &ItemClassOf<TItem3D>()}) {
    TItem* item = Add(*two);
    Feed(item, 0, rgb);
    Feed(item, 1, grey);
  }
  AddCustomShader(work, last);
  fuzz::SaveSeed(work, "every_item.tsqp");
  TFileStream project((work / "every_item.tsqp").string(), fmOpenRead);
  TTarFileReader reader(project);
  TMemoryStream config;
  if (!reader.LoadStream("config.mcf", config)) exit(1);
  std::filesystem::create_directories(dir);
  std::ofstream(dir / "every_item.mcf", std::ios::binary) << config.ToString();
  std::filesystem::remove_all(work);
}

}  // namespace
}  // namespace tsq

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  tsq::fuzz::StartWorld(*argc, *argv, tsq::WriteSeeds);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace tsq;
  const std::string config(reinterpret_cast<const char*>(data), size);
  std::vector<TMember> members = DataMembers(config);
  members.push_back({"config.mcf", config});
  const std::string tar = TarOf(members);
  TMemoryStream stream;
  fuzz::FillStream(stream, reinterpret_cast<const uint8_t*>(tar.data()), tar.size());
  fuzz::LoadAndSettle(stream);
  return 0;
}
