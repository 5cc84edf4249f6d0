#pragma once
// Writes mesh data as a binary mesh file of the current version at a stream's position.
#include "foundation/stream.h"
#include "gl/mesh_data.h"

namespace tsq {

class TresMeshDataWriter {
public:
  // Works on meshData without owning it; raises EArgumentNil for nullptr.
  explicit TresMeshDataWriter(TresMeshData* meshData);
  TresMeshDataWriter(const TresMeshDataWriter&) = delete;
  TresMeshDataWriter& operator=(const TresMeshDataWriter&) = delete;

  void SaveToStream(TStream& stream);

private:
  TresMeshData* meshData_;
};

}  // namespace tsq
