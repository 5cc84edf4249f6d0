/*
 * Keeps a texture's sampling settings in fields and sends them to GL once a texture name exists.
 * The constructor loads the defaults, and each setter checks and stores its value, then returns
 * early while id_ is 0. After CreateID, SetupParameters runs the same setters again, so settings
 * made before the texture existed reach it then. That has to happen before the upload, because
 * automatic mipmaps are made when level 0 arrives. GetDataFromTexture goes the other way, asking
 * GL for the size and format before it reads any pixels.
 */
#include "gl/bitmap.h"

#include <algorithm>

#include "gl/bitmap_format_exceptions.h"
#include "gl/gl_loader.h"

namespace tsq {

namespace {

bool IsOneOf(GLenum value, std::initializer_list<GLenum> values) {
  return std::find(values.begin(), values.end(), value) != values.end();
}

// The minification filter without mipmap levels.
GLenum WithoutMipmaps(GLenum min) {
  // The first half of a mipmap filter's name is the filter within one level, and that half is
  // kept: GL_LINEAR_MIPMAP_NEAREST becomes GL_LINEAR. A texture with level 0 alone is incomplete
  // under a mipmap filter and would not be sampled.
  switch (min) {
    case GL_NEAREST_MIPMAP_NEAREST:
    case GL_NEAREST_MIPMAP_LINEAR: return GL_NEAREST;
    case GL_LINEAR_MIPMAP_NEAREST:
    case GL_LINEAR_MIPMAP_LINEAR: return GL_LINEAR;
    default: return min;
  }
}

// Writes target only once the value is accepted. The two newer clamp modes fall back to GL_CLAMP
// where the context lacks them, so the stored mode can differ from the requested one; mirroring
// has no such substitute and raises.
void CheckAndSetWrap(GLenum value, GLenum& target, char axis) {
  switch (value) {
    case GL_CLAMP:
    case GL_REPEAT: target = value; return;
    case GL_CLAMP_TO_BORDER:
      target = gl::GL_VERSION_1_3 || gl::GL_ARB_texture_border_clamp ? value : GL_CLAMP;
      return;
    case GL_CLAMP_TO_EDGE:
      target = gl::GL_VERSION_1_2 || gl::GL_EXT_texture_edge_clamp ? value : GL_CLAMP;
      return;
    case GL_MIRRORED_REPEAT:
      if (gl::GL_VERSION_1_4 || gl::GL_ARB_texture_mirrored_repeat || gl::GL_IBM_texture_mirrored_repeat) {
        target = value;
        return;
      }
      throw EglBitmap(std::string("SetWrap - Unsupported Texturewrap GL_MIRRORED_REPEAT (") + axis + ").");
    default: throw EglBitmap("SetWrap - Unknow Texturewrap");
  }
}

void CheckAndSetSwizzle(GLenum value, GLenum& target) {
  if (!IsOneOf(value, {GL_ZERO, GL_ONE, GL_RED, GL_GREEN, GL_BLUE, GL_ALPHA})) {
    throw EglBitmap("SetSwizzle - Unknow Swizle Value");
  }
  target = value;
}

}  // namespace

// No GL call is made for a name here, and target_ stays 0 until a derived class sets it. The
// defaults are copied, so changing them later leaves this object as it is.
TglBitmap::TglBitmap() {
  deleteTextureOnFree_ = GetDefaultDeleteTextureOnFree();
  mipMap_ = GetDefaultMipmapMode();
  GetDefaultFilter(filterMin_, filterMag_);
  GetDefaultWrap(wrapS_, wrapT_, wrapR_);
  GetDefaultSwizzle(swizzle_[0], swizzle_[1], swizzle_[2], swizzle_[3]);
}

TglBitmap::~TglBitmap() {
  // The function pointer is tested because it is null when no GL library was loaded.
  if (id_ != 0 && deleteTextureOnFree_ && gl::glDeleteTextures) gl::glDeleteTextures(1, &id_);
}

bool TglBitmap::IsSwizzleSupported() {
  return gl::GL_ARB_texture_swizzle || gl::GL_EXT_texture_swizzle || gl::GL_VERSION_3_3;
}

// With no name yet, the target can still be enabled but the current binding is left alone.
void TglBitmap::Bind(bool enableTextureTarget) {
  if (enableTextureTarget) gl::glEnable(target_);
  if (id_ != 0) gl::glBindTexture(target_, id_);
}

void TglBitmap::Unbind(bool disableTextureTarget) {
  if (disableTextureTarget) gl::glDisable(target_);
  gl::glBindTexture(target_, 0);
}

// Both filters are checked before either is stored, so a refused pair leaves the old one in place.
void TglBitmap::SetFilter(GLenum min, GLenum mag) {
  if (!IsOneOf(min, {GL_NEAREST, GL_LINEAR, GL_NEAREST_MIPMAP_NEAREST, GL_LINEAR_MIPMAP_NEAREST,
                     GL_NEAREST_MIPMAP_LINEAR, GL_LINEAR_MIPMAP_LINEAR})) {
    throw EglBitmap("SetFilter - Unknow MIN filter.");
  }
  if (!IsOneOf(mag, {GL_NEAREST, GL_LINEAR})) throw EglBitmap("SetFilter - Unknow MAG filter.");
  filterMin_ = min;
  filterMag_ = mag;
  if (id_ == 0) return;
  Bind(false);
  gl::glTexParameteri(target_, GL_TEXTURE_MAG_FILTER, static_cast<GLint>(filterMag_));
  const bool mipmaps = mipMap_ != mmNone && target_ != GL_TEXTURE_RECTANGLE;
  // Only the value sent to GL is reduced; filterMin_ keeps the request. With mmNone,
  // GL_LINEAR_MIPMAP_LINEAR is sent as GL_LINEAR, and a later mipmap mode gets the full filter
  // back when SetupParameters runs again.
  gl::glTexParameteri(target_, GL_TEXTURE_MIN_FILTER, static_cast<GLint>(mipmaps ? filterMin_ : WithoutMipmaps(filterMin_)));
}

void TglBitmap::SetWrap(GLenum s, GLenum t, GLenum r) {
  CheckAndSetWrap(s, wrapS_, 'S');
  CheckAndSetWrap(t, wrapT_, 'T');
  CheckAndSetWrap(r, wrapR_, 'R');
  if (id_ == 0) return;
  Bind(false);
  gl::glTexParameteri(target_, GL_TEXTURE_WRAP_S, static_cast<GLint>(wrapS_));
  gl::glTexParameteri(target_, GL_TEXTURE_WRAP_T, static_cast<GLint>(wrapT_));
  gl::glTexParameteri(target_, GL_TEXTURE_WRAP_R, static_cast<GLint>(wrapR_));
}

void TglBitmap::SetSwizzle(GLenum r, GLenum g, GLenum b, GLenum a) {
  // Raises even without a texture, which is why SetupParameters asks IsSwizzleSupported first.
  if (!IsSwizzleSupported()) throw EglBitmapNotSupported("texture swizzle is not supported");
  CheckAndSetSwizzle(r, swizzle_[0]);
  CheckAndSetSwizzle(g, swizzle_[1]);
  CheckAndSetSwizzle(b, swizzle_[2]);
  CheckAndSetSwizzle(a, swizzle_[3]);
  if (id_ == 0) return;
  Bind(false);
  const GLint values[4] = {static_cast<GLint>(swizzle_[0]), static_cast<GLint>(swizzle_[1]),
                           static_cast<GLint>(swizzle_[2]), static_cast<GLint>(swizzle_[3])};
  gl::glTexParameteriv(target_, GL_TEXTURE_SWIZZLE_RGBA, values);
}

// Before a texture exists the value is kept unchecked, and SetupParameters brings it back here to
// be limited. A request of 16 on hardware with a maximum of 8 is then stored and applied as 8.
void TglBitmap::SetAnisotropic(int32_t value) {
  anisotropic_ = value;
  if (id_ == 0) return;
  if (!gl::GL_EXT_texture_filter_anisotropic) {
    anisotropic_ = 0;
    return;
  }
  // GL rejects an anisotropy below 1, so such a value is stored but not sent.
  if (value < 1) return;
  Bind(false);
  GLint maximum = 0;
  gl::glGetIntegerv(GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT, &maximum);
  anisotropic_ = std::min(value, static_cast<int32_t>(maximum));
  gl::glTexParameteri(target_, GL_TEXTURE_MAX_ANISOTROPY_EXT, anisotropic_);
}

void TglBitmap::SetBorderColor(GLfloat r, GLfloat g, GLfloat b, GLfloat a) {
  borderColor_[0] = r;
  borderColor_[1] = g;
  borderColor_[2] = b;
  borderColor_[3] = a;
  if (id_ == 0) return;
  Bind(false);
  gl::glTexParameterfv(target_, GL_TEXTURE_BORDER_COLOR, borderColor_);
}

// glGenTextures only reserves a name; the first bind creates the object and fixes its type, so
// target_ must be set by now. Any earlier id_ is overwritten, so call this only while it is 0.
void TglBitmap::CreateID() {
  gl::glGenTextures(1, &id_);
  Bind(false);
}

// Needs a name in id_, since the setters skip GL without one. They also leave the texture bound,
// which the direct glTexParameteri calls below rely on. buildWithGlu is purely a result: true
// tells the caller to upload through GLU.
void TglBitmap::SetupParameters(bool& buildWithGlu, bool compressed) {
  SetWrap(wrapS_, wrapT_, wrapR_);
  SetFilter(filterMin_, filterMag_);
  SetAnisotropic(anisotropic_);
  SetBorderColor(borderColor_[0], borderColor_[1], borderColor_[2], borderColor_[3]);
  if (IsSwizzleSupported()) SetSwizzle(swizzle_[0], swizzle_[1], swizzle_[2], swizzle_[3]);
  buildWithGlu = false;
  const bool canGenerate = gl::GL_VERSION_1_4 || gl::GL_SGIS_generate_mipmap;
  if (compressed) {
    // No mipmaps at all: the texture is complete with level 0 alone, whatever the filter.
    if (canGenerate) gl::glTexParameteri(target_, GL_GENERATE_MIPMAP, GL_FALSE);
    gl::glTexParameteri(target_, GL_TEXTURE_MAX_LEVEL, 0);
    return;
  }
  gl::glTexParameteri(target_, GL_TEXTURE_MAX_LEVEL, 1000);  // undo an earlier compressed upload
  switch (mipMap_) {
    // GL builds the levels itself where it can; otherwise GLU builds them on the CPU during the
    // upload.
    case mmGenerate:
      if (canGenerate) gl::glTexParameteri(target_, GL_GENERATE_MIPMAP, GL_TRUE);
      else buildWithGlu = true;
      break;
    case mmGluBuild: buildWithGlu = true; break;
    case mmNone: break;
  }
}

// A side of 0 or -1 stays unset in the texture's dimension. The old dimension is cleared first, so
// a side from an earlier image cannot survive.
void TglBitmap::GenTexture(TglBitmapData* data, bool) {
  if (!data) return;
  dimension_ = {};
  if (data->GetWidth() > 0) dimension_.SetWidth(static_cast<uint16_t>(data->GetWidth()));
  if (data->GetHeight() > 0) dimension_.SetHeight(static_cast<uint16_t>(data->GetHeight()));
}

bool TglBitmap::GetDataFromTexture(TglBitmapData& data) {
  Bind(true);
  GLint width = 0, height = 0, internalFormat = 0;
  gl::glGetTexLevelParameteriv(target_, 0, GL_TEXTURE_WIDTH, &width);
  gl::glGetTexLevelParameteriv(target_, 0, GL_TEXTURE_HEIGHT, &height);
  gl::glGetTexLevelParameteriv(target_, 0, GL_TEXTURE_INTERNAL_FORMAT, &internalFormat);
  const TglBitmapFormatDescriptor& d = TglBitmapFormatDescriptor::GetByGlInternalFormat(static_cast<GLenum>(internalFormat));
  // A texture whose internal format maps to tfEmpty has no pixels to fetch: data is given a null
  // buffer, and the result is still true.
  if (d.Format() == tfEmpty) {
    data.SetData(nullptr, tfEmpty, width, height);
    return true;
  }
  int64_t size = d.GetImageSize(width, height);
  if (d.IsCompressed()) {
    if (!gl::glGetCompressedTexImage) throw EglBitmap("compressed formats not supported by video adapter");
    // GL knows how many bytes the blocks take; never hand it a smaller buffer.
    GLint compressedSize = 0;
    gl::glGetTexLevelParameteriv(target_, 0, GL_TEXTURE_COMPRESSED_IMAGE_SIZE, &compressedSize);
    size = std::max<int64_t>(size, compressedSize);
  }
  TglBitmapBuffer buffer = AllocateBitmapBuffer(size);
  // Rows must be packed without gaps to match the buffer's size. With GL's default alignment of 4,
  // a row of three 3-byte pixels would take 12 bytes instead of 9 and run past the end.
  gl::glPixelStorei(GL_PACK_ALIGNMENT, 1);
  if (d.IsCompressed()) {
    gl::glGetCompressedTexImage(target_, 0, buffer.get());
  } else {
    gl::glGetTexImage(target_, 0, d.glFormat(), d.glDataFormat(), buffer.get());
  }
  // data is touched only now, so a raise while checking or allocating leaves its old image intact.
  data.SetData(std::move(buffer), d.Format(), width, height);
  return true;
}

}  // namespace tsq
