#include "gl/light.h"

#include "gl/gl_loader.h"

namespace tsq {

const TglcLightData DefaultLightData{
    {0.4f, 0.4f, 0.4f, 1}, {0.7f, 0.7f, 0.7f, 1}, {0.9f, 0.9f, 0.9f, 1}, {0, 0, 1, 0}, {0, 0, -1},
    0, 180, 1, 0, 0};

namespace {

bool IsKnownType(TglcLightType type) { return type == ltGlobal || type == ltPoint || type == ltSpot; }

}  // namespace

void TglcLight::BindLight(GLenum aLightNumber, const TglcLightData& aData, bool aEnableLighting,
                          TglcLightType aLightType) {
  gl::glEnable(aLightNumber);
  if (aEnableLighting) gl::glEnable(GL_LIGHTING);

  const TglcLightData& colours = IsKnownType(aLightType) ? aData : DefaultLightData;
  gl::glLightfv(aLightNumber, GL_AMBIENT, &colours.Ambient.x);
  gl::glLightfv(aLightNumber, GL_DIFFUSE, &colours.Diffuse.x);
  gl::glLightfv(aLightNumber, GL_SPECULAR, &colours.Specular.x);
  gl::glLightfv(aLightNumber, GL_POSITION, &colours.Position.x);

  const bool attenuated = aLightType == ltPoint || aLightType == ltSpot;
  const TglcLightData& attenuation = attenuated ? aData : DefaultLightData;
  gl::glLightfv(aLightNumber, GL_CONSTANT_ATTENUATION, &attenuation.ConstantAtt);
  gl::glLightfv(aLightNumber, GL_LINEAR_ATTENUATION, &attenuation.LinearAtt);
  gl::glLightfv(aLightNumber, GL_QUADRATIC_ATTENUATION, &attenuation.QuadraticAtt);

  const TglcLightData& spot = aLightType == ltSpot ? aData : DefaultLightData;
  gl::glLightfv(aLightNumber, GL_SPOT_DIRECTION, &spot.SpotDirection.x);
  gl::glLightfv(aLightNumber, GL_SPOT_EXPONENT, &spot.SpotExponent);
  gl::glLightfv(aLightNumber, GL_SPOT_CUTOFF, &spot.SpotCutoff);
}

}  // namespace tsq
