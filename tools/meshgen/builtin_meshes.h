#pragma once
// The built-in meshes of the data archive: a plane, a cube, a cylinder and a sphere, each of
// triangles within -1..1, counter-clockwise seen from outside, with outward unit normals and
// texture coordinates in 0..1. The plane lies in y = 0 facing +y, a picture's top row (v = 0)
// at its far side (-z) and its first column at -x.
#include "gl/mesh_data.h"

namespace tsq::meshgen {

void BuildPlane(TresMeshData& mesh);
void BuildCube(TresMeshData& mesh);
// Round about the y axis, from y -1 to 1.
void BuildCylinder(TresMeshData& mesh);
void BuildSphere(TresMeshData& mesh);

}  // namespace tsq::meshgen
