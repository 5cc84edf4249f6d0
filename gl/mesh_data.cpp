#include "gl/mesh_data.h"

namespace tsq {

// Gives the memory back too: a cleared mesh may have held a large import.
void TresMeshData::Clear() {
  std::vector<TresMeshVertex>().swap(vertices_);
  std::vector<uint32_t>().swap(indices_);
}

}  // namespace tsq
