#include "items/scene_settings.h"

#include "foundation/mcf_section.h"
#include "gl/vector_text.h"

namespace tsq {
namespace {

constexpr int kDecimals = 3;
const char* const kMatrixRows[4] = {"AxisX", "AxisY", "AxisZ", "Pos"};

void SetVector4(TutlMCFSection& section, const char* name, const TGLVectorf4& value) {
  section.SetString(name, Vector4fToStr(value, kDecimals));
}

void SetVector3(TutlMCFSection& section, const char* name, const TGLVectorf3& value) {
  section.SetString(name, Vector3fToStr(value, kDecimals));
}

// The default goes through the same text form as a stored value, so both read alike.
TGLVectorf4 GetVector4(const TutlMCFSection& section, const char* name, const TGLVectorf4& defaultValue) {
  return StrToVector4f(section.GetString(name, Vector4fToStr(defaultValue, kDecimals)));
}

TGLVectorf3 GetVector3(const TutlMCFSection& section, const char* name, const TGLVectorf3& defaultValue) {
  return StrToVector3f(section.GetString(name, Vector3fToStr(defaultValue, kDecimals)));
}

float GetSingle(const TutlMCFSection& section, const char* name, float defaultValue) {
  return static_cast<float>(section.GetFloat(name, defaultValue));
}

}  // namespace

void WriteMatrixSettings(TutlMCFSection& aSection, const TGLMatrixf4& aMatrix) {
  const float* m = aMatrix.Data();
  for (int row = 0; row < 4; ++row) {
    const float* r = m + 4 * row;
    SetVector4(aSection, kMatrixRows[row], Vector4f(r[0], r[1], r[2], r[3]));
  }
}

TGLMatrixf4 ReadMatrixSettings(const TutlMCFSection& aSection) {
  TGLMatrixf4 result = IdentityMatrix4f;
  float* m = result.Data();
  for (int row = 0; row < 4; ++row) {
    float* r = m + 4 * row;
    const TGLVectorf4 value = GetVector4(aSection, kMatrixRows[row], Vector4f(r[0], r[1], r[2], r[3]));
    r[0] = value.x;
    r[1] = value.y;
    r[2] = value.z;
    r[3] = value.w;
  }
  return result;
}

void WriteMaterialSettings(TutlMCFSection& aSection, const TglcMaterialData& aData) {
  SetVector4(aSection, "Ambient", aData.Ambient);
  SetVector4(aSection, "Diffuse", aData.Diffuse);
  SetVector4(aSection, "Specular", aData.Specular);
  SetVector4(aSection, "Emission", aData.Emission);
  aSection.SetFloat("Shininess", aData.Shininess);
}

TglcMaterialData ReadMaterialSettings(const TutlMCFSection& aSection) {
  const TglcMaterialData& d = DefaultMaterialData;
  TglcMaterialData result;
  result.Ambient = GetVector4(aSection, "Ambient", d.Ambient);
  result.Diffuse = GetVector4(aSection, "Diffuse", d.Diffuse);
  result.Specular = GetVector4(aSection, "Specular", d.Specular);
  result.Emission = GetVector4(aSection, "Emission", d.Emission);
  result.Shininess = GetSingle(aSection, "Shininess", d.Shininess);
  return result;
}

void WriteLightSettings(TutlMCFSection& aSection, const TglcLightData& aData) {
  SetVector4(aSection, "Ambient", aData.Ambient);
  SetVector4(aSection, "Diffuse", aData.Diffuse);
  SetVector4(aSection, "Specular", aData.Specular);
  SetVector4(aSection, "Position", aData.Position);
  SetVector3(aSection, "SpotDirection", aData.SpotDirection);
  aSection.SetFloat("SpotExponent", aData.SpotExponent);
  aSection.SetFloat("SpotCutoff", aData.SpotCutoff);
  aSection.SetFloat("ConstantAtt", aData.ConstantAtt);
  aSection.SetFloat("LinearAtt", aData.LinearAtt);
  aSection.SetFloat("QuadraticAtt", aData.QuadraticAtt);
}

TglcLightData ReadLightSettings(const TutlMCFSection& aSection) {
  const TglcLightData& d = DefaultLightData;
  TglcLightData result;
  result.Ambient = GetVector4(aSection, "Ambient", d.Ambient);
  result.Diffuse = GetVector4(aSection, "Diffuse", d.Diffuse);
  result.Specular = GetVector4(aSection, "Specular", d.Specular);
  result.Position = GetVector4(aSection, "Position", d.Position);
  result.SpotDirection = GetVector3(aSection, "SpotDirection", d.SpotDirection);
  result.SpotExponent = GetSingle(aSection, "SpotExponent", d.SpotExponent);
  result.SpotCutoff = GetSingle(aSection, "SpotCutoff", d.SpotCutoff);
  result.ConstantAtt = GetSingle(aSection, "ConstantAtt", d.ConstantAtt);
  result.LinearAtt = GetSingle(aSection, "LinearAtt", d.LinearAtt);
  result.QuadraticAtt = GetSingle(aSection, "QuadraticAtt", d.QuadraticAtt);
  return result;
}

}  // namespace tsq
