// Wavefront OBJ text into the importer. Every input either imports into a mesh whose indices name
// its vertices and whose primitive is one the faces can form, or fails with an exception of ours.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "foundation/exception.h"
#include "foundation/stream.h"
#include "gl/gl_function_pointer.h"
#include "gl/mesh_data_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  tsq::TMemoryStream stream;
  stream.WriteBuffer(data, static_cast<int64_t>(size));
  stream.SetPosition(0);
  tsq::TresMeshData mesh;
  try {
    tsq::TresMeshDataReader(&mesh).LoadObj(stream);
  } catch (const tsq::Exception&) {
    return 0;
  }
  const uint32_t mode = mesh.PrimitiveMode();
  if (mode != 0 && mode != GL_LINES && mode != GL_TRIANGLES && mode != GL_QUADS) std::abort();
  if (mesh.VertexFlags() > 7) std::abort();
  for (uint32_t index : mesh.Indices())
    if (index >= mesh.Vertices().size()) std::abort();
  return 0;
}
