/*
 * Serialises a mesh as a header followed by two counted arrays. SaveToStream emits magic, version,
 * vertex flags and primitive mode, then each array behind its element count; a reader must take
 * the fields in exactly this order, since only the counts tell where an array ends.
 */
#include "gl/mesh_data_writer.h"

#include <bit>
#include <string>

#include "foundation/exceptions.h"
#include "foundation/stream_writer.h"
#include "gl/mesh_file_format.h"

namespace tsq {

static_assert(std::endian::native == std::endian::little, "mesh records are stored as raw little-endian bytes");

TresMeshDataWriter::TresMeshDataWriter(TresMeshData* meshData) : meshData_(meshData) {
  if (!meshData) throw EArgumentNil("aMeshData");
}

void TresMeshDataWriter::SaveToStream(TStream& stream) {
  const auto& vertices = meshData_->Vertices();
  const auto& indices = meshData_->Indices();
  // Checked before the first write, so a mesh whose counts do not fit the signed 32-bit fields
  // leaves the stream untouched.
  if (vertices.size() > INT32_MAX || indices.size() > INT32_MAX)
    throw EInvalidOperation("mesh data too large for a mesh file");
  TutlStreamWriter writer(&stream);
  writer.WriteAnsiString(std::string(kMeshFileMagic));
  writer.WriteInteger(kMeshFileVersion);
  writer.WriteInteger(static_cast<int32_t>(meshData_->VertexFlags()));
  writer.WriteInteger(static_cast<int32_t>(meshData_->PrimitiveMode()));
  writer.WriteInteger(static_cast<int32_t>(vertices.size()));
  if (!vertices.empty()) stream.WriteBuffer(vertices.data(), static_cast<int64_t>(vertices.size() * sizeof(TresMeshVertex)));
  writer.WriteInteger(static_cast<int32_t>(indices.size()));
  if (!indices.empty()) stream.WriteBuffer(indices.data(), static_cast<int64_t>(indices.size() * sizeof(uint32_t)));
}

}  // namespace tsq
