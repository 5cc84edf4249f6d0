#pragma once
// The Wavefront OBJ import behind TresMeshDataReader::LoadObj: positions ("v"), texture
// coordinates ("vt", v flipped) and normals ("vn"), and faces ("f") of two, three or four points
// that fix the primitive (lines, triangles, quads). Faces of five or more points become a fan of
// triangles. Equal vertices are merged by a TUniqueVertexList. Lines count from 0 in messages.
#include <atomic>
#include <cstdint>
#include <string_view>
#include <vector>

#include "foundation/stream.h"
#include "gl/mesh_data.h"
#include "gl/unique_vertex_list.h"
#include "gl/vector.h"

namespace tsq {

struct TresObjStatistics {
  int32_t positions = 0;
  int32_t texCoords = 0;
  int32_t normals = 0;
  int32_t faces = 0;  // face lines
};

class TresObjParser {
public:
  // Stops between lines and face points once keepGoing is cleared.
  explicit TresObjParser(const std::atomic<bool>& keepGoing) : keepGoing_(keepGoing) {}

  // Reads the stream from its position to its end.
  void Parse(TStream& stream);
  void Parse(std::string_view text);

  const TresObjStatistics& Statistics() const { return statistics_; }
  const TUniqueVertexList& Vertices() const { return unique_; }
  // The vertex parts the faces used, 0 without faces.
  uint32_t Flags() const { return flags_; }

  // Clears meshData, then fills it with the unique vertices, the indices, the flags and the
  // mode, as long as keepGoing stays set.
  void MoveInto(TresMeshData& meshData);
  void Clear();

private:
  bool KeepGoing() const { return keepGoing_.load(); }
  void ParseLine(const std::vector<std::string_view>& words, int32_t line);
  void ParseFace(const std::vector<std::string_view>& words, int32_t line);
  void CheckFaceMode(size_t pointCount, int32_t line);
  uint32_t AddFacePoint(std::string_view point, int32_t line);

  const std::atomic<bool>& keepGoing_;
  std::vector<TGLVectorf3> positions_;
  std::vector<TGLVectorf2> texCoords_;
  std::vector<TGLVectorf3> normals_;
  TUniqueVertexList unique_;
  std::vector<uint32_t> indices_;
  std::vector<uint32_t> facePoints_;
  uint32_t faceMode_ = 0;
  uint32_t flags_ = 0;
  TresObjStatistics statistics_;
};

}  // namespace tsq
