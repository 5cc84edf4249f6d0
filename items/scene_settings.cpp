#include "items/scene_settings.h"

#include "foundation/mcf_section.h"
#include "gl/vector_text.h"

namespace tsq {
namespace {

constexpr int kDecimals = 3;
const char* const kMatrixRows[4] = {"AxisX", "AxisY", "AxisZ", "Pos"};

// One key of a section, written from and read into a value of its type. A value read in starts
// as its default, and the default goes through the same text form as a stored value, so that
// both read alike.
void Store(TutlMCFSection& section, const char* name, const TGLVectorf4& value) {
  section.SetString(name, Vector4fToStr(value, kDecimals));
}
void Store(TutlMCFSection& section, const char* name, const TGLVectorf3& value) {
  section.SetString(name, Vector3fToStr(value, kDecimals));
}
void Store(TutlMCFSection& section, const char* name, float value) { section.SetFloat(name, value); }

void Load(const TutlMCFSection& section, const char* name, TGLVectorf4& value) {
  value = StrToVector4f(section.GetString(name, Vector4fToStr(value, kDecimals)));
}
void Load(const TutlMCFSection& section, const char* name, TGLVectorf3& value) {
  value = StrToVector3f(section.GetString(name, Vector3fToStr(value, kDecimals)));
}
void Load(const TutlMCFSection& section, const char* name, float& value) {
  value = static_cast<float>(section.GetFloat(name, value));
}

// The stored keys of a material and of a light, each with its member: writing and reading walk
// the one list, so that they cannot drift apart.
template <class Material, class Visit>
void ForEachMaterialKey(Material& data, Visit&& visit) {
  visit("Ambient", data.Ambient);
  visit("Diffuse", data.Diffuse);
  visit("Specular", data.Specular);
  visit("Emission", data.Emission);
  visit("Shininess", data.Shininess);
}

template <class Light, class Visit>
void ForEachLightKey(Light& data, Visit&& visit) {
  visit("Ambient", data.Ambient);
  visit("Diffuse", data.Diffuse);
  visit("Specular", data.Specular);
  visit("Position", data.Position);
  visit("SpotDirection", data.SpotDirection);
  visit("SpotExponent", data.SpotExponent);
  visit("SpotCutoff", data.SpotCutoff);
  visit("ConstantAtt", data.ConstantAtt);
  visit("LinearAtt", data.LinearAtt);
  visit("QuadraticAtt", data.QuadraticAtt);
}

}  // namespace

void WriteMatrixSettings(TutlMCFSection& section, const TGLMatrixf4& matrix) {
  const float* m = matrix.Data();
  for (int row = 0; row < 4; ++row) {
    const float* r = m + 4 * row;
    Store(section, kMatrixRows[row], Vector4f(r[0], r[1], r[2], r[3]));
  }
}

TGLMatrixf4 ReadMatrixSettings(const TutlMCFSection& section) {
  TGLMatrixf4 result = IdentityMatrix4f;
  float* m = result.Data();
  for (int row = 0; row < 4; ++row) {
    float* r = m + 4 * row;
    TGLVectorf4 value = Vector4f(r[0], r[1], r[2], r[3]);
    Load(section, kMatrixRows[row], value);
    r[0] = value.x;
    r[1] = value.y;
    r[2] = value.z;
    r[3] = value.w;
  }
  return result;
}

void WriteMaterialSettings(TutlMCFSection& section, const TglcMaterialData& data) {
  ForEachMaterialKey(data, [&](const char* name, const auto& value) { Store(section, name, value); });
}

TglcMaterialData ReadMaterialSettings(const TutlMCFSection& section) {
  TglcMaterialData result = DefaultMaterialData;
  ForEachMaterialKey(result, [&](const char* name, auto& value) { Load(section, name, value); });
  return result;
}

void WriteLightSettings(TutlMCFSection& section, const TglcLightData& data) {
  ForEachLightKey(data, [&](const char* name, const auto& value) { Store(section, name, value); });
}

TglcLightData ReadLightSettings(const TutlMCFSection& section) {
  TglcLightData result = DefaultLightData;
  ForEachLightKey(result, [&](const char* name, auto& value) { Load(section, name, value); });
  return result;
}

}  // namespace tsq
