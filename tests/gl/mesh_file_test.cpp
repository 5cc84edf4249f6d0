// The binary mesh file: round trips, older versions, and files that are cut short, lie about
// their counts or name vertices that are not there.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "foundation/exceptions.h"
#include "foundation/stream_writer.h"
#include "gl/gl_function_pointer.h"
#include "gl/mesh_data_reader.h"
#include "gl/mesh_data_writer.h"
#include "tests/foundation/memory_stream_of.h"
#include "tests/gl/exception_message.h"

namespace tsq {
namespace {

// The four bytes are copied as they lie in memory, so the tests build integers in the byte order
// of the machine they run on.
std::string Int(int32_t value) {
  std::string bytes(4, '\0');
  std::memcpy(bytes.data(), &value, 4);
  return bytes;
}

// Eight floats give the 32 bytes of one vertex record: position, texture coordinate, normal. Only
// the position follows base, so Vertex(3) sits at (3, 4, 5).
std::string Vertex(float base) {
  TresMeshVertex v{base, base + 1, base + 2, 0.25f, 0.75f, 0, 0, 1};
  return std::string(reinterpret_cast<const char*>(&v), sizeof v);
}

// A length of 18 and then the 18 characters, 22 bytes in all. With version, flags, mode and vertex
// count behind it, a version-101 header ends at offset 38.
const std::string kMagic = Int(18) + "kelVornaEngineMesh";

// A version-101 file of two vertices and the given indices.
std::string File101(int32_t flags, int32_t mode, const std::vector<int32_t>& indices) {
  // The vertex count is fixed at 2, so 0 and 1 are the only indices that name a vertex here.
  std::string bytes = kMagic + Int(101) + Int(flags) + Int(mode) + Int(2) + Vertex(1) + Vertex(10);
  bytes += Int(static_cast<int32_t>(indices.size()));
  for (int32_t i : indices) bytes += Int(i);
  return bytes;
}

// Besides being the mesh to write, this serves as old content in a mesh about to be loaded: a test
// that then finds it empty knows that the load cleared it.
void FillSample(TresMeshData& mesh) {
  mesh.SetVertexFlags(5);
  mesh.SetPrimitiveMode(GL_LINES);
  mesh.Vertices() = {{1, 2, 3, 0.5f, 0.25f, 0, 1, 0}, {-4, 5.5f, 6, 1, 0, 0.6f, 0, 0.8f}, {7, 8, 9, 0, 1, 1, 0, 0}};
  mesh.Indices() = {0, 1, 1, 2};
}

std::string Written(TresMeshData& mesh) {
  TMemoryStream stream;
  TresMeshDataWriter(&mesh).SaveToStream(stream);
  return stream.ToString();
}

void Read(const std::string& bytes, TresMeshData& mesh) {
  TMemoryStream stream = test::StreamOf(bytes);
  TresMeshDataReader(&mesh).LoadFromStream(stream);
}

// Gives "class: message" for a failed load and "" for a good one, so one string comparison checks
// both the exception's type and its text.
std::string ReadFailure(const std::string& bytes, TresMeshData& mesh) {
  try {
    Read(bytes, mesh);
  } catch (const Exception& e) {
    return std::string(e.ClassName()) + ": " + e.Message();
  }
  return "";
}

// The sizes are compared first, which keeps memcmp from reading past the shorter vector. The
// floats must match bit for bit, as a binary round trip should not round them.
bool SameVertices(const std::vector<TresMeshVertex>& a, const std::vector<TresMeshVertex>& b) {
  return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(TresMeshVertex)) == 0;
}

TEST(MeshFile, WriteThenReadGivesTheSameMesh) {
  TresMeshData original;
  FillSample(original);
  const std::string bytes = Written(original);
  EXPECT_EQ(bytes.substr(0, 38), kMagic + Int(101) + Int(5) + Int(GL_LINES) + Int(3));
  // 38 bytes of header, 96 of vertices, 4 for the index count and 16 for four indices make 154.
  EXPECT_EQ(bytes.size(), 38u + 3 * 32 + 4 + 4 * 4);

  TresMeshData copy;
  Read(bytes, copy);
  EXPECT_EQ(copy.VertexFlags(), 5u);
  EXPECT_EQ(copy.PrimitiveMode(), GLenum(GL_LINES));
  EXPECT_TRUE(SameVertices(copy.Vertices(), original.Vertices()));
  EXPECT_EQ(copy.Indices(), original.Indices());

  TresMeshData empty;
  empty.SetVertexFlags(0);
  // The target still holds the sample mesh, so this also shows that loading an empty file replaces
  // what was there.
  Read(Written(empty), copy);
  EXPECT_TRUE(copy.Vertices().empty());
  EXPECT_EQ(copy.VertexFlags(), 0u);
  EXPECT_EQ(copy.PrimitiveMode(), 0u);
}

TEST(MeshFile, OlderVersions) {
  TresMeshData mesh;
  // Version 100 goes from the version straight to the mode; the rest is one vertex and three
  // indices that all name it.
  Read(kMagic + Int(100) + Int(GL_TRIANGLES) + Int(1) + Vertex(3) + Int(3) + Int(0) + Int(0) + Int(0), mesh);
  EXPECT_EQ(mesh.VertexFlags(), 7u) << "version 100 has no flags";
  EXPECT_EQ(mesh.PrimitiveMode(), GLenum(GL_TRIANGLES));
  ASSERT_EQ(mesh.Vertices().size(), 1u);
  EXPECT_EQ(mesh.Vertices()[0].py, 4.0f);
  EXPECT_EQ(mesh.Indices(), (std::vector<uint32_t>{0, 0, 0}));

  TresMeshData old;
  // A value other than 7, so that the 7 expected below must come from the load.
  old.SetVertexFlags(3);
  Read(kMagic + Int(99), old);
  EXPECT_EQ(old.VertexFlags(), 7u);
  EXPECT_EQ(old.PrimitiveMode(), 0u);
  EXPECT_TRUE(old.Vertices().empty()) << "version 99 holds nothing after the version";
}

TEST(MeshFile, BadFilesFailAndLeaveAnEmptyMesh) {
  const std::string kInvalid = "EgeoMeshDataReader: invalid stream data";
  const std::string kShort = "EInvalidOperation: stream is to small";
  const std::string vertices = Int(2) + Vertex(1) + Vertex(10);
  // The cases follow the file's layout: signature, header, counts, indices. The index count
  // 0x40000000 is there for its product: times 4 bytes it is 2^32, which wraps to 0 in 32 bits and
  // would then seem to fit. Index 2 is the first one past the two vertices.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {Int(18) + "kelVornaEngineMesX" + Int(101), kInvalid},
      {Int(17) + "kelVornaEngineMes" + Int(101), kInvalid},
      {Int(-1), kInvalid},
      {"", kShort},
      {kMagic, kShort},
      {kMagic + Int(101) + Int(8) + Int(GL_LINES) + vertices + Int(0), kInvalid},
      {kMagic + Int(101) + Int(-1) + Int(GL_LINES) + vertices + Int(0), kInvalid},
      {kMagic + Int(101) + Int(7) + Int(GL_POLYGON + 1) + vertices + Int(0), kInvalid},
      {kMagic + Int(101) + Int(7) + Int(-1) + vertices + Int(0), kInvalid},
      {kMagic + Int(101) + Int(7) + Int(GL_POINTS) + Int(0x7FFFFFFF) + Vertex(1), kInvalid},
      {kMagic + Int(101) + Int(7) + Int(GL_POINTS) + Int(-2) + Vertex(1), kInvalid},
      {kMagic + Int(101) + Int(7) + Int(GL_POINTS) + vertices + Int(0x40000000) + Int(0), kInvalid},
      {kMagic + Int(101) + Int(7) + Int(GL_POINTS) + vertices + Int(-1), kInvalid},
      {File101(7, GL_LINES, {0, 2}), kInvalid},
      {File101(7, GL_LINES, {1, -1}), kInvalid},
  };
  for (const auto& [bytes, failure] : cases) {
    TresMeshData mesh;
    FillSample(mesh);
    EXPECT_EQ(ReadFailure(bytes, mesh), failure) << testing::PrintToString(bytes);
    EXPECT_TRUE(mesh.Vertices().empty());
    EXPECT_TRUE(mesh.Indices().empty());
  }
  // Built by the same helper as the last two cases and differing only in its indices, so those
  // cases fail for their indices and nothing else.
  TresMeshData mesh;
  Read(File101(7, GL_LINES, {0, 1}), mesh);
  EXPECT_EQ(mesh.Indices(), (std::vector<uint32_t>{0, 1})) << "the good variant of the cases reads";
}

TEST(MeshFile, CutShortAtEveryByte) {
  TresMeshData original;
  FillSample(original);
  const std::string bytes = Written(original);
  // The whole file is left out, since it loads. Each shorter length from 0 to 153 must fail.
  for (size_t length = 0; length < bytes.size(); ++length) {
    TresMeshData mesh;
    FillSample(mesh);
    const std::string failure = ReadFailure(bytes.substr(0, length), mesh);
    // Inside a header integer the stream reader gives up; inside the records the count does not fit.
    const bool inRecords = (length >= 38 && length < 38 + 96) || length >= 38 + 96 + 4;
    // Length 38 has a full header that promises 3 vertices with no bytes behind it, so the count
    // is refused. Lengths 134 to 137 cut the index count itself, and from 138 on the 4 promised
    // indices lack some of their 16 bytes.
    EXPECT_EQ(failure, inRecords ? "EgeoMeshDataReader: invalid stream data" : "EInvalidOperation: stream is to small")
        << length;
    EXPECT_TRUE(mesh.Vertices().empty() && mesh.Indices().empty()) << length;
  }
}

// Clears the reader's KeepGoing once a read reaches past the given offset, as a stop from another
// thread would.
class TStoppingStream : public TMemoryStream {
public:
  // Not owned. While it is null the stream behaves like a plain memory stream.
  TresMeshDataReader* reader = nullptr;
  int64_t stopAfter = 0;
  int64_t Read(void* buffer, int64_t count) override {
    const int64_t got = TMemoryStream::Read(buffer, count);
    // Checked after the read, so the bytes that crossed the offset are still delivered and the
    // reader has to notice the flag by itself.
    if (reader && Position() > stopAfter) reader->SetKeepGoing(false);
    return got;
  }
};

TEST(MeshFile, StoppedLoadLeavesAnEmptyMesh) {
  TresMeshData original;
  FillSample(original);
  const std::string bytes = Written(original);
  // Offset 30 lies in the header, 40 in the vertex records and 136 in the middle of the index
  // count.
  for (int64_t stopAfter : {30, 40, 38 + 96 + 2}) {
    TStoppingStream stream;
    stream.WriteBuffer(bytes.data(), static_cast<int64_t>(bytes.size()));
    // Writing leaves the position at the end, so the load would find nothing without this.
    stream.SetPosition(0);
    TresMeshData mesh;
    TresMeshDataReader reader(&mesh);
    stream.reader = &reader;
    stream.stopAfter = stopAfter;
    reader.LoadFromStream(stream);
    EXPECT_TRUE(mesh.Vertices().empty() && mesh.Indices().empty()) << stopAfter;
    // Shows that the stop really happened; a stream that never crossed the offset would leave the
    // flag set.
    EXPECT_FALSE(reader.KeepGoing());
  }
}

TEST(MeshFile, ReaderAndWriterNeedMeshData) {
  EXPECT_EQ(MessageOf<EArgumentNil>([] { TresMeshDataReader reader(nullptr); }),
            "argument 'aMeshData' can not be nil!");
  EXPECT_EQ(MessageOf<EArgumentNil>([] { TresMeshDataWriter writer(nullptr); }),
            "argument 'aMeshData' can not be nil!");
  TresMeshData mesh;
  EXPECT_EQ(MessageOf<EgeoMeshDataReader>([&] { TresMeshDataReader(&mesh).LoadFromFile("/nonexistent/a.msh"); }),
            "file does not exists: /nonexistent/a.msh");
}

}  // namespace
}  // namespace tsq
