#pragma once
// A material of GL's fixed-function lighting: a plain record of colours and shininess that its
// users edit directly, and the bind that hands it to GL.
#include "gl/gl_function_pointer.h"  // GL types and constants
#include "gl/vector.h"

namespace tsq {

struct TglcMaterialData {
  TGLVectorf4 Ambient;
  TGLVectorf4 Diffuse;
  TGLVectorf4 Specular;
  TGLVectorf4 Emission;
  float Shininess = 0;
};

extern const TglcMaterialData DefaultMaterialData;

class TglcMaterial {
public:
  TglcMaterial() : data_(GetDefaultData()) {}

  // Read and written directly by the material's users.
  TglcMaterialData& Data() { return data_; }
  const TglcMaterialData& Data() const { return data_; }

  static TglcMaterialData GetDefaultData() { return DefaultMaterialData; }

  // The 3D view passes GL_FRONT_AND_BACK.
  void Bind(GLenum face) const { BindMaterial(face, data_); }
  // GL keeps its previous shininess when given one outside 0..128, so the value handed over is
  // clamped to that range; the record keeps what the user chose.
  static void BindMaterial(GLenum face, const TglcMaterialData& data);

private:
  TglcMaterialData data_;
};

}  // namespace tsq
