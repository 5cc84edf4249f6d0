// Static meshes against Mesa: the buffer layout the flags select, reading the buffers back, and
// drawing into a framebuffer.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

#include "gl/frame_buffer_buffers.h"
#include "gl/frame_buffer_object.h"
#include "gl/gl_loader.h"
#include "gl/static_mesh.h"
#include "tests/gl/exception_message.h"
#include "tests/gl/gl_test_fixture.h"

namespace tsq {
namespace {

using StaticMeshMesa = TglTestFixture;

std::vector<float> Floats(const TresMeshVertex& v) { return {v.px, v.py, v.pz, v.tu, v.tv, v.nx, v.ny, v.nz}; }

// A square from (x0, -1) to (x1, 1) of two triangles, with normals of length 2 along +z.
void FillSquare(TresMeshData& mesh, uint32_t flags, float x0 = -1, float x1 = 0) {
  mesh.SetVertexFlags(flags);
  mesh.SetPrimitiveMode(GL_TRIANGLES);
  mesh.Vertices() = {{x0, -1, 0, 0, 1, 0, 0, 2}, {x1, -1, 0, 1, 1, 0, 0, 2},
                     {x1, 1, 0, 1, 0, 0, 0, 2}, {x0, 1, 0, 0, 0, 0, 0, 2}};
  mesh.Indices() = {0, 1, 2, 0, 2, 3};
}

std::vector<float> VertexBufferFloats(TglcArrayBuffer& buffer, int count) {
  std::vector<float> values(static_cast<size_t>(count));
  buffer.Bind();
  gl::glGetBufferSubData(GL_ARRAY_BUFFER, 0, count * 4, values.data());
  buffer.Unbind();
  return values;
}

// Draws the mesh in white into a cleared 16 by 8 framebuffer and gives back the white columns of
// its middle row.
std::vector<bool> WhiteColumns(TresStaticMesh& mesh, uint32_t renderFlags) {
  TglcFrameBufferObject fbo;
  fbo.AddBuffer(new TglcRenderBuffer(GL_RGBA8), GL_COLOR_ATTACHMENT0, true);
  fbo.SetSize(16, 8);
  fbo.Bind(true);
  gl::glClearColor(0, 0, 0, 1);
  gl::glClear(GL_COLOR_BUFFER_BIT);
  gl::glColor4f(1, 1, 1, 1);
  mesh.Render(renderFlags);
  std::array<uint8_t, 16 * 4> row{};
  gl::glReadPixels(0, 4, 16, 1, GL_RGBA, GL_UNSIGNED_BYTE, row.data());
  fbo.Unbind(true);
  std::vector<bool> white;
  for (int x = 0; x < 16; ++x) white.push_back(row[x * 4] == 255);
  return white;
}

const std::vector<bool> kLeftHalf = {true, true, true, true, true, true, true, true,
                                     false, false, false, false, false, false, false, false};

TEST_F(StaticMeshMesa, RenderWithoutBuffers) {
  TresStaticMesh mesh;
  EXPECT_EQ(mesh.PrimitiveMode(), GLenum(GL_TRIANGLES));
  EXPECT_FALSE(mesh.FreeDataAfterGenMesh());
  mesh.Render(0);
  EXPECT_EQ(MessageOf<EgeoMesh>([&] { mesh.Render(0x301); }), "no buffer data available! did you call GenMesh?");
}

TEST_F(StaticMeshMesa, BufferLayoutFollowsTheFlags) {
  struct TCase {
    uint32_t flags;
    int32_t stride;
    std::vector<float> firstFloats;  // of the vertex buffer
  };
  const std::vector<TCase> cases = {
      {7, 32, {-1, -1, 0, 0, 1, 0, 0, 1}},
      {5, 24, {-1, -1, 0, 0, 0, 1, 0, -1}},  // position, normal, then the next position
      {3, 20, {-1, -1, 0, 0, 1, 0, -1, 0}},
      {4, 12, {0, 0, 1, 0, 0, 1, 0, 0}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.flags);
    TresMeshData source;
    FillSquare(source, c.flags);
    TresStaticMesh mesh;
    mesh.GenMesh(&source);
    EXPECT_EQ(TresStaticMesh::Stride(c.flags), c.stride);
    ASSERT_NE(mesh.VertexBuffer(), nullptr);
    EXPECT_EQ(mesh.VertexBuffer()->DataCount(), 4);
    EXPECT_EQ(mesh.VertexBuffer()->DataSize(), 32) << "storage for 32 bytes per vertex";
    EXPECT_EQ(VertexBufferFloats(*mesh.VertexBuffer(), 8), c.firstFloats);
    EXPECT_EQ(mesh.IndexBuffer()->DataCount(), 6);

    // The CPU copy is what the buffers hold: parts the flags leave out read back as 0, normals
    // come back normalised.
    ASSERT_EQ(mesh.Vertices().size(), 4u);
    const bool t = c.flags & 2, n = c.flags & 4, p = c.flags & 1;
    EXPECT_EQ(Floats(mesh.Vertices()[2]),
              (std::vector<float>{0, p ? 1.f : 0.f, 0, t ? 1.f : 0.f, 0, 0, 0, n ? 1.f : 0.f}));
    EXPECT_EQ(mesh.Indices(), source.Indices());
    EXPECT_EQ(mesh.VertexFlags(), c.flags);
  }
  EXPECT_EQ(gl::glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(StaticMeshMesa, ReadBuffersIntoOtherData) {
  TresStaticMesh mesh;
  FillSquare(mesh, 7);
  mesh.SetPrimitiveMode(GL_LINES);
  mesh.GenMesh();
  EXPECT_EQ(mesh.Vertices()[0].nz, 2) << "uploading its own data keeps the CPU copy as it was";
  TresMeshData other;
  other.Vertices().resize(9);
  mesh.ReadBuffers(&other);
  ASSERT_EQ(other.Vertices().size(), 4u);
  EXPECT_EQ(Floats(other.Vertices()[1]), (std::vector<float>{0, -1, 0, 1, 1, 0, 0, 1}));
  EXPECT_EQ(other.Indices(), (std::vector<uint32_t>{0, 1, 2, 0, 2, 3}));
}

TEST_F(StaticMeshMesa, DrawsTheMeshAndFreesItsCopyWhenAsked) {
  TresMeshData source;
  FillSquare(source, 7);
  TresStaticMesh mesh;
  mesh.SetFreeDataAfterGenMesh(true);
  mesh.GenMesh(&source);
  EXPECT_TRUE(mesh.Vertices().empty());
  EXPECT_TRUE(mesh.Indices().empty());
  EXPECT_EQ(WhiteColumns(mesh, 0x301), kLeftHalf);
  EXPECT_EQ(gl::glGetError(), GLenum(GL_NO_ERROR));
  // Render leaves no array enabled and no buffer bound.
  for (GLenum array : {GL_VERTEX_ARRAY, GL_NORMAL_ARRAY, GL_TEXTURE_COORD_ARRAY})
    EXPECT_FALSE(gl::glIsEnabled(array)) << array;
  GLint bound = -1, clientUnit = -1;
  gl::glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &bound);
  EXPECT_EQ(bound, 0);
  gl::glGetIntegerv(GL_CLIENT_ACTIVE_TEXTURE, &clientUnit);
  EXPECT_EQ(clientUnit, GL_TEXTURE0);
}

TEST_F(StaticMeshMesa, DrawsQuadsAndMeshesWithoutNormals) {
  TresMeshData quads;
  FillSquare(quads, 3, 0, 1);  // right half, positions and texture coordinates only
  quads.SetPrimitiveMode(GL_QUADS);
  quads.Indices() = {0, 1, 2, 3};
  TresStaticMesh mesh;
  mesh.GenMesh(&quads);
  std::vector<bool> rightHalf = kLeftHalf;
  rightHalf.flip();
  EXPECT_EQ(WhiteColumns(mesh, 0x301), rightHalf);
  EXPECT_EQ(WhiteColumns(mesh, 0x306), rightHalf) << "texture coordinates on units 1 and 2";
  EXPECT_EQ(gl::glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(StaticMeshMesa, EmptyMeshDrawsNothing) {
  TresStaticMesh mesh;
  mesh.GenMesh();
  EXPECT_EQ(mesh.VertexBuffer()->DataCount(), 0);
  EXPECT_EQ(mesh.IndexBuffer()->DataCount(), 0);
  EXPECT_EQ(WhiteColumns(mesh, 0x301), std::vector<bool>(16, false));
  EXPECT_EQ(gl::glGetError(), GLenum(GL_NO_ERROR));
  // A second upload replaces the storage.
  FillSquare(mesh, 1);
  mesh.GenMesh();
  EXPECT_EQ(WhiteColumns(mesh, 0x200), kLeftHalf);
}

// Without a current context GL gives no memory and no error: the upload must refuse instead of
// writing through nothing.
TEST_F(StaticMeshMesa, UploadWithoutContextRaises) {
  TresStaticMesh mesh;
  mesh.GenMesh();  // the buffers exist
  FillSquare(mesh, 7);
  Context().Deactivate();
  EXPECT_EQ(MessageOf<EgeoMesh>([&] { mesh.GenMesh(); }), "unable to map buffer data");
  Context().Activate();
}

}  // namespace
}  // namespace tsq
