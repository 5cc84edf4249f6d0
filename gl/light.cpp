/*
 * Sends one light's parameters to GL's fixed-function lighting. Colours with position,
 * attenuation, and spot values form three groups, and the light type decides for each whether it
 * comes from the caller's record or from DefaultLightData. All ten values are sent on every call,
 * so nothing stays from a light bound earlier to the same number.
 */
#include "gl/light.h"

#include "gl/gl_loader.h"

namespace tsq {

// The last five numbers are spot exponent, spot cutoff, then constant, linear and quadratic
// attenuation: 180 means no cone, and 1, 0, 0 keeps full strength at every distance.
const TglcLightData DefaultLightData{
    {0.4f, 0.4f, 0.4f, 1}, {0.7f, 0.7f, 0.7f, 1}, {0.9f, 0.9f, 0.9f, 1}, {0, 0, 1, 0}, {0, 0, -1},
    0, 180, 1, 0, 0};

namespace {

bool IsKnownType(TglcLightType type) { return type == ltGlobal || type == ltPoint || type == ltSpot; }

}  // namespace

void TglcLight::BindLight(GLenum lightNumber, const TglcLightData& data, bool enableLighting,
                          TglcLightType lightType) {
  gl::glEnable(lightNumber);
  if (enableLighting) gl::glEnable(GL_LIGHTING);

  const TglcLightData& colours = IsKnownType(lightType) ? data : DefaultLightData;
  gl::glLightfv(lightNumber, GL_AMBIENT, &colours.Ambient.x);
  gl::glLightfv(lightNumber, GL_DIFFUSE, &colours.Diffuse.x);
  gl::glLightfv(lightNumber, GL_SPECULAR, &colours.Specular.x);
  gl::glLightfv(lightNumber, GL_POSITION, &colours.Position.x);

  const bool attenuated = lightType == ltPoint || lightType == ltSpot;
  const TglcLightData& attenuation = attenuated ? data : DefaultLightData;
  gl::glLightfv(lightNumber, GL_CONSTANT_ATTENUATION, &attenuation.ConstantAtt);
  gl::glLightfv(lightNumber, GL_LINEAR_ATTENUATION, &attenuation.LinearAtt);
  gl::glLightfv(lightNumber, GL_QUADRATIC_ATTENUATION, &attenuation.QuadraticAtt);

  const TglcLightData& spot = lightType == ltSpot ? data : DefaultLightData;
  // Like the position, the direction is transformed by the modelview matrix current at this call.
  gl::glLightfv(lightNumber, GL_SPOT_DIRECTION, &spot.SpotDirection.x);
  gl::glLightfv(lightNumber, GL_SPOT_EXPONENT, &spot.SpotExponent);
  gl::glLightfv(lightNumber, GL_SPOT_CUTOFF, &spot.SpotCutoff);
}

}  // namespace tsq
