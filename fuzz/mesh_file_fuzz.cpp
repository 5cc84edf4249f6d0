// Bytes into the binary mesh reader. Every input either reads into a mesh whose indices name its
// vertices, with flags and mode in range, or is refused with an exception of ours and leaves the
// mesh empty. What reads is written again and must read back the same.
// fuzz-links: tsq_gl
#include <cstdlib>
#include <cstring>

#include "fuzz_input.h"
#include "gl/gl_function_pointer.h"
#include "gl/mesh_data_reader.h"
#include "gl/mesh_data_writer.h"

namespace {

bool SameMesh(const tsq::TresMeshData& a, const tsq::TresMeshData& b) {
  return a.PrimitiveMode() == b.PrimitiveMode() && a.VertexFlags() == b.VertexFlags() &&
         a.Indices() == b.Indices() && a.Vertices().size() == b.Vertices().size() &&
         (a.Vertices().empty() ||
          std::memcmp(a.Vertices().data(), b.Vertices().data(), a.Vertices().size() * sizeof(tsq::TresMeshVertex)) == 0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace tsq;
  TMemoryStream stream;
  fuzz::FillStream(stream, data, size);
  TresMeshData mesh;
  bool loaded = false;
  fuzz::Refusable([&] {
    TresMeshDataReader(&mesh).LoadFromStream(stream);
    loaded = true;
  });
  if (!loaded) {
    if (!mesh.Vertices().empty() || !mesh.Indices().empty()) std::abort();
    return 0;
  }
  if (mesh.VertexFlags() > 7 || mesh.PrimitiveMode() > GL_POLYGON) std::abort();
  for (uint32_t index : mesh.Indices())
    if (index >= mesh.Vertices().size()) std::abort();

  // A version-99 file leaves the mode as it was (0), which writes and reads back alike.
  TMemoryStream written;
  TresMeshDataWriter(&mesh).SaveToStream(written);
  written.SetPosition(0);
  TresMeshData again;
  TresMeshDataReader(&again).LoadFromStream(written);
  if (!SameMesh(mesh, again)) std::abort();
  return 0;
}
