// Wavefront OBJ import: what the usual exporters write imports, and malformed text fails with its
// message and leaves the mesh data as it was.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "foundation/exception.h"
#include "foundation/logger.h"
#include "gl/gl_function_pointer.h"
#include "gl/mesh_data_reader.h"
#include "tests/foundation/memory_stream_of.h"
#include "tests/support/temp_dir.h"

namespace tsq {
namespace {

// When the import raises, the exception passes through and the half-used mesh is freed with its
// unique_ptr.
std::unique_ptr<TresMeshData> Import(const std::string& text) {
  auto mesh = std::make_unique<TresMeshData>();
  TMemoryStream stream = test::StreamOf(text);
  TresMeshDataReader(mesh.get()).LoadObj(stream);
  return mesh;
}

// "class: message" of what the import raises, or "" when it succeeds.
std::string ImportFailure(const std::string& text) {
  try {
    Import(text);
  } catch (const Exception& e) {
    return std::string(e.ClassName()) + ": " + e.Message();
  }
  return "";
}

// Corners 1 to 4 are the front at z = 1, and 5 to 8 lie behind them at z = -1. Face lines count
// from 1, the imported indices from 0.
const std::string kCubePositions =
    "v -1 -1 1\nv 1 -1 1\nv 1 1 1\nv -1 1 1\nv -1 -1 -1\nv 1 -1 -1\nv 1 1 -1\nv -1 1 -1\n";
const std::string kCubeNormals = "vn 0 0 1\nvn 0 0 -1\nvn 1 0 0\nvn -1 0 0\nvn 0 1 0\nvn 0 -1 0\n";
// All corners of a face share one normal, and each position occurs in three faces. That makes 8 x
// 3 = 24 different pairs of position and normal, but only 8 vertices once the normals are removed.
const std::string kCubeFaces = "f 1//1 2//1 3//1 4//1\nf 6//2 5//2 8//2 7//2\nf 2//3 6//3 7//3 3//3\n"
                               "f 5//4 1//4 4//4 8//4\nf 4//5 3//5 7//5 8//5\nf 5//6 6//6 2//6 1//6\n";

// The rows of the table fill these fields by position, so a new field in the middle shifts the
// values of every row.
struct TImportCase {
  const char* name;
  std::string text;
  uint32_t mode;
  // The expected values add up from 1 for positions, 2 for texture coordinates and 4 for normals:
  // 5 is position and normal.
  uint32_t flags;
  // Counted after equal corners have been merged, so it can be far below indexCount: 8 against 24
  // for the cube without normals.
  size_t uniqueVertices;
  std::vector<uint32_t> indices;  // empty: not checked beyond the count below
  size_t indexCount;
};

TEST(ObjImport, TableOfGoodFiles) {
  std::string facesWithoutNormals = kCubeFaces;
  // Each pass removes the two slashes and one digit, which is enough because the normals are
  // numbered 1 to 6. A two-digit normal would leave its last digit glued to the position index.
  for (size_t at; (at = facesWithoutNormals.find("//")) != std::string::npos;)
    facesWithoutNormals.erase(at, 3);  // "1//1" -> "1"
  // Faces of two, three and four corners keep their own mode, while longer ones become triangles
  // around their first corner. The pentagon 1 2 3 4 5 gives 0 1 2, 0 2 3 and 0 3 4, and so may
  // share a file with triangles. Positions that no face uses yield no vertices, hence the zeros
  // for the file without faces.
  const std::vector<TImportCase> cases = {
      {"cube with a normal per face", kCubePositions + kCubeNormals + kCubeFaces, GL_QUADS, 5, 24, {}, 24},
      {"cube without normals", kCubePositions + facesWithoutNormals, GL_QUADS, 1, 8,
       {0, 1, 2, 3, 4, 5, 6, 7, 1, 4, 7, 2, 5, 0, 3, 6, 3, 2, 7, 6, 5, 4, 1, 0}, 24},
      {"lines", "v 0 0 0\nv 1 0 0\nv 1 1 0\nf 1 2\nf 2 3\n", GL_LINES, 1, 3, {0, 1, 1, 2}, 4},
      {"pentagon as a fan, then a triangle", "v 0 0 0\nv 1 0 0\nv 2 1 0\nv 1 2 0\nv 0 1 0\nf 1 2 3 4 5\nf 1 2 3\n",
       GL_TRIANGLES, 1, 5, {0, 1, 2, 0, 2, 3, 0, 3, 4, 0, 1, 2}, 12},
      {"triangle, then a hexagon", "v 0 0 0\nv 1 0 0\nv 2 1 0\nv 1 2 0\nv 0 1 0\nv 0 0.5 0\nf 1 2 3\nf 1 2 3 4 5 6\n",
       GL_TRIANGLES, 1, 6, {0, 1, 2, 0, 1, 2, 0, 2, 3, 0, 3, 4, 0, 4, 5}, 15},
      {"no faces", "v 1 2 3\nvt 0 0\nvn 0 0 1\n", 0, 0, 0, {}, 0},
      {"empty file", "", 0, 0, 0, {}, 0},
      {"blank lines and comments only", "\n\n# nothing\r\n\t\n", 0, 0, 0, {}, 0},
      {"CR LF, CR alone and tabs", "v\t0 0 0\r\nv 1\t0  0\rv 0 1 0\r\n\r\nf\t1 2\t3\r\n", GL_TRIANGLES, 1, 3,
       {0, 1, 2}, 3},
      {"empty face line takes no part", "v 0 0 0\nv 1 0 0\nf\nf 1 2\n", GL_LINES, 1, 2, {0, 1}, 2},
  };
  for (const TImportCase& c : cases) {
    // Adds the row's name to any failure below, which would otherwise show only the differing
    // values.
    SCOPED_TRACE(c.name);
    const auto mesh = Import(c.text);
    EXPECT_EQ(mesh->PrimitiveMode(), c.mode);
    EXPECT_EQ(mesh->VertexFlags(), c.flags);
    EXPECT_EQ(mesh->Vertices().size(), c.uniqueVertices);
    EXPECT_EQ(mesh->Indices().size(), c.indexCount);
    // An empty list stands for "not compared", so a row without faces relies on its index count of
    // 0.
    if (!c.indices.empty()) {
      EXPECT_EQ(mesh->Indices(), c.indices);
    }
  }
}

TEST(ObjImport, TableOfMalformedLines) {
  const std::string square = "v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\nvt 0 0\nvn 0 0 1\n";  // lines 0-5
  // A long word is quoted by its start only.
  const std::string longWord(100'000, '7'), quoted = std::string(80, '7') + "\u2026";
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"v 1 2", "Exception: LoadObj - Invalid Vertex definition, expected 3 values found 2 (Line 0)"},
      {"v 1 2 3 1", "Exception: LoadObj - Invalid Vertex definition, expected 3 values found 4 (Line 0)"},
      {"\n\nvn 1", "Exception: LoadObj - Invalid Normal definition, expected 3 values found 1 (Line 2)"},
      {"vt 0.5 0.5 0", "Exception: LoadObj - Invalid TexCoord definition, expected 2 values found 3 (Line 0)"},
      {"v 1 , 3", "EConvertError: \",\" is an invalid float"},
      {"v 1,5 2 3", "EConvertError: \"1,5\" is an invalid float"},
      {"v nan 0 0", "EConvertError: \"nan\" is an invalid float"},
      {"v 0 inf 0", "EConvertError: \"inf\" is an invalid float"},
      {"vn 0 0 -infinity", "EConvertError: \"-infinity\" is an invalid float"},
      {"v 1e39 0 0", "EConvertError: \"1e39\" is an invalid float"},
      {square + "f 1 2 3 4\nf 1/1 2/1 3/1",
       "Exception: LoadObj - different face modes detected, GL_QUADS expected (Line 7)"},
      {square + "f 1 2 3\nf 1 2", "Exception: LoadObj - different face modes detected, GL_TRIANGLES expected (Line 7)"},
      {square + "f 1 2\nf 1 2 3", "Exception: LoadObj - different face modes detected, GL_LINES expected (Line 7)"},
      {square + "f 1 2 3 4\nf 1 2 3 4 1", "Exception: LoadObj - different face modes detected, GL_QUADS expected (Line 7)"},
      {square + "f 1", "Exception: LoadObj - Invalid Face definition (Line: 6)"},
      // Refused on its own, not as a face of another mode than the triangles before it.
      {square + "f 1 2 3\nf 4", "Exception: LoadObj - Invalid Face definition (Line: 7)"},
      {square + "f 1/1/1/1 2 3", "Exception: LoadObj - Invalid Face Point definition (Line: 6)"},
      {square + "f 0 1 2", "Exception: LoadObj - Invalid vertex index (Line: 6)"},
      {square + "f -1 -2 -3", "Exception: LoadObj - Invalid vertex index (Line: 6)"},
      {square + "f 1 2 5", "Exception: LoadObj - Invalid vertex index (Line: 6)"},
      {square + "f 1 2 4294967297", "Exception: LoadObj - Invalid vertex index (Line: 6)"},
      {square + "f 1 2 99999999999999999999999999", "Exception: LoadObj - Invalid vertex index (Line: 6)"},
      {square + "f 1/2 2/1 3/1", "Exception: LoadObj - Invalid texture index (Line: 6)"},
      {square + "f 1//1 2//2 3//1", "Exception: LoadObj - Invalid normal index (Line: 6)"},
      {square + "f //1 2//1 3//1", "EConvertError: \"\" is an invalid integer"},
      {square + "f 1 2 x", "EConvertError: \"x\" is an invalid integer"},
      {"v 0 0 " + longWord + "x", "EConvertError: \"" + quoted + "\" is an invalid float"},
      {square + "f 1 2 " + longWord + "x", "EConvertError: \"" + quoted + "\" is an invalid integer"},
      {"f 1 2 3\nv 0 0 0\nv 1 0 0\nv 1 1 0", "Exception: LoadObj - Invalid vertex index (Line: 0)"},
      {"v 0 0 0\r\nv 1 0 0\r\n\r\nv 1 1\r\n", "Exception: LoadObj - Invalid Vertex definition, expected 3 values found 2 (Line 3)"},
  };
  for (const auto& [text, failure] : cases) EXPECT_EQ(ImportFailure(text), failure) << text;
}

TEST(ObjImport, FaceParts) {
  // The face takes normal 3 at every corner, so its first corner has position 1 but normal 3. A
  // reader that used the position's index for the normal would return (0, 0, 1) instead of (1, 0,
  // 0).
  const auto mesh = Import("v 1 2 3\nv 4 5 6\nv 7 8 9\nvt 0.25 0.75\nvn 0 0 1\nvn 0 1 0\nvn 1 0 0\n"
                                   "f 1//3 2//3 3//3\n");
  ASSERT_EQ(mesh->Vertices().size(), 3u);
  EXPECT_EQ(mesh->VertexFlags(), 5u) << "1//3 gives a position and a normal, no texture coordinate";
  const TresMeshVertex& v = mesh->Vertices()[0];
  // The texture coordinate stays at 0, 0 although the file defines one, because no corner refers
  // to it. Comparing all eight floats at once shows the whole vertex when one is wrong.
  EXPECT_EQ(std::vector<float>({v.px, v.py, v.pz, v.tu, v.tv, v.nx, v.ny, v.nz}),
            std::vector<float>({1, 2, 3, 0, 0, 1, 0, 0}));

  const auto textured = Import("v 1 2 3\nv 4 5 6\nv 7 8 9\nvt 0.25 0.75\nf 1/1 2/1 3/1\n");
  EXPECT_EQ(textured->VertexFlags(), 3u);
  EXPECT_FLOAT_EQ(textured->Vertices()[0].tu, 0.25f);
  // The import stores 1 - v, so 0.75 in the file becomes 0.25.
  EXPECT_FLOAT_EQ(textured->Vertices()[0].tv, 0.25f) << "v is flipped";
}

TEST(ObjImport, MergesEqualVerticesWithinTheTolerance) {
  // Trunc(1000 x 0.00005) is 0 for both positions, so they share a bucket and merge; 0.00099 and
  // 0.00101 are as close but hash apart (0 and 1), so they stay two.
  const auto mesh = Import("v 0 0 0\nv 0.00005 0 0\nv 1 0 0\nv 1.0000001 0 0\nv 0 1 0\n"
                                   "f 1 3 5\nf 2 4 5\n");
  EXPECT_EQ(mesh->Vertices().size(), 3u);
  // Position 2 merges into 1 and position 4 into 3, and both faces end in position 5, so the
  // second face repeats the indices of the first.
  EXPECT_EQ(mesh->Indices(), (std::vector<uint32_t>{0, 1, 2, 0, 1, 2}));
  const auto apart = Import("v 0.00099 0 0\nv 0.00101 0 0\nv 0 1 0\nf 1 2 3\n");
  EXPECT_EQ(apart->Vertices().size(), 3u);
  const auto otherNormal = Import("v 0 0 0\nv 1 0 0\nv 0 1 0\nvn 0 0 1\nvn 0 0 -1\n"
                                          "f 1//1 2//1 3//1\nf 1//2 2//2 3//2\n");
  // The three positions each occur with two normals, 3 x 2 = 6; the normal takes part in the
  // comparison as well as the position.
  EXPECT_EQ(otherNormal->Vertices().size(), 6u) << "equal positions with other normals stay apart";
}

// Unlike a failed load of the binary format, which empties the mesh, a failed OBJ import must keep
// the previous content.
TEST(ObjImport, FailureLeavesTheMeshDataAsItWas) {
  TresMeshData mesh;
  TMemoryStream good = test::StreamOf("v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n");
  TresMeshDataReader reader(&mesh);
  reader.LoadObj(good);
  // The first face is a valid line, and only the pentagon on the last line fails, since its
  // triangles do not fit GL_LINES. By then a reader that wrote straight into the mesh would have
  // changed its vertices and its mode.
  TMemoryStream bad = test::StreamOf("v 0 0 0\nv 1 0 0\nf 1 2\nf 1 2 3 4 5\n");
  // The same reader is used for both imports, so nothing it kept from the good one may reach the
  // mesh through the bad one either.
  EXPECT_THROW(reader.LoadObj(bad), Exception);
  EXPECT_EQ(mesh.Vertices().size(), 3u);
  EXPECT_EQ(mesh.Indices(), (std::vector<uint32_t>{0, 1, 2}));
  EXPECT_EQ(mesh.PrimitiveMode(), GLenum(GL_TRIANGLES));
}

class TRecordingConsumer : public IutlLogConsumer {
public:
  void WriteLog(TutlLogger&, TutlLogLevel, const std::string&, const std::string& message, TDateTime) override {
    // The notice about attaching is dropped, so the list can be compared with the import's own
    // messages alone.
    if (message != "Attached to Logger") messages.push_back(message);
  }
  std::vector<std::string> messages;
};

TEST(ObjImport, LogsItsSteps) {
  TRecordingConsumer consumer;
  // The logger is given a pointer to a local object, so it has to be unregistered before the test
  // returns, at the same level it was registered with.
  Logger().RegisterConsumer(&consumer, TutlLogLevel::llDebug);
  Import(kCubePositions + kCubeNormals + kCubeFaces);
  // The macro catches the exception, so the test goes on to unregister the consumer after the
  // failed import.
  EXPECT_THROW(Import("v 1"), Exception);
  Logger().UnregisterConsumer(&consumer, TutlLogLevel::llDebug);
  // The first five messages belong to the good import. The failed one adds only its start and
  // "cleanup memory": it never reaches the geometry summary, "finished parsing" or "cleanup
  // finished".
  EXPECT_EQ(consumer.messages,
            (std::vector<std::string>{"parse OBJ-File",
                                      "Geometry: 8 points, 0 texture coords, 6 normals, 24 unique vertexes, 6 faces",
                                      "finished parsing", "cleanup memory", "cleanup finished", "parse OBJ-File",
                                      "cleanup memory"}));
}

// Written the way Blender writes a textured cube: object, material library, smoothing off,
// materials, a vertex count comment, and a texture coordinate per corner.
TEST(ObjImport, FileInTheStyleOfBlender) {
  test::TempDir dir;
  // The mtllib, o, usemtl and s lines must be passed over without an error. The second usemtl
  // stands between faces and must not split the mesh or drop what came before it.
  test::WriteWholeFile(dir.File("cube.obj"),
                       "# Blender v2.93.1 OBJ File: ''\n# www.blender.org\nmtllib cube.mtl\no Cube\n" + kCubePositions +
                           "vt 0.0 0.0\nvt 1.0 0.0\nvt 1.0 1.0\nvt 0.0 1.0\n" + kCubeNormals +
                           "usemtl Material\ns off\n"
                           "f 1/1/1 2/2/1 3/3/1 4/4/1\nf 6/1/2 5/2/2 8/3/2 7/4/2\nf 2/1/3 6/2/3 7/3/3 3/4/3\n"
                           "usemtl Other\n"
                           "f 5/1/4 1/2/4 4/3/4 8/4/4\nf 4/1/5 3/2/5 7/3/5 8/4/5\nf 5/1/6 6/2/6 2/3/6 1/4/6\n");
  TresMeshData mesh;
  TresMeshDataReader(&mesh).LoadObj(dir.File("cube.obj"));
  EXPECT_EQ(mesh.PrimitiveMode(), GLenum(GL_QUADS));
  EXPECT_EQ(mesh.VertexFlags(), 7u);
  // Four texture coordinates are shared by all faces, yet no two corners agree in both position
  // and normal, so all 6 x 4 stay separate.
  EXPECT_EQ(mesh.Vertices().size(), 24u);
  // The first corner of the front face: position 1, its texture coordinate (0, 1 - 0) and normal.
  const TresMeshVertex& v = mesh.Vertices()[0];
  EXPECT_EQ(std::vector<float>({v.px, v.py, v.pz, v.tu, v.tv, v.nx, v.ny, v.nz}),
            std::vector<float>({-1, -1, 1, 0, 1, 0, 0, 1}));
}

// A polygonal exporter with groups, CR LF line ends, tabs and a pentagon among triangles.
TEST(ObjImport, FileWithGroupsAndAPentagon) {
  const auto mesh =
      Import("# exported\r\ng house\r\nv\t0 0 0\r\nv\t2 0 0\r\nv\t2 2 0\r\nv\t1 3 0\r\nv\t0 2 0\r\n"
             "vn 0 0 1\r\ng roof\r\nf 1//1 2//1 3//1 4//1 5//1\r\nf 5//1 3//1 4//1\r\n");
  EXPECT_EQ(mesh->PrimitiveMode(), GLenum(GL_TRIANGLES));
  // The pentagon becomes three triangles around index 0. The last face, 5 3 4 in the file, reuses
  // the vertices 4, 2 and 3, because its corners carry the same normal as before.
  EXPECT_EQ(mesh->Indices(), (std::vector<uint32_t>{0, 1, 2, 0, 2, 3, 0, 3, 4, 4, 2, 3}));
}

TEST(ObjImport, MissingFileRaisesTheFileError) {
  TresMeshData mesh;
  TresMeshDataReader reader(&mesh);
  // The error from opening the file comes through with its own class; LoadFromFile reports a
  // missing file as EgeoMeshDataReader instead.
  EXPECT_THROW(reader.LoadObj("/nonexistent/mesh.obj"), EFOpenError);
}

// assimp as an independent writer: a cube of positions and normals given as PLY, exported to OBJ.
// (assimp writes three texture coordinates per "vt", which the import refuses, so the cube has none.)
TEST(ObjImport, FileWrittenByAssimp) {
  test::TempDir dir;
  std::string ply =
      "ply\nformat ascii 1.0\nelement vertex 24\nproperty float x\nproperty float y\nproperty float z\n"
      "property float nx\nproperty float ny\nproperty float nz\nelement face 12\n"
      "property list uchar int vertex_indices\nend_header\n";
  // In each row right x up equals the normal, for example (1, 0, 0) x (0, 1, 0) = (0, 0, 1). The
  // winding check at the end depends on this, so a changed row has to keep it.
  const float faces[6][3][3] = {// normal, right, up
                                {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}},  {{0, 0, -1}, {-1, 0, 0}, {0, 1, 0}},
                                {{1, 0, 0}, {0, 0, -1}, {0, 1, 0}}, {{-1, 0, 0}, {0, 0, 1}, {0, 1, 0}},
                                {{0, 1, 0}, {1, 0, 0}, {0, 0, -1}}, {{0, -1, 0}, {1, 0, 0}, {0, 0, 1}}};
  // Steps along right and up, in counter-clockwise order as seen from outside the cube.
  const float corners[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
  for (const auto& f : faces)
    for (const auto& c : corners) {
      // A corner is normal + c[0] * right + c[1] * up: the first one is (0, 0, 1) - (1, 0, 0) -
      // (0, 1, 0) = (-1, -1, 1). The cast to int makes to_string write "-1" and not "-1.000000".
      for (int k = 0; k < 3; ++k) ply += std::to_string(int(f[0][k] + c[0] * f[1][k] + c[1] * f[2][k])) + " ";
      ply += std::to_string(int(f[0][0])) + " " + std::to_string(int(f[0][1])) + " " + std::to_string(int(f[0][2])) + "\n";
    }
  // Every face has its own four vertices, starting at 4 * i, and is cut along the diagonal from
  // its first to its third corner. The 12 triangles and 24 vertices must agree with the counts in
  // the PLY header above.
  for (int i = 0; i < 6; ++i) {
    const int b = 4 * i;
    ply += "3 " + std::to_string(b) + " " + std::to_string(b + 1) + " " + std::to_string(b + 2) + "\n";
    ply += "3 " + std::to_string(b) + " " + std::to_string(b + 2) + " " + std::to_string(b + 3) + "\n";
  }
  test::WriteWholeFile(dir.File("cube.ply"), ply);
  const std::string command =
      "assimp export " + dir.File("cube.ply") + " " + dir.File("cube.obj") + " > " + dir.File("assimp.log") + " 2>&1";
  // An assertion that ends the test, since there would be no OBJ file to import. The tool's output
  // went to the log file, which is quoted here to show why it failed.
  ASSERT_EQ(std::system(command.c_str()), 0) << "assimp (Debian assimp-utils) failed: "
                                             << test::ReadWholeFile(dir.File("assimp.log"));

  TresMeshData mesh;
  TresMeshDataReader(&mesh).LoadObj(dir.File("cube.obj"));
  EXPECT_EQ(mesh.PrimitiveMode(), GLenum(GL_TRIANGLES));
  EXPECT_EQ(mesh.VertexFlags(), 5u);
  EXPECT_EQ(mesh.Vertices().size(), 24u);
  // Must stop the test on a mismatch, because the loop below reads 36 indices.
  ASSERT_EQ(mesh.Indices().size(), 36u);
  // Every triangle winds counter-clockwise about its normal, as it did in the PLY file.
  for (size_t t = 0; t < 36; t += 3) {
    const TresMeshVertex& a = mesh.Vertices()[mesh.Indices()[t]];
    const TresMeshVertex& b = mesh.Vertices()[mesh.Indices()[t + 1]];
    const TresMeshVertex& c = mesh.Vertices()[mesh.Indices()[t + 2]];
    const float ux = b.px - a.px, uy = b.py - a.py, uz = b.pz - a.pz;
    const float vx = c.px - a.px, vy = c.py - a.py, vz = c.pz - a.pz;
    // The cross product of two edges, projected on the normal of the first corner, is positive for
    // counter-clockwise winding. For (-1, -1, 1), (1, -1, 1), (1, 1, 1) the edges are (2, 0, 0)
    // and (2, 2, 0), and the result is 4.
    const float dot = (uy * vz - uz * vy) * a.nx + (uz * vx - ux * vz) * a.ny + (ux * vy - uy * vx) * a.nz;
    EXPECT_GT(dot, 0) << "triangle " << t / 3;
    // A corner of this cube lies at distance 1 along its face's normal, and an inward normal would
    // give -1. Coordinates of 1, -1 and 0 make the sum exact, so no tolerance is needed.
    EXPECT_EQ(a.px * a.nx + a.py * a.ny + a.pz * a.nz, 1) << "normal points outward";
  }
}

}  // namespace
}  // namespace tsq
