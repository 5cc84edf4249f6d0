// Writes the three preset projects of the data archive into the folder named on the command
// line: "colormap.tsqp", "heightmap.tsqp" and "heightmap_ex.tsqp". Run by the build, needs no
// display: the pictures are drawn here and the projects written with the program's own writers.
#include <cstdio>
#include <exception>
#include <string>
#include <utility>

#include "gl/light.h"
#include "gl/material.h"
#include "items/item_3d.h"
#include "items/scene_settings.h"
#include "tools/presetgen/preset_pictures.h"
#include "tools/presetgen/preset_project.h"

namespace tsq::presetgen {
namespace {

std::string AddTexture(TPresetProject& project, const std::string& caption, TGridPlace place,
                       TglBitmapData& picture) {
  const std::string item = project.AddItem("TTextureItem", caption, place);
  project.SetPicture(item, picture);
  return item;
}

std::string AddLinked(TPresetProject& project, const char* className, const std::string& caption, TGridPlace place,
                      const std::string& source) {
  const std::string item = project.AddItem(className, caption, place);
  project.Link(item, 0, source);
  return item;
}

// A 3D preview as a fresh one stands: the default view, material and overhead light, here on
// the given mesh, showing colorMap with normalMap for its bumps (either may be empty).
void AddPreview(TPresetProject& project, TGridPlace place, const char* mesh, const std::string& colorMap,
                const std::string& normalMap) {
  const std::string item = project.AddItem("TItem3D", "Preview", place);
  TutlMCFSection& settings = project.Settings(item);
  settings.SetString("MeshType", mesh);
  WriteMatrixSettings(settings.Section("Position"), TItem3D::DefaultPosition());
  WriteMaterialSettings(settings.Section("Material"), DefaultMaterialData);
  TglcLightData light = DefaultLightData;
  // From above and in front of the viewer, so that the preview shows the surface lit.
  light.Position = Vector4fFrom3f(Vector3f(0.3f, 0.5f, 1), 0);
  WriteLightSettings(settings.Section("Lights.Light000"), light);
  if (!colorMap.empty()) project.Link(item, 0, colorMap);
  if (!normalMap.empty()) project.Link(item, 1, normalMap);
}

// A colour picture through levels, hue / saturation and brightness / contrast onto a cube.
void Colormap(TPresetProject& project) {
  auto picture = BrickColorPicture();
  const std::string color = AddTexture(project, "Bricks", {0, 0}, *picture);
  const std::string levels = AddLinked(project, "TLevelFilter", "Levels", {1, 0}, color);
  project.Settings(levels).SetFloat("Low", 0.05);
  project.Settings(levels).SetFloat("Middle", 0.45);
  project.Settings(levels).SetFloat("High", 0.95);
  const std::string hueSat = AddLinked(project, "THueSaturationFilter", "Hue / Saturation", {2, 0}, levels);
  project.Settings(hueSat).SetFloat("Hue", 0.03);
  project.Settings(hueSat).SetFloat("Saturation", 1.2);
  const std::string brightCont =
      AddLinked(project, "TBrightnessContrastFilter", "Brightness / Contrast", {3, 0}, hueSat);
  project.Settings(brightCont).SetFloat("Brightness", 0.05);
  project.Settings(brightCont).SetFloat("Contrast", 0.1);
  AddPreview(project, {4, 0}, "mtCube", brightCont, "");
}

// A height picture through monochrome and blur into a normal map, shown with its colours.
void Heightmap(TPresetProject& project) {
  auto picture = BrickColorPicture();
  const std::string color = AddTexture(project, "Bricks", {0, 0}, *picture);
  const std::string mono = AddLinked(project, "TMonochromaticGenerator", "Height", {0, 1}, color);
  const std::string blur = AddLinked(project, "TBlurGenerator", "Blur", {1, 1}, mono);
  project.Settings(blur).SetFloat("Radius", 2.0);
  project.Settings(blur).SetString("BlurType", "btGaussian");
  const std::string normal = AddLinked(project, "TNormalMapGenerator", "Normal Map", {2, 1}, blur);
  project.Settings(normal).SetFloat("Level", 4.0);
  AddPreview(project, {3, 0}, "mtSphere", color, normal);
}

const char* const kVignetteVertex =
    "{$VARYING vec2 vUv}\n"
    "{$MAIN}\n"
    "  vUv = gl_MultiTexCoord0.st;\n"
    "  gl_Position = gl_ModelViewProjectionMatrix * gl_Vertex;\n"
    "{$END}\n";

// Darkens the corners of its source, as old photographs do.
const char* const kVignetteFragment =
    "{$VARYING vec2 vUv}\n"
    "{$UNIFORM sampler2D uSource}\n"
    "{$MAIN}\n"
    "  vec4 color = texture2D(uSource, vUv);\n"
    "  vec2 d = vUv - vec2(0.5);\n"
    "  gl_FragColor = vec4(color.rgb * (1.0 - 1.2 * dot(d, d)), color.a);\n"
    "{$END}\n";

void AddStage(TPresetProject& project, const std::string& item, int index, const char* type, const char* file,
              const char* content) {
  TutlMCFSection& stage = project.Settings(item).Section(std::string("Shaders.Shader00") + char('0' + index));
  stage.SetString("Name", type[2] == 'V' ? "Vertex" : "Fragment");
  stage.SetString("ShaderType", type);
  stage.SetString("Filename", file);
  stage.SetString("ShaderClass", "");
  const std::string saved = std::string("SFPF000000000000000") + char('1' + index) + "_" + file;
  stage.SetString("SaveFilename", saved);
  project.AddMember(item + "_" + saved, content);
}

void AddBlendLayer(TPresetProject& project, const std::string& blend, int index, const char* src, const char* dst) {
  TutlMCFSection& layer = project.Settings(blend).Section(std::string("Items.Item000") + char('0' + index));
  layer.SetString("SrcFactor", src);
  layer.SetString("DstFactor", dst);
  layer.SetString("Scale", "bisStrech");
}

// Noise detection, two normal maps at different scales and their merge, height packed into the
// normal map's alpha, a blend and a custom shader.
void HeightmapExtended(TPresetProject& project) {
  auto colorPicture = BrickColorPicture();
  auto heightPicture = BrickHeightPicture();
  const std::string color = AddTexture(project, "Bricks", {0, 0}, *colorPicture);
  const std::string height = AddTexture(project, "Height", {0, 1}, *heightPicture);
  const std::string noise = AddLinked(project, "TNoiseDetectionGenerator", "Noise", {1, 0}, color);
  const std::string fine = AddLinked(project, "TNormalMapGenerator", "Fine Normals", {1, 1}, height);
  project.Settings(fine).SetFloat("Level", 2.0);
  const std::string blur = AddLinked(project, "TBlurGenerator", "Blur", {1, 2}, height);
  project.Settings(blur).SetFloat("Radius", 6.0);
  const std::string coarse = AddLinked(project, "TNormalMapGenerator", "Coarse Normals", {2, 2}, blur);
  project.Settings(coarse).SetFloat("Level", 8.0);

  const std::string normals = project.AddItem("TNormalMapMergeGenerator", "Merged Normals", {2, 1});
  project.Settings(normals).Section("Items.Item0000").SetFloat("Level", 1.0);
  project.Settings(normals).Section("Items.Item0001").SetFloat("Level", 0.5);
  project.Link(normals, 0, fine);
  project.Link(normals, 1, coarse);

  const std::string packed = project.AddItem("TMergeGenerator", "Normal + Height", {3, 1});
  project.Settings(packed).SetString("dcRed", "scSource0Red");
  project.Settings(packed).SetString("dcGreen", "scSource0Green");
  project.Settings(packed).SetString("dcBlue", "scSource0Blue");
  project.Settings(packed).SetString("dcAlpha", "scSource1Red");
  project.Link(packed, 0, normals);
  project.Link(packed, 1, height);

  const std::string blend = project.AddItem("TBlendGenerator", "Blend", {2, 0});
  AddBlendLayer(project, blend, 0, "bfOne", "bfZero");
  // The noise's edges are added onto the bricks, which outlines the mortar.
  AddBlendLayer(project, blend, 1, "bfOne", "bfOne");
  project.Link(blend, 0, color);
  project.Link(blend, 1, noise);

  const std::string custom = project.AddItem("TCustomShaderItem", "Vignette", {3, 0});
  AddStage(project, custom, 0, "stVertex", "vignette_vert.shdr", kVignetteVertex);
  AddStage(project, custom, 1, "stFragment", "vignette_frag.shdr", kVignetteFragment);
  project.Settings(custom).Section("Sources.Source000").SetString("UniformName", "uSource");
  project.Settings(custom).SetString("Format", "tfRGBA8ub4");
  project.Settings(custom).SetBool("FixedSize", false);
  project.Link(custom, 0, blend);
  AddPreview(project, {4, 1}, "mtPlane", custom, packed);
}

}  // namespace
}  // namespace tsq::presetgen

int main(int argc, char** argv) {
  using namespace tsq::presetgen;
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s OUTPUT_FOLDER\n", argv[0]);
    return 2;
  }
  const std::string folder = std::string(argv[1]) + "/";
  try {
    const std::pair<void (*)(TPresetProject&), const char*> presets[] = {
        {&Colormap, "colormap.tsqp"}, {&Heightmap, "heightmap.tsqp"}, {&HeightmapExtended, "heightmap_ex.tsqp"}};
    for (auto [build, file] : presets) {
      TPresetProject project;
      build(project);
      project.SaveToFile(folder + file);
    }
  } catch (const std::exception& error) {
    std::fprintf(stderr, "%s\n", error.what());
    return 1;
  }
  return 0;
}
