#pragma once
// A matrix, a material and a light as MCF values, the way the 3D preview item stores its scene.
// Vectors are texts of 3 decimals ("0.400; 0.400; 0.400; 1.000;"); a missing value reads as its
// default, a piece of a vector that is no number as 0.
#include "gl/light.h"
#include "gl/material.h"
#include "gl/matrix.h"

namespace tsq {

class TutlMCFSection;

// Rows "AxisX", "AxisY", "AxisZ", "Pos" (elements 0..3, 4..7, 8..11, 12..15); identity rows
// by default.
void WriteMatrixSettings(TutlMCFSection& section, const TGLMatrixf4& matrix);
TGLMatrixf4 ReadMatrixSettings(const TutlMCFSection& section);

// "Ambient", "Diffuse", "Specular", "Emission", "Shininess"; DefaultMaterialData by default.
void WriteMaterialSettings(TutlMCFSection& section, const TglcMaterialData& data);
TglcMaterialData ReadMaterialSettings(const TutlMCFSection& section);

// "Ambient", "Diffuse", "Specular", "Position", "SpotDirection", "SpotExponent", "SpotCutoff",
// "ConstantAtt", "LinearAtt", "QuadraticAtt"; DefaultLightData by default.
void WriteLightSettings(TutlMCFSection& section, const TglcLightData& data);
TglcLightData ReadLightSettings(const TutlMCFSection& section);

}  // namespace tsq
