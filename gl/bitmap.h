#pragma once
// A GL texture made from bitmap data: its name, filtering, wrapping, anisotropy, border colour,
// channel swizzle and mipmap mode, and the read-back of its level 0 into bitmap data. Every call
// needs a current GL context on the calling thread. Only derived classes (TglBitmap2D) exist.
#include <cstdint>

#include "gl/bitmap_data.h"
#include "gl/gl_function_pointer.h"
#include "gl/texture_defaults.h"

namespace tsq {

class TglBitmap {
public:
  virtual ~TglBitmap();
  TglBitmap(const TglBitmap&) = delete;
  TglBitmap& operator=(const TglBitmap&) = delete;

  GLuint ID() const { return id_; }
  GLenum Target() const { return target_; }
  bool DeleteTextureOnFree() const { return deleteTextureOnFree_; }
  // Store the value only; an adopted name with DeleteTextureOnFree cleared stays its owner's.
  void SetID(GLuint id) { id_ = id; }
  void SetTarget(GLenum target) { target_ = target; }
  void SetDeleteTextureOnFree(bool value) { deleteTextureOnFree_ = value; }

  GLenum FilterMin() const { return filterMin_; }
  GLenum FilterMag() const { return filterMag_; }
  GLenum WrapS() const { return wrapS_; }
  GLenum WrapT() const { return wrapT_; }
  GLenum WrapR() const { return wrapR_; }
  int32_t Anisotropic() const { return anisotropic_; }
  const GLenum* Swizzle() const { return swizzle_; }
  bool IsResident() const { return isResident_; }
  const TglBitmapDimension& Dimension() const { return dimension_; }
  TglBitmapMipmapMode MipMap() const { return mipMap_; }
  void SetMipMap(TglBitmapMipmapMode mode) { mipMap_ = mode; }

  // -1 when not set.
  virtual int32_t GetWidth() const { return dimension_.Width(); }
  virtual int32_t GetHeight() const { return dimension_.Height(); }
  virtual void Bind(bool enableTextureTarget = true);
  virtual void Unbind(bool disableTextureTarget = true);

  // Validate and store; with a texture they bind it (target not enabled) and apply the value.
  void SetFilter(GLenum min, GLenum mag);
  void SetWrap(GLenum s, GLenum t, GLenum r);
  void SetSwizzle(GLenum r, GLenum g, GLenum b, GLenum a);
  void SetAnisotropic(int32_t value);
  void SetBorderColor(GLfloat r, GLfloat g, GLfloat b, GLfloat a);

  // Here only records the image's size as the texture's; derived classes upload.
  virtual void GenTexture(TglBitmapData* data, bool testTextureSize);
  // Reads level 0 into data (rows bottom-up, as GL keeps them); data stays as it was on failure.
  virtual bool GetDataFromTexture(TglBitmapData& data);

  static bool IsSwizzleSupported();

protected:
  TglBitmap();

  void CreateID();
  // Applies every stored parameter and the mipmap mode. A compressed image never gets automatic
  // mipmaps: Mesa corrupts its heap uploading one so into a texture that held another image.
  void SetupParameters(bool& buildWithGlu, bool compressed);

  GLuint id_ = 0;
  GLenum target_ = 0;
  bool deleteTextureOnFree_ = true;
  GLenum filterMin_ = 0, filterMag_ = 0;
  GLenum wrapS_ = 0, wrapT_ = 0, wrapR_ = 0;
  int32_t anisotropic_ = 0;
  GLfloat borderColor_[4] = {0, 0, 0, 0};
  GLenum swizzle_[4] = {0, 0, 0, 0};
  bool isResident_ = false;
  TglBitmapDimension dimension_;
  TglBitmapMipmapMode mipMap_ = mmNone;
};

}  // namespace tsq
