#include "tools/meshgen/builtin_meshes.h"

#include <cmath>
#include <numbers>

#include "gl/gl_function_pointer.h"  // GL primitive constants

namespace tsq::meshgen {
namespace {

constexpr int kRoundSegments = 48;
constexpr int kSphereStacks = 24;

struct TVec {
  double x, y, z;
};
TVec operator+(TVec a, TVec b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
TVec operator-(TVec a, TVec b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
TVec Cross(TVec a, TVec b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }

// Starts a mesh of triangles with every vertex part.
void Begin(TresMeshData& mesh) {
  mesh.Clear();
  mesh.SetPrimitiveMode(GL_TRIANGLES);
  mesh.SetVertexFlags(kMeshVertexAll);
}

uint32_t AddVertex(TresMeshData& mesh, TVec p, double u, double v, TVec n) {
  TresMeshVertex vertex;
  vertex.px = float(p.x), vertex.py = float(p.y), vertex.pz = float(p.z);
  vertex.tu = float(u), vertex.tv = float(v);
  vertex.nx = float(n.x), vertex.ny = float(n.y), vertex.nz = float(n.z);
  mesh.Vertices().push_back(vertex);
  return static_cast<uint32_t>(mesh.Vertices().size() - 1);
}

void AddTriangle(TresMeshData& mesh, uint32_t a, uint32_t b, uint32_t c) {
  mesh.Indices().insert(mesh.Indices().end(), {a, b, c});
}

// Two triangles, counter-clockwise seen from where the normal points.
void AddQuad(TresMeshData& mesh, uint32_t topLeft, uint32_t topRight, uint32_t bottomRight, uint32_t bottomLeft) {
  AddTriangle(mesh, bottomLeft, bottomRight, topRight);
  AddTriangle(mesh, bottomLeft, topRight, topLeft);
}

// A square face around center, right and up spanning half its sides; its normal is right x up.
// The picture's top row lies along the up side.
void AddFace(TresMeshData& mesh, TVec center, TVec right, TVec up) {
  const TVec n = Cross(right, up);
  const uint32_t tl = AddVertex(mesh, center - right + up, 0, 0, n);
  const uint32_t tr = AddVertex(mesh, center + right + up, 1, 0, n);
  const uint32_t br = AddVertex(mesh, center + right - up, 1, 1, n);
  const uint32_t bl = AddVertex(mesh, center - right - up, 0, 1, n);
  AddQuad(mesh, tl, tr, br, bl);
}

double Angle(int segment) { return 2 * std::numbers::pi * segment / kRoundSegments; }

// A disc of radius 1 at height y facing up (+y) or down.
void AddCap(TresMeshData& mesh, double y, bool facingUp) {
  const TVec n{0, facingUp ? 1.0 : -1.0, 0};
  const uint32_t center = AddVertex(mesh, {0, y, 0}, 0.5, 0.5, n);
  const uint32_t first = static_cast<uint32_t>(mesh.Vertices().size());
  for (int i = 0; i <= kRoundSegments; ++i) {
    const double x = std::sin(Angle(i)), z = std::cos(Angle(i));
    AddVertex(mesh, {x, y, z}, 0.5 + 0.5 * x, facingUp ? 0.5 + 0.5 * z : 0.5 - 0.5 * z, n);
  }
  for (uint32_t i = 0; i < kRoundSegments; ++i) {
    if (facingUp)
      AddTriangle(mesh, center, first + i, first + i + 1);
    else
      AddTriangle(mesh, center, first + i + 1, first + i);
  }
}

}  // namespace

// A floor: the default view looks down on it and the default light shines from above, so a new
// preview shows it lit. The picture's top row lies at the far side (-z).
void BuildPlane(TresMeshData& mesh) {
  Begin(mesh);
  AddFace(mesh, {0, 0, 0}, {1, 0, 0}, {0, 0, -1});
}

void BuildCube(TresMeshData& mesh) {
  Begin(mesh);
  AddFace(mesh, {0, 0, 1}, {1, 0, 0}, {0, 1, 0});
  AddFace(mesh, {0, 0, -1}, {-1, 0, 0}, {0, 1, 0});
  AddFace(mesh, {1, 0, 0}, {0, 0, -1}, {0, 1, 0});
  AddFace(mesh, {-1, 0, 0}, {0, 0, 1}, {0, 1, 0});
  AddFace(mesh, {0, 1, 0}, {1, 0, 0}, {0, 0, -1});
  AddFace(mesh, {0, -1, 0}, {1, 0, 0}, {0, 0, 1});
}

// The side goes round from +z toward +x, which is left to right seen from outside; the picture
// wraps once around it, its top row at the top.
void BuildCylinder(TresMeshData& mesh) {
  Begin(mesh);
  const uint32_t first = static_cast<uint32_t>(mesh.Vertices().size());
  for (int i = 0; i <= kRoundSegments; ++i) {
    const double x = std::sin(Angle(i)), z = std::cos(Angle(i));
    const double u = double(i) / kRoundSegments;
    AddVertex(mesh, {x, 1, z}, u, 0, {x, 0, z});
    AddVertex(mesh, {x, -1, z}, u, 1, {x, 0, z});
  }
  for (uint32_t i = 0; i < kRoundSegments; ++i) {
    const uint32_t top = first + 2 * i, bottom = top + 1;
    AddQuad(mesh, top, top + 2, bottom + 2, bottom);
  }
  AddCap(mesh, 1, true);
  AddCap(mesh, -1, false);
}

// Rings of latitude from the north pole (+y) down; each pole triangle is kept only where it has
// area.
void BuildSphere(TresMeshData& mesh) {
  Begin(mesh);
  const int columns = kRoundSegments + 1;
  for (int j = 0; j <= kSphereStacks; ++j) {
    const double theta = std::numbers::pi * j / kSphereStacks;
    for (int i = 0; i <= kRoundSegments; ++i) {
      const TVec p{std::sin(theta) * std::sin(Angle(i)), std::cos(theta), std::sin(theta) * std::cos(Angle(i))};
      const TVec pole{0, j == 0 ? 1.0 : -1.0, 0};
      const bool atPole = j == 0 || j == kSphereStacks;
      AddVertex(mesh, atPole ? pole : p, double(i) / kRoundSegments, double(j) / kSphereStacks, atPole ? pole : p);
    }
  }
  for (int j = 0; j < kSphereStacks; ++j) {
    for (int i = 0; i < kRoundSegments; ++i) {
      const uint32_t tl = j * columns + i, tr = tl + 1, bl = tl + columns, br = bl + 1;
      if (j != kSphereStacks - 1) AddTriangle(mesh, bl, br, tr);
      if (j != 0) AddTriangle(mesh, bl, tr, tl);
    }
  }
}

}  // namespace tsq::meshgen
