#pragma once
// Mesh data that also lives in two GL buffers: a vertex buffer holding, interleaved, only the
// vertex parts the flags select, and an index buffer of 32-bit indices. It is drawn with
// client-side vertex arrays from those buffers, and can read them back into mesh data. A static
// mesh is used only on the thread whose GL context is current.
#include <cstdint>
#include <memory>

#include "foundation/exception.h"
#include "gl/array_buffer.h"
#include "gl/mesh_data.h"

namespace tsq {

TSQ_DECLARE_EXCEPTION(EgeoMesh, Exception);

// Bits of Render's flags: texture coordinates on units 0-7, normals, positions.
constexpr uint32_t kRenderTexCoordUnits = 0xFF;
// The texture-coordinate bit of one unit (0-7).
constexpr uint32_t RenderTexCoordUnit(int unit) { return uint32_t{1} << unit; }
constexpr uint32_t kRenderNormals = 0x100;
constexpr uint32_t kRenderPositions = 0x200;

class TresStaticMesh : public TresMeshData {
public:
  // Forms GL_TRIANGLES.
  TresStaticMesh();
  ~TresStaticMesh() override;

  // When set, GenMesh drops the CPU copy after the upload.
  bool FreeDataAfterGenMesh() const { return freeDataAfterGenMesh_; }
  void SetFreeDataAfterGenMesh(bool value) { freeDataAfterGenMesh_ = value; }
  // nullptr until the first GenMesh.
  TglcArrayBuffer* VertexBuffer() const { return vertexBuffer_.get(); }
  TglcArrayBuffer* IndexBuffer() const { return indexBuffer_.get(); }

  // Uploads data, or the static mesh itself for nullptr, into new storage. Taking another
  // object's data also takes its mode and flags and, unless the CPU copy is to be dropped, reads
  // the buffers back so that the CPU copy equals what was uploaded (normals normalised).
  void GenMesh(TresMeshData* data = nullptr);
  // Draws the indices; see the kRender flags. 0 draws nothing. Raises EgeoMesh without buffers.
  void Render(uint32_t renderFlags);
  // Clears data (the static mesh itself for nullptr) and fills it from the two buffers.
  void ReadBuffers(TresMeshData* data = nullptr);

  // Bytes per vertex in the vertex buffer for the given flags.
  static int32_t Stride(uint32_t vertexFlags);

private:
  void UploadVertices(const TresMeshData& data);
  void UploadIndices(const TresMeshData& data);

  bool freeDataAfterGenMesh_ = false;
  std::unique_ptr<TglcArrayBuffer> vertexBuffer_;
  std::unique_ptr<TglcArrayBuffer> indexBuffer_;
};

}  // namespace tsq
