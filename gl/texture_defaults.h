#pragma once
// The library-wide defaults of new textures and new bitmap data. Set at start and changed only
// while no texture is being made.
#include "gl/bitmap_format.h"
#include "gl/gl_function_pointer.h"

namespace tsq {

// How a texture gets its mipmaps.
enum TglBitmapMipmapMode : uint8_t { mmNone = 0, mmGenerate = 1, mmGluBuild = 2 };

void SetDefaultDeleteTextureOnFree(bool value);
bool GetDefaultDeleteTextureOnFree();
void SetDefaultMipmapMode(TglBitmapMipmapMode mode);
TglBitmapMipmapMode GetDefaultMipmapMode();
void SetDefaultTextureFormat(TglBitmapFormat format);
TglBitmapFormat GetDefaultTextureFormat();
void SetDefaultFilter(GLenum min, GLenum mag);
void GetDefaultFilter(GLenum& min, GLenum& mag);
void SetDefaultWrap(GLenum s, GLenum t, GLenum r);
void GetDefaultWrap(GLenum& s, GLenum& t, GLenum& r);
void SetDefaultSwizzle(GLenum r, GLenum g, GLenum b, GLenum a);
void GetDefaultSwizzle(GLenum& r, GLenum& g, GLenum& b, GLenum& a);

}  // namespace tsq
