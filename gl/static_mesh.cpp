/*
 * Packs mesh vertices into a GL vertex buffer, reads them back, and draws them through an index
 * buffer. The vertex flags define the layout: position, then texture coordinates, then normal,
 * each present only when its flag is set. Upload, read-back and Render each walk that order on
 * their own, so a change to it has to be made in all three and in Stride. The flags must also stay
 * as they were at the upload for as long as the buffers are used. TBound is declared before
 * TMapped, so a buffer is unmapped while it is still bound.
 */
#include "gl/static_mesh.h"

#include <cstring>

#include "gl/gl_loader.h"
#include "gl/vector.h"

namespace tsq {
namespace {

constexpr int32_t kPositionBytes = 3 * sizeof(float);
constexpr int32_t kTexCoordBytes = 2 * sizeof(float);
constexpr int32_t kNormalBytes = 3 * sizeof(float);
constexpr int kTexCoordUnits = 8;

bool Has(uint32_t flags, uint32_t bit) { return (flags & bit) != 0; }

// With a buffer bound, GL reads the pointer argument of the array calls as a byte offset into it;
// intptr_t widens the offset to pointer size first.
const void* BufferOffset(int32_t offset) { return reinterpret_cast<const void*>(static_cast<intptr_t>(offset)); }

// Unbinds the buffer however the scope is left.
struct TBound {
  explicit TBound(TglcArrayBuffer& buffer) : buffer(buffer) { buffer.Bind(); }
  ~TBound() { buffer.Unbind(); }
  TglcArrayBuffer& buffer;
};

// Maps the bound buffer; unmaps it at the end of the scope. Without a current context GL yields no
// memory and no error either, so a non-empty buffer that maps to nothing raises instead of being
// written or read through a null pointer.
class TMapped {
public:
  TMapped(TglcArrayBuffer& buffer, GLenum access) : buffer_(buffer), memory_(buffer.MapBuffer(access)) {
    // Multiplied in 64 bits, since 100,000,000 vertices of 32 bytes make 3,200,000,000 bytes, more
    // than int32_t holds. A throw here skips ~TMapped, but the caller's TBound still unbinds.
    if (!memory_ && static_cast<int64_t>(buffer.DataCount()) * buffer.DataSize() > 0)
      throw EgeoMesh("unable to map buffer data");
  }
  ~TMapped() {
    if (memory_) buffer_.UnmapBuffer();
  }
  TMapped(const TMapped&) = delete;
  TMapped& operator=(const TMapped&) = delete;
  // Null for a buffer of zero bytes that GL did not map; the callers then have nothing to copy.
  uint8_t* Bytes() const { return static_cast<uint8_t*>(memory_); }

private:
  TglcArrayBuffer& buffer_;
  void* memory_;
};

}  // namespace

TresStaticMesh::TresStaticMesh() { SetPrimitiveMode(GL_TRIANGLES); }

TresStaticMesh::~TresStaticMesh() { Clear(); }

// All three parts give 12 + 8 + 12 = 32 bytes; position and normal alone give 24.
int32_t TresStaticMesh::Stride(uint32_t vertexFlags) {
  return (Has(vertexFlags, kMeshVertexPosition) ? kPositionBytes : 0) +
         (Has(vertexFlags, kMeshVertexTexCoord) ? kTexCoordBytes : 0) +
         (Has(vertexFlags, kMeshVertexNormal) ? kNormalBytes : 0);
}

void TresStaticMesh::GenMesh(TresMeshData* data) {
  if (!vertexBuffer_) vertexBuffer_ = std::make_unique<TglcArrayBuffer>(GL_ARRAY_BUFFER);
  if (!indexBuffer_) indexBuffer_ = std::make_unique<TglcArrayBuffer>(GL_ELEMENT_ARRAY_BUFFER);
  // Passing the mesh itself counts as passing nullptr, so it is not read back over its own data.
  const bool other = data && data != this;
  if (other) {
    SetPrimitiveMode(data->PrimitiveMode());
    // Set before the upload, because UploadVertices packs by this mesh's flags and not by those of
    // data.
    SetVertexFlags(data->VertexFlags());
  } else {
    data = this;
  }
  UploadVertices(*data);
  UploadIndices(*data);
  // Clears this mesh only, never another source, and only after both uploads, since data may be
  // this mesh.
  if (FreeDataAfterGenMesh())
    Clear();
  else if (other)
    ReadBuffers(nullptr);
}

// Storage for 32 bytes per vertex whatever the stride; the vertices follow each other at it.
void TresStaticMesh::UploadVertices(const TresMeshData& data) {
  const auto& vertices = data.Vertices();
  // The buffer takes its count as int32_t, so a larger size would be cut by the cast below.
  if (vertices.size() > INT32_MAX) throw EgeoMesh("too many vertices");
  const uint32_t flags = VertexFlags();
  const int32_t stride = Stride(flags);
  // The null pointer only reserves the storage; the contents are written through the mapping.
  vertexBuffer_->BufferData(static_cast<int32_t>(vertices.size()), sizeof(TresMeshVertex), GL_STATIC_DRAW, nullptr);
  TBound bound(*vertexBuffer_);
  TMapped mapped(*vertexBuffer_, GL_WRITE_ONLY);
  uint8_t* out = mapped.Bytes();
  for (const TresMeshVertex& v : vertices) {
    // at moves through the parts of one vertex, out by whole vertices. With position and normal,
    // the vertex at index 2 starts at byte 48 and its normal at byte 60.
    uint8_t* at = out;
    if (Has(flags, kMeshVertexPosition)) {
      const float p[3] = {v.px, v.py, v.pz};
      std::memcpy(at, p, kPositionBytes);
      at += kPositionBytes;
    }
    if (Has(flags, kMeshVertexTexCoord)) {
      const float t[2] = {v.tu, v.tv};
      std::memcpy(at, t, kTexCoordBytes);
      at += kTexCoordBytes;
    }
    if (Has(flags, kMeshVertexNormal)) {
      // The unit normal goes only into the buffer; the source vertex keeps its own.
      const TGLVectorf3 n = VectorNormalize3f(Vector3f(v.nx, v.ny, v.nz));
      std::memcpy(at, &n, kNormalBytes);
    }
    out += stride;
  }
}

void TresStaticMesh::UploadIndices(const TresMeshData& data) {
  const auto& indices = data.Indices();
  if (indices.size() > INT32_MAX) throw EgeoMesh("too many indices");
  indexBuffer_->BufferData(static_cast<int32_t>(indices.size()), sizeof(uint32_t), GL_STATIC_DRAW, nullptr);
  TBound bound(*indexBuffer_);
  TMapped mapped(*indexBuffer_, GL_WRITE_ONLY);
  // An empty mesh may give null pointers here, which memcpy does not allow even for zero bytes.
  if (!indices.empty()) std::memcpy(mapped.Bytes(), indices.data(), indices.size() * sizeof(uint32_t));
}

void TresStaticMesh::ReadBuffers(TresMeshData* data) {
  TresMeshData& target = data ? *data : *this;
  // Cleared before the buffer check, so reading without buffers leaves the target empty.
  target.Clear();
  if (!vertexBuffer_ || !indexBuffer_) return;
  const uint32_t flags = VertexFlags();
  const int32_t stride = Stride(flags);
  {
    // This inner block unmaps and unbinds the vertex buffer before the index buffer is mapped.
    TBound bound(*vertexBuffer_);
    TMapped mapped(*vertexBuffer_, GL_READ_ONLY);
    const uint8_t* in = mapped.Bytes();
    auto& vertices = target.Vertices();
    vertices.reserve(static_cast<size_t>(vertexBuffer_->DataCount()));
    for (int32_t i = 0; i < vertexBuffer_->DataCount(); ++i, in += stride) {
      TresMeshVertex v;
      const uint8_t* at = in;
      if (Has(flags, kMeshVertexPosition)) {
        // Copies three floats from px onwards, which relies on px, py and pz being adjacent in
        // this order; the same holds for tu, tv and for nx, ny, nz.
        std::memcpy(&v.px, at, kPositionBytes);
        at += kPositionBytes;
      }
      if (Has(flags, kMeshVertexTexCoord)) {
        std::memcpy(&v.tu, at, kTexCoordBytes);
        at += kTexCoordBytes;
      }
      if (Has(flags, kMeshVertexNormal)) std::memcpy(&v.nx, at, kNormalBytes);
      vertices.push_back(v);
    }
  }
  TBound bound(*indexBuffer_);
  TMapped mapped(*indexBuffer_, GL_READ_ONLY);
  const auto* in = reinterpret_cast<const uint32_t*>(mapped.Bytes());
  target.Indices().assign(in, in + indexBuffer_->DataCount());
}

void TresStaticMesh::Render(uint32_t renderFlags) {
  if (renderFlags == 0) return;
  if (!vertexBuffer_ || !indexBuffer_) throw EgeoMesh("no buffer data available! did you call GenMesh?");
  const uint32_t flags = VertexFlags();
  const int32_t stride = Stride(flags);
  vertexBuffer_->Bind();
  indexBuffer_->Bind();
  int32_t offset = 0;
  if (Has(flags, kMeshVertexPosition)) {
    if (Has(renderFlags, kRenderPositions)) {
      gl::glEnableClientState(GL_VERTEX_ARRAY);
      gl::glVertexPointer(3, GL_FLOAT, stride, BufferOffset(offset));
    }
    // Moves on whenever the buffer holds the part, drawn or not: with all three parts the normals
    // start at 12 + 8 = 20, even if only normals are asked for.
    offset += kPositionBytes;
  }
  if (Has(flags, kMeshVertexTexCoord)) {
    for (int unit = 0; unit < kTexCoordUnits; ++unit) {
      // Each selected unit gets the same coordinates, as a vertex holds just one pair.
      if (!Has(renderFlags, RenderTexCoordUnit(unit))) continue;
      gl::glClientActiveTexture(GL_TEXTURE0 + unit);
      gl::glEnableClientState(GL_TEXTURE_COORD_ARRAY);
      gl::glTexCoordPointer(2, GL_FLOAT, stride, BufferOffset(offset));
    }
    // The client unit is GL state that outlives this call, so unit 0 is selected again for later
    // code.
    gl::glClientActiveTexture(GL_TEXTURE0);
    offset += kTexCoordBytes;
  }
  if (Has(flags, kMeshVertexNormal) && Has(renderFlags, kRenderNormals)) {
    gl::glEnableClientState(GL_NORMAL_ARRAY);
    gl::glNormalPointer(GL_FLOAT, stride, BufferOffset(offset));
  }

  // With the index buffer bound, the null pointer means offset 0 in it.
  gl::glDrawElements(PrimitiveMode(), indexBuffer_->DataCount(), GL_UNSIGNED_INT, nullptr);

  // Goes by renderFlags alone, without asking whether the buffer holds the part; disabling an
  // array that is not enabled changes nothing.
  if (Has(renderFlags, kRenderPositions)) gl::glDisableClientState(GL_VERTEX_ARRAY);
  if (renderFlags & kRenderTexCoordUnits) {
    for (int unit = 0; unit < kTexCoordUnits; ++unit) {
      if (!Has(renderFlags, RenderTexCoordUnit(unit))) continue;
      gl::glClientActiveTexture(GL_TEXTURE0 + unit);
      gl::glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    }
    gl::glClientActiveTexture(GL_TEXTURE0);
  }
  if (Has(renderFlags, kRenderNormals)) gl::glDisableClientState(GL_NORMAL_ARRAY);
  indexBuffer_->Unbind();
  vertexBuffer_->Unbind();
}

}  // namespace tsq
