#pragma once
// The lights of GL's fixed-function lighting: a plain record of colours, position, attenuation and
// spot parameters, edited through the setters, and a bind that hands the parts a light type uses
// to GL (the rest as GL's own defaults).
#include <cstdint>

#include "gl/gl_function_pointer.h"  // GL types and constants
#include "gl/vector.h"

namespace tsq {

struct TglcLightData {
  TGLVectorf4 Ambient;
  TGLVectorf4 Diffuse;
  TGLVectorf4 Specular;
  TGLVectorf4 Position;  // w = 0 makes a directional light
  TGLVectorf3 SpotDirection;
  float SpotExponent = 0;
  float SpotCutoff = 0;
  float ConstantAtt = 0;
  float LinearAtt = 0;
  float QuadraticAtt = 0;
};

extern const TglcLightData DefaultLightData;

// BindLight takes any other value too (it binds the defaults for it); the fixed underlying type
// makes every int a value of the type, where a plain enum of these three holds only 0 to 3.
enum TglcLightType : int32_t { ltGlobal = 0, ltPoint = 1, ltSpot = 2 };

class TglcLight {
public:
  // Data starts as the default of the class being created. Derived classes with other defaults
  // hand theirs up through the protected constructor, since a virtual call cannot reach them here.
  TglcLight() : TglcLight(GetDefaultData()) {}
  virtual ~TglcLight() = default;

  const TglcLightData& Data() const { return data_; }

  virtual void SetAmbient(const TGLVectorf4& value) { data_.Ambient = value; }
  virtual void SetDiffuse(const TGLVectorf4& value) { data_.Diffuse = value; }
  virtual void SetSpecular(const TGLVectorf4& value) { data_.Specular = value; }
  virtual void SetPosition(const TGLVectorf4& value) { data_.Position = value; }
  virtual void SetSpotDirection(const TGLVectorf3& value) { data_.SpotDirection = value; }
  virtual void SetSpotExponent(float value) { data_.SpotExponent = value; }
  virtual void SetSpotCutoff(float value) { data_.SpotCutoff = value; }
  virtual void SetConstantAtt(float value) { data_.ConstantAtt = value; }
  virtual void SetLinearAtt(float value) { data_.LinearAtt = value; }
  virtual void SetQuadraticAtt(float value) { data_.QuadraticAtt = value; }
  virtual void SetData(const TglcLightData& value) { data_ = value; }
  virtual void Bind(GLenum lightNumber, bool enableLighting) const = 0;

  static TglcLightData GetDefaultData() { return DefaultLightData; }

  TGLVectorf3 GetPosition3f() const { return Vector3fFrom4f(data_.Position); }
  // Stores the direction with w = 0, which makes the light directional.
  void SetPosition3f(const TGLVectorf3& value) { SetPosition(Vector4fFrom3f(value, 0)); }

  // GL_POSITION goes through the modelview matrix current at the call: set it first.
  static void BindLight(GLenum lightNumber, const TglcLightData& data, bool enableLighting,
                        TglcLightType lightType);

protected:
  explicit TglcLight(const TglcLightData& defaults) : data_(defaults) {}

private:
  TglcLightData data_;
};

// A light of colours and position only: it binds attenuation and spot parameters as GL's
// defaults, whatever its record holds.
class TglcLightGlobal : public TglcLight {
public:
  void Bind(GLenum lightNumber, bool enableLighting) const override {
    BindLight(lightNumber, Data(), enableLighting, ltGlobal);
  }
};

}  // namespace tsq
