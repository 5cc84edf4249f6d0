// Wavefront OBJ text into the importer. Every input either imports into a mesh whose indices name
// its vertices and whose primitive is one that faces form, or is refused with an exception of ours.
// fuzz-links: tsq_gl
#include <cstdlib>

#include "fuzz_input.h"
#include "gl/gl_function_pointer.h"
#include "gl/mesh_data_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace tsq;
  TMemoryStream stream;
  fuzz::FillStream(stream, data, size);
  TresMeshData mesh;
  bool imported = false;
  fuzz::Refusable([&] {
    TresMeshDataReader(&mesh).LoadObj(stream);
    imported = true;
  });
  if (!imported) return 0;
  const uint32_t mode = mesh.PrimitiveMode();
  if (mode != 0 && mode != GL_LINES && mode != GL_TRIANGLES && mode != GL_QUADS) std::abort();
  if (mesh.VertexFlags() > 7) std::abort();
  for (uint32_t index : mesh.Indices())
    if (index >= mesh.Vertices().size()) std::abort();
  return 0;
}
