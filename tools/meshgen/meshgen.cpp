// Writes the built-in meshes as binary mesh files into the folder given, for the data archive.
#include <cstdio>
#include <exception>
#include <string>

#include "foundation/exception.h"
#include "foundation/stream.h"
#include "gl/mesh_data_writer.h"
#include "tools/meshgen/builtin_meshes.h"

namespace {

// The mesh is complete before the file is created, so an exception from build leaves nothing
// written under that name.
void Write(const std::string& folder, const char* name, void (*build)(tsq::TresMeshData&)) {
  tsq::TresMeshData mesh;
  build(mesh);
  tsq::TFileStream file(folder + "/" + name, tsq::fmCreate);
  tsq::TresMeshDataWriter(&mesh).SaveToStream(file);
}

}  // namespace

int main(int argc, char** argv) {
  // Wrong usage exits with 2, a failed build or write with 1.
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s OUTPUT_FOLDER\n", argv[0]);
    return 2;
  }
  // Files are written in turn: if the cylinder fails, the plane and cube stay in the folder and
  // the sphere is not attempted.
  try {
    const std::string folder = argv[1];
    Write(folder, "plane.msh", tsq::meshgen::BuildPlane);
    Write(folder, "cube.msh", tsq::meshgen::BuildCube);
    Write(folder, "cylinder.msh", tsq::meshgen::BuildCylinder);
    Write(folder, "sphere.msh", tsq::meshgen::BuildSphere);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s: %s\n", argv[0], e.what());
    return 1;
  }
  return 0;
}
