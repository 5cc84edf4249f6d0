#pragma once
// Reads mesh data from the binary mesh file and imports Wavefront OBJ text. Another thread may
// stop a running load by clearing KeepGoing; a stopped load leaves the mesh data empty.
#include <atomic>
#include <string>

#include "foundation/exception.h"
#include "foundation/stream.h"
#include "gl/mesh_data.h"

namespace tsq {

TSQ_DECLARE_EXCEPTION(EgeoMeshDataReader, Exception);

class TresMeshDataReader {
public:
  // Works on meshData without owning it; raises EArgumentNil for nullptr.
  explicit TresMeshDataReader(TresMeshData* meshData);
  TresMeshDataReader(const TresMeshDataReader&) = delete;
  TresMeshDataReader& operator=(const TresMeshDataReader&) = delete;

  TresMeshData& MeshData() const { return *meshData_; }
  bool KeepGoing() const { return keepGoing_.load(); }
  void SetKeepGoing(bool value) { keepGoing_.store(value); }

  // A missing file raises EgeoMeshDataReader "file does not exists: " and the name.
  void LoadFromFile(const std::string& fileName);
  // One binary mesh from the stream's position. A stream that is no mesh file, or whose counts,
  // flags, mode or indices do not fit, raises "invalid stream data" and leaves the mesh empty.
  void LoadFromStream(TStream& stream);
  // Imports an OBJ file; a failure while its lines are read leaves the mesh data as it was.
  void LoadObj(const std::string& fileName);
  void LoadObj(TStream& stream);

private:
  void ReadBody(TStream& stream);
  void ReadVertices(TStream& stream, int32_t count);
  void ReadIndices(TStream& stream, int32_t count);

  TresMeshData* meshData_;
  std::atomic<bool> keepGoing_{true};
};

}  // namespace tsq
