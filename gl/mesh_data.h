#pragma once
// A mesh in main memory: vertices of position, texture coordinate and normal, 32-bit indices into
// them, the GL primitive the indices form and flags saying which vertex parts are meaningful.
// Every record holds all three parts; the flags decide what a GPU copy and a viewer use.
#include <cstdint>
#include <vector>

#include "foundation/interface_no_ref_count.h"

namespace tsq {

// Laid out as the binary mesh file stores it, so records are read and written as raw bytes.
struct TresMeshVertex {
  float px = 0, py = 0, pz = 0;
  float tu = 0, tv = 0;
  float nx = 0, ny = 0, nz = 0;
};
static_assert(sizeof(TresMeshVertex) == 32, "a vertex record is 32 bytes without padding");

using PgeoMeshVertex = TresMeshVertex*;

// Bits of VertexFlags.
constexpr uint32_t kMeshVertexPosition = 1;
constexpr uint32_t kMeshVertexTexCoord = 2;
constexpr uint32_t kMeshVertexNormal = 4;
constexpr uint32_t kMeshVertexAll = 7;

class TresMeshData : public TutlInterfaceNoRefCount {
public:
  TresMeshData() = default;
  TresMeshData(const TresMeshData&) = delete;
  TresMeshData& operator=(const TresMeshData&) = delete;

  // A GL primitive enumeration value; GL_POINTS (0) when new.
  uint32_t PrimitiveMode() const { return primitiveMode_; }
  void SetPrimitiveMode(uint32_t value) { primitiveMode_ = value; }
  uint32_t VertexFlags() const { return vertexFlags_; }
  void SetVertexFlags(uint32_t value) { vertexFlags_ = value; }

  // The mesh data owns the vertex records: dropping them from the list frees them.
  std::vector<TresMeshVertex>& Vertices() { return vertices_; }
  const std::vector<TresMeshVertex>& Vertices() const { return vertices_; }
  std::vector<uint32_t>& Indices() { return indices_; }
  const std::vector<uint32_t>& Indices() const { return indices_; }

  // Frees every vertex and empties both lists; mode and flags stay.
  void Clear();

private:
  uint32_t primitiveMode_ = 0;
  uint32_t vertexFlags_ = kMeshVertexAll;
  std::vector<TresMeshVertex> vertices_;
  std::vector<uint32_t> indices_;
};

}  // namespace tsq
