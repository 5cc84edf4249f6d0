// Bytes into the binary mesh reader. Every input either reads into a mesh whose indices name its
// vertices, with flags and mode in range, or fails with an exception of ours and leaves the mesh
// empty. What reads is written again and must read back the same.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "foundation/exception.h"
#include "foundation/stream.h"
#include "gl/gl_function_pointer.h"
#include "gl/mesh_data_reader.h"
#include "gl/mesh_data_writer.h"

namespace {

bool SameMesh(const tsq::TresMeshData& a, const tsq::TresMeshData& b) {
  return a.PrimitiveMode() == b.PrimitiveMode() && a.VertexFlags() == b.VertexFlags() &&
         a.Indices() == b.Indices() && a.Vertices().size() == b.Vertices().size() &&
         std::memcmp(a.Vertices().data(), b.Vertices().data(), a.Vertices().size() * sizeof(tsq::TresMeshVertex)) == 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  tsq::TMemoryStream stream;
  stream.WriteBuffer(data, static_cast<int64_t>(size));
  stream.SetPosition(0);
  tsq::TresMeshData mesh;
  try {
    tsq::TresMeshDataReader(&mesh).LoadFromStream(stream);
  } catch (const tsq::Exception&) {
    if (!mesh.Vertices().empty() || !mesh.Indices().empty()) std::abort();
    return 0;
  }
  if (mesh.VertexFlags() > 7 || mesh.PrimitiveMode() > GL_POLYGON) std::abort();
  for (uint32_t index : mesh.Indices())
    if (index >= mesh.Vertices().size()) std::abort();

  tsq::TMemoryStream written;
  tsq::TresMeshDataWriter(&mesh).SaveToStream(written);
  written.SetPosition(0);
  tsq::TresMeshData again;
  tsq::TresMeshDataReader(&again).LoadFromStream(written);
  // A version-99 file leaves the mode as it was (0), which writes and reads back alike.
  if (!SameMesh(mesh, again)) std::abort();
  return 0;
}
