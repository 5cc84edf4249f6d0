/*
 * Turns bitmap data into a GL texture in a fixed order: check the size, record it, make a name if
 * there is none, apply the parameters, upload. The upload depends on the earlier steps, taking its
 * width and height from the recorded dimension and its choice of GLU from SetupParameters.
 */
#include "gl/bitmap_2d.h"

#include "gl/bitmap_format_exceptions.h"
#include "gl/gl_error.h"
#include "gl/gl_loader.h"
#include "gl/pixel_math.h"

namespace tsq {

TglBitmap2D::TglBitmap2D() { target_ = GL_TEXTURE_2D; }

void TglBitmap2D::GenTexture(TglBitmapData* data, bool testTextureSize) {
  if (!data) return;
  if (testTextureSize) {
    GLint maxSize = 0;
    gl::glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
    if (data->GetWidth() > maxSize || data->GetHeight() > maxSize) {
      throw EglBitmapSizeToLarge(
          "TglBitmap2D.GenTexture - The size for the texture is to large. It's may be not conform with the Hardware.");
    }
    // A 256 x 128 image passes anywhere, while 256 x 100 needs either general support for such
    // sizes or a rectangle target with its extension.
    const bool powerOfTwo = IsPowerOfTwo(data->GetWidth()) && IsPowerOfTwo(data->GetHeight());
    const bool rectangle = target_ == GL_TEXTURE_RECTANGLE &&
                           (gl::GL_ARB_texture_rectangle || gl::GL_EXT_texture_rectangle || gl::GL_NV_texture_rectangle);
    if (!powerOfTwo && !(gl::GL_ARB_texture_non_power_of_two || gl::GL_VERSION_2_0) && !rectangle) {
      throw EglBitmapNonPowerOfTwo("TglBitmap2D.GenTexture - Rendercontex dosn't support non power of two texture.");
    }
  }
  TglBitmap::GenTexture(data, testTextureSize);
  // An existing name is reused, so a second call replaces the image in the same texture.
  if (id_ == 0) CreateID();
  bool buildWithGlu = false;
  SetupParameters(buildWithGlu, data->GetFormatDescriptor().IsCompressed());
  UploadData(*data, target_, buildWithGlu);
  GLboolean resident = GL_FALSE;
  // Contexts without this old query leave resident at GL_FALSE, so isResident_ becomes false.
  if (gl::glAreTexturesResident) gl::glAreTexturesResident(1, &id_, &resident);
  isResident_ = resident == GL_TRUE;
}

void TglBitmap2D::UploadData(TglBitmapData& data, GLenum target, bool buildWithGlu) {
  const TFormatDescriptor& d = data.GetFormatDescriptor();
  // A zero in any of the three GL codes means the format cannot be described to GL, so it is
  // refused before any GL call.
  if (d.glFormat() == 0 || d.glInternalFormat() == 0 || d.glDataFormat() == 0) {
    throw EglBitmap("format is not supported by video adapter, please convert before uploading data");
  }
  // An unset (-1) or zero side is uploaded as one pixel, so a one-dimensional image becomes a
  // single row or column.
  const GLsizei width = std::max(GetWidth(), 1), height = std::max(GetHeight(), 1);
  gl::glGetError();  // an error of earlier, unrelated calls is not this upload's
  // The buffer's rows have no padding; the default alignment of 4 would make GL skip bytes after
  // rows whose length is not a multiple of 4.
  gl::glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  if (d.IsCompressed()) {
    if (!gl::glCompressedTexImage2D) throw EglBitmap("compressed formats not supported by video adapter");
    gl::glCompressedTexImage2D(target, 0, d.glInternalFormat(), width, height, 0,
                               static_cast<GLsizei>(d.GetImageSize(dimension_)), data.Data());
  } else if (buildWithGlu) {
    // GLU accepts a channel count in place of an internal format, so the descriptor's exact
    // internal format is not used on this path.
    gl::gluBuild2DMipmaps(target, d.ChannelCount(), width, height, d.glFormat(), d.glDataFormat(), data.Data());
  } else {
    gl::glTexImage2D(target, 0, static_cast<GLint>(d.glInternalFormat()), width, height, 0, d.glFormat(),
                     d.glDataFormat(), data.Data());
  }
  // GL refuses a bad upload silently; the caller must hear of it.
  CheckGLError();
}

}  // namespace tsq
