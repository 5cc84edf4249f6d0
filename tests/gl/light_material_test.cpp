// Lights and materials bound in a real context and read back from GL.
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "gl/gl_loader.h"
#include "gl/light.h"
#include "gl/material.h"
#include "gl_test_fixture.h"

namespace tsq {
namespace {

using LightMaterialMesa = TglTestFixture;

// The buffer has room for four floats, the most GL returns for a light parameter, and is then cut
// to the count asked for. The -99 filling makes a value that GL did not write stand out in the
// comparison.
std::vector<float> LightValue(GLenum light, GLenum name, int count) {
  std::vector<float> value(4, -99);
  gl::glGetLightfv(light, name, value.data());
  value.resize(count);
  return value;
}

// Reads the front face only, so a bind to GL_FRONT_AND_BACK is checked through its front half.
std::vector<float> MaterialValue(GLenum name, int count) {
  std::vector<float> value(4, -99);
  gl::glGetMaterialfv(GL_FRONT, name, value.data());
  value.resize(count);
  return value;
}

std::vector<float> Values(const TGLVectorf4& v) { return {v.x, v.y, v.z, v.w}; }

TEST_F(LightMaterialMesa, NewGlobalLightBindsTheDefaults) {
  // The modelview matrix is the identity, so the position reads back as given.
  TglcLightGlobal light;
  light.Bind(GL_LIGHT1, true);
  EXPECT_TRUE(gl::glIsEnabled(GL_LIGHT1));
  EXPECT_TRUE(gl::glIsEnabled(GL_LIGHTING));
  EXPECT_EQ(LightValue(GL_LIGHT1, GL_AMBIENT, 4), (std::vector<float>{0.4f, 0.4f, 0.4f, 1}));
  EXPECT_EQ(LightValue(GL_LIGHT1, GL_DIFFUSE, 4), (std::vector<float>{0.7f, 0.7f, 0.7f, 1}));
  EXPECT_EQ(LightValue(GL_LIGHT1, GL_SPECULAR, 4), (std::vector<float>{0.9f, 0.9f, 0.9f, 1}));
  // The last component is 0, which makes this a directional light shining from +z and not a light
  // at a point.
  EXPECT_EQ(LightValue(GL_LIGHT1, GL_POSITION, 4), (std::vector<float>{0, 0, 1, 0}));
  EXPECT_EQ(gl::glGetError(), GLenum(GL_NO_ERROR));
}

// Each setter gets a value that differs from GL's default. The default read back afterwards
// therefore shows that a global light does not pass on its spot and attenuation settings, while
// the diffuse colour shows that the bind did take place.
TEST_F(LightMaterialMesa, GlobalLightKeepsAttenuationAndSpotAtTheDefaults) {
  TglcLightGlobal light;
  light.SetSpotCutoff(30);
  light.SetSpotExponent(5);
  light.SetSpotDirection({1, 0, 0});
  light.SetConstantAtt(2);
  light.SetLinearAtt(0.5f);
  light.SetQuadraticAtt(0.25f);
  light.SetDiffuse({1, 0, 0, 1});
  light.Bind(GL_LIGHT2, false);
  EXPECT_EQ(LightValue(GL_LIGHT2, GL_DIFFUSE, 4), (std::vector<float>{1, 0, 0, 1}));
  // A cutoff of 180 is GL's way of saying that the light has no cone.
  EXPECT_EQ(LightValue(GL_LIGHT2, GL_SPOT_CUTOFF, 1), std::vector<float>{180});
  EXPECT_EQ(LightValue(GL_LIGHT2, GL_SPOT_EXPONENT, 1), std::vector<float>{0});
  EXPECT_EQ(LightValue(GL_LIGHT2, GL_SPOT_DIRECTION, 3), (std::vector<float>{0, 0, -1}));
  EXPECT_EQ(LightValue(GL_LIGHT2, GL_CONSTANT_ATTENUATION, 1), std::vector<float>{1});
  EXPECT_EQ(LightValue(GL_LIGHT2, GL_LINEAR_ATTENUATION, 1), std::vector<float>{0});
  EXPECT_EQ(LightValue(GL_LIGHT2, GL_QUADRATIC_ATTENUATION, 1), std::vector<float>{0});
  EXPECT_TRUE(gl::glIsEnabled(GL_LIGHT2));
  EXPECT_FALSE(gl::glIsEnabled(GL_LIGHTING)) << "without aEnableLighting only the light is enabled";
}

// The same record is bound to the same GL light under different types, so each bind must also
// reset what the type before it had set.
TEST_F(LightMaterialMesa, LightTypesBindWhatTheyUse) {
  TglcLightData data = TglcLight::GetDefaultData();
  data.SpotCutoff = 30;
  data.SpotExponent = 2;
  data.ConstantAtt = 2;
  data.Ambient = {0.1f, 0.2f, 0.3f, 1};
  TglcLight::BindLight(GL_LIGHT3, data, false, ltPoint);
  EXPECT_EQ(LightValue(GL_LIGHT3, GL_CONSTANT_ATTENUATION, 1), std::vector<float>{2});
  // The record says 30, but a point light has no cone, so GL must hold 180. The spot bind below
  // does pass the 30 on.
  EXPECT_EQ(LightValue(GL_LIGHT3, GL_SPOT_CUTOFF, 1), std::vector<float>{180});
  TglcLight::BindLight(GL_LIGHT3, data, false, ltSpot);
  EXPECT_EQ(LightValue(GL_LIGHT3, GL_SPOT_CUTOFF, 1), std::vector<float>{30});
  EXPECT_EQ(LightValue(GL_LIGHT3, GL_SPOT_EXPONENT, 1), std::vector<float>{2});
  // A type the program does not know binds the default colours and position.
  TglcLight::BindLight(GL_LIGHT3, data, false, static_cast<TglcLightType>(7));
  EXPECT_EQ(LightValue(GL_LIGHT3, GL_AMBIENT, 4), (std::vector<float>{0.4f, 0.4f, 0.4f, 1}));
  // The point light above set this to 2, so reading 1 shows that the default was really written.
  EXPECT_EQ(LightValue(GL_LIGHT3, GL_CONSTANT_ATTENUATION, 1), std::vector<float>{1});
}

TEST_F(LightMaterialMesa, PositionGoesThroughTheModelviewMatrix) {
  TglcLightGlobal light;
  light.SetPosition3f({0, 1, 0});
  // A global light stores its position as a direction with w = 0, so a translation in the
  // modelview matrix does not affect it.
  EXPECT_EQ(Values(light.Data().Position), (std::vector<float>{0, 1, 0, 0}));
  const TGLVectorf3 direction = light.GetPosition3f();
  EXPECT_EQ((std::vector<float>{direction.x, direction.y, direction.z}), (std::vector<float>{0, 1, 0}));
  gl::glMatrixMode(GL_MODELVIEW);
  gl::glPushMatrix();
  // GL multiplies a light's position by the modelview matrix at the moment it is set and keeps the
  // result. The rotation must therefore come before Bind, and the pop afterwards changes nothing:
  // {0, 1, 0} reads back as {-1, 0, 0}.
  gl::glRotatef(90, 0, 0, 1);  // y turns into -x
  light.Bind(GL_LIGHT0, true);
  gl::glPopMatrix();
  const std::vector<float> position = LightValue(GL_LIGHT0, GL_POSITION, 4);
  // The rotation goes through a sine and cosine in floating point, so the result is compared with
  // a tolerance.
  EXPECT_NEAR(position[0], -1, 1e-6);
  EXPECT_NEAR(position[1], 0, 1e-6);
}

TEST_F(LightMaterialMesa, MaterialBindsItsRecordAndAShininessGlAccepts) {
  TglcMaterial material;
  EXPECT_EQ(material.Data().Shininess, 50);
  material.Bind(GL_FRONT_AND_BACK);
  EXPECT_EQ(MaterialValue(GL_AMBIENT, 4), (std::vector<float>{0.2f, 0.2f, 0.2f, 1}));
  EXPECT_EQ(MaterialValue(GL_DIFFUSE, 4), (std::vector<float>{0.8f, 0.8f, 0.8f, 1}));
  EXPECT_EQ(MaterialValue(GL_SPECULAR, 4), (std::vector<float>{0.5f, 0.5f, 0.5f, 1}));
  EXPECT_EQ(MaterialValue(GL_EMISSION, 4), (std::vector<float>{0, 0, 0, 1}));
  EXPECT_EQ(MaterialValue(GL_SHININESS, 1), std::vector<float>{50});

  // The 3D form offers up to 500; GL refuses more than 128 and would keep 50.
  material.Data().Shininess = 300;
  material.Data().Emission = {0.1f, 0, 0, 1};
  // Clears an error left by an earlier call, so that the check below sees only what Bind caused.
  gl::glGetError();
  material.Bind(GL_FRONT_AND_BACK);
  EXPECT_EQ(gl::glGetError(), GLenum(GL_NO_ERROR));
  EXPECT_EQ(MaterialValue(GL_SHININESS, 1), std::vector<float>{128});
  EXPECT_EQ(material.Data().Shininess, 300) << "the record keeps the chosen value";
  EXPECT_EQ(MaterialValue(GL_EMISSION, 4), (std::vector<float>{0.1f, 0, 0, 1}));

  // The lower end of the range is clamped as well: GL accepts 0 to 128, so -3 is bound as 0.
  material.Data().Shininess = -3;
  material.Bind(GL_FRONT);
  EXPECT_EQ(gl::glGetError(), GLenum(GL_NO_ERROR));
  EXPECT_EQ(MaterialValue(GL_SHININESS, 1), std::vector<float>{0});
}

}  // namespace
}  // namespace tsq
