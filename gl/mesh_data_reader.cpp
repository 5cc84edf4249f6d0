#include "gl/mesh_data_reader.h"

#include <algorithm>
#include <bit>
#include <filesystem>

#include "foundation/exceptions.h"
#include "foundation/logger.h"
#include "foundation/stream_reader.h"
#include "gl/gl_function_pointer.h"  // GL primitive constants
#include "gl/mesh_file_format.h"
#include "gl/obj_reader.h"

namespace tsq {
namespace {

static_assert(std::endian::native == std::endian::little, "mesh records are stored as raw little-endian bytes");

constexpr const char* kInvalidStreamData = "invalid stream data";
// Records are read in blocks of this many, so that a file stream is not asked 32 bytes at a time.
constexpr int32_t kVertexBlock = 1024;
constexpr int32_t kIndexBlock = 8192;

[[noreturn]] void InvalidStreamData() { throw EgeoMeshDataReader(kInvalidStreamData); }

int64_t BytesLeft(TStream& stream) { return stream.Size() - stream.Position(); }

// A count is believed only when the stream still holds that many records, so that a corrupt
// count can neither allocate nor loop over garbage.
void CheckCount(TStream& stream, int32_t count, int64_t recordSize) {
  if (count < 0 || static_cast<int64_t>(count) * recordSize > BytesLeft(stream)) InvalidStreamData();
}

// Empties the mesh when a load ends by an exception, so that no half-read mesh is left behind.
struct TClearOnFailure {
  TresMeshData& meshData;
  int uncaught = std::uncaught_exceptions();
  ~TClearOnFailure() {
    if (std::uncaught_exceptions() > uncaught) meshData.Clear();
  }
};

}  // namespace

TresMeshDataReader::TresMeshDataReader(TresMeshData* meshData) : meshData_(meshData) {
  if (!meshData) throw EArgumentNil("aMeshData");
}

void TresMeshDataReader::LoadFromFile(const std::string& fileName) {
  std::error_code error;
  if (!std::filesystem::exists(fileName, error))
    throw EgeoMeshDataReader("file does not exists: " + fileName);
  TFileStream stream(fileName, fmOpenRead);
  LoadFromStream(stream);
}

void TresMeshDataReader::LoadFromStream(TStream& stream) {
  SetKeepGoing(true);
  meshData_->Clear();
  {
    TClearOnFailure clearOnFailure{*meshData_};
    ReadBody(stream);
  }
  if (!KeepGoing()) meshData_->Clear();
}

void TresMeshDataReader::ReadBody(TStream& stream) {
  TutlStreamReader reader(&stream);
  if (reader.ReadInteger() != static_cast<int32_t>(kMeshFileMagic.size())) InvalidStreamData();
  std::string magic(kMeshFileMagic.size(), '\0');
  reader.ReadBuffer(magic.data(), static_cast<int32_t>(magic.size()));
  if (magic != kMeshFileMagic) InvalidStreamData();

  const int32_t version = reader.ReadInteger();
  uint32_t flags = kMeshVertexAll;
  if (version >= kMeshFileFlagsVersion) {
    const int32_t stored = reader.ReadInteger();
    if (stored < 0 || stored > static_cast<int32_t>(kMeshVertexAll)) InvalidStreamData();
    flags = static_cast<uint32_t>(stored);
  }
  meshData_->SetVertexFlags(flags);
  if (version < kMeshFileModeVersion) return;

  const int32_t mode = reader.ReadInteger();
  if (mode < GL_POINTS || mode > GL_POLYGON) InvalidStreamData();
  meshData_->SetPrimitiveMode(static_cast<uint32_t>(mode));
  if (!KeepGoing()) return;
  ReadVertices(stream, reader.ReadInteger());
  if (!KeepGoing()) return;
  ReadIndices(stream, reader.ReadInteger());
}

void TresMeshDataReader::ReadVertices(TStream& stream, int32_t count) {
  CheckCount(stream, count, sizeof(TresMeshVertex));
  std::vector<TresMeshVertex>& vertices = meshData_->Vertices();
  vertices.reserve(static_cast<size_t>(count));
  TresMeshVertex block[kVertexBlock];
  for (int32_t done = 0; done < count;) {
    const int32_t n = std::min(kVertexBlock, count - done);
    stream.ReadBuffer(block, static_cast<int64_t>(n) * sizeof(TresMeshVertex));
    for (int32_t i = 0; i < n; ++i) {
      vertices.push_back(block[i]);
      if (!KeepGoing()) return;
    }
    done += n;
  }
}

// Every index must name a vertex of the file: the GPU would otherwise read past its buffer.
void TresMeshDataReader::ReadIndices(TStream& stream, int32_t count) {
  CheckCount(stream, count, sizeof(uint32_t));
  const size_t vertexCount = meshData_->Vertices().size();
  std::vector<uint32_t>& indices = meshData_->Indices();
  indices.reserve(static_cast<size_t>(count));
  std::vector<uint32_t> block(static_cast<size_t>(std::min(kIndexBlock, count)));
  for (int32_t done = 0; done < count;) {
    const int32_t n = std::min(kIndexBlock, count - done);
    stream.ReadBuffer(block.data(), static_cast<int64_t>(n) * sizeof(uint32_t));
    for (int32_t i = 0; i < n; ++i) {
      if (block[i] >= vertexCount) InvalidStreamData();
      indices.push_back(block[i]);
      if (!KeepGoing()) return;
    }
    done += n;
  }
}

void TresMeshDataReader::LoadObj(const std::string& fileName) {
  TFileStream stream(fileName, fmOpenRead);
  LoadObj(stream);
}

void TresMeshDataReader::LoadObj(TStream& stream) {
  SetKeepGoing(true);
  Logger().Debug(this, "parse OBJ-File");
  {
    // The parser holds the temporary lists; they go when it does, whatever happens.
    struct TLogCleanup {
      TresMeshDataReader* reader;
      ~TLogCleanup() { Logger().Debug(reader, "cleanup memory"); }
    } logCleanup{this};
    TresObjParser parser(keepGoing_);
    parser.Parse(stream);
    const TresObjStatistics& s = parser.Statistics();
    Logger().Debug(this, "Geometry: %d points, %d texture coords, %d normals, %d unique vertexes, %d faces",
                   s.positions, s.texCoords, s.normals, parser.Vertices().Count(), s.faces);
    parser.MoveInto(*meshData_);
    if (!KeepGoing()) meshData_->Clear();
    Logger().Debug(this, "finished parsing");
  }
  Logger().Debug(this, "cleanup finished");
}

}  // namespace tsq
