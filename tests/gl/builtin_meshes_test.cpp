// The built-in meshes as the data archive holds them: triangles within -1..1, unit normals that
// point outward, windings that agree with them, texture coordinates within 0..1.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "foundation/tar_archive.h"
#include "gl/gl_function_pointer.h"
#include "gl/mesh_data_reader.h"

namespace tsq {
namespace {

struct TVec {
  double x, y, z;
};
TVec Sub(TVec a, TVec b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
TVec Cross(TVec a, TVec b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
double Dot(TVec a, TVec b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
TVec Position(const TresMeshVertex& v) { return {v.px, v.py, v.pz}; }
TVec Normal(const TresMeshVertex& v) { return {v.nx, v.ny, v.nz}; }

std::unique_ptr<TresMeshData> LoadFromArchive(const std::string& member) {
  TvfsTarArchive archive(std::string(TSQ_BINARY_DIR) + "/bin/tsq.data", "");
  IStreamHandlePtr handle;
  if (!archive.Open(member, kVfsOpenRead, handle)) throw Exception("not in tsq.data: " + member);
  auto mesh = std::make_unique<TresMeshData>();
  TresMeshDataReader(mesh.get()).LoadFromStream(handle->GetStream());
  return mesh;
}

void CheckMesh(const TresMeshData& mesh, bool closed) {
  EXPECT_EQ(mesh.PrimitiveMode(), GLenum(GL_TRIANGLES));
  EXPECT_EQ(mesh.VertexFlags(), 7u);
  ASSERT_FALSE(mesh.Indices().empty());
  ASSERT_EQ(mesh.Indices().size() % 3, 0u);
  TVec low{1, 1, 1}, high{-1, -1, -1};
  for (const TresMeshVertex& v : mesh.Vertices()) {
    EXPECT_NEAR(std::sqrt(Dot(Normal(v), Normal(v))), 1, 1e-5);
    for (float c : {v.px, v.py, v.pz}) EXPECT_TRUE(c >= -1 && c <= 1) << c;
    for (float c : {v.tu, v.tv}) EXPECT_TRUE(c >= 0 && c <= 1) << c;
    low = {std::min(low.x, double(v.px)), std::min(low.y, double(v.py)), std::min(low.z, double(v.pz))};
    high = {std::max(high.x, double(v.px)), std::max(high.y, double(v.py)), std::max(high.z, double(v.pz))};
    // Every shape is centred on the origin: outward means away from it.
    if (closed) {
      EXPECT_GT(Dot(Normal(v), Position(v)), 0.1);
    }
  }
  // The shapes reach from -1 to 1 along x and y, the plane along x and z.
  EXPECT_NEAR(low.x, -1, 1e-6);
  EXPECT_NEAR(high.x, 1, 1e-6);
  EXPECT_NEAR(closed ? low.y : low.z, -1, 1e-6);
  EXPECT_NEAR(closed ? high.y : high.z, 1, 1e-6);
  for (size_t i = 0; i < mesh.Indices().size(); i += 3) {
    const TresMeshVertex& a = mesh.Vertices().at(mesh.Indices()[i]);
    const TresMeshVertex& b = mesh.Vertices().at(mesh.Indices()[i + 1]);
    const TresMeshVertex& c = mesh.Vertices().at(mesh.Indices()[i + 2]);
    const TVec face = Cross(Sub(Position(b), Position(a)), Sub(Position(c), Position(a)));
    ASSERT_GT(Dot(face, face), 0) << "triangle " << i / 3 << " has no area";
    // Counter-clockwise seen from outside: the winding's normal agrees with every corner's.
    for (const TresMeshVertex* v : {&a, &b, &c}) EXPECT_GT(Dot(face, Normal(*v)), 0) << "triangle " << i / 3;
  }
}

TEST(BuiltinMeshes, ClosedShapes) {
  for (const char* name : {"data/meshs/cube.msh", "data/meshs/cylinder.msh", "data/meshs/sphere.msh"}) {
    SCOPED_TRACE(name);
    CheckMesh(*LoadFromArchive(name), true);
  }
}

// A floor, seen from above and in front by the default view.
TEST(BuiltinMeshes, PlaneIsAFloorFacingUpWithThePictureUpright) {
  const auto plane = LoadFromArchive("data/meshs/plane.msh");
  CheckMesh(*plane, false);
  for (const TresMeshVertex& v : plane->Vertices()) {
    EXPECT_EQ(v.py, 0);
    EXPECT_EQ(v.ny, 1);
    // The far edge shows the picture's first row (v = 0), the left edge its first column.
    EXPECT_EQ(v.tv, v.pz < 0 ? 0.0f : 1.0f);
    EXPECT_EQ(v.tu, v.px < 0 ? 0.0f : 1.0f);
  }
}

}  // namespace
}  // namespace tsq
