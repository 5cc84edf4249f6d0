/*
 * Holds the starting values for new textures in file-local atomics, each written by a setter and
 * read back by the matching getter. Values are stored as given, with no check that GL accepts
 * them, and a change is seen by later reads only.
 */
#include "gl/texture_defaults.h"

#include <atomic>

namespace tsq {

namespace {

// Atomics, so that a texture made on the render thread reads values set on the GUI thread whole.
std::atomic<bool> gDeleteTextureOnFree{true};
std::atomic<TglBitmapMipmapMode> gMipmapMode{mmGenerate};
std::atomic<TglBitmapFormat> gTextureFormat{tfEmpty};
// The minifying filter reads mipmaps, so it fits the mmGenerate default: under it GL treats a
// texture without its mipmap levels as incomplete.
std::atomic<GLenum> gFilterMin{GL_LINEAR_MIPMAP_LINEAR}, gFilterMag{GL_LINEAR};
std::atomic<GLenum> gWrapS{GL_CLAMP_TO_EDGE}, gWrapT{GL_CLAMP_TO_EDGE}, gWrapR{GL_CLAMP_TO_EDGE};
std::atomic<GLenum> gSwizzleR{GL_RED}, gSwizzleG{GL_GREEN}, gSwizzleB{GL_BLUE}, gSwizzleA{GL_ALPHA};

}  // namespace

void SetDefaultDeleteTextureOnFree(bool value) { gDeleteTextureOnFree = value; }
bool GetDefaultDeleteTextureOnFree() { return gDeleteTextureOnFree; }
void SetDefaultMipmapMode(TglBitmapMipmapMode mode) { gMipmapMode = mode; }
TglBitmapMipmapMode GetDefaultMipmapMode() { return gMipmapMode; }
void SetDefaultTextureFormat(TglBitmapFormat format) { gTextureFormat = format; }
TglBitmapFormat GetDefaultTextureFormat() { return gTextureFormat; }

// The two stores are separate, so a reader between them would get the new min with the old mag.
void SetDefaultFilter(GLenum min, GLenum mag) {
  gFilterMin = min;
  gFilterMag = mag;
}
void GetDefaultFilter(GLenum& min, GLenum& mag) {
  min = gFilterMin;
  mag = gFilterMag;
}

void SetDefaultWrap(GLenum s, GLenum t, GLenum r) {
  gWrapS = s;
  gWrapT = t;
  gWrapR = r;
}
void GetDefaultWrap(GLenum& s, GLenum& t, GLenum& r) {
  s = gWrapS;
  t = gWrapT;
  r = gWrapR;
}

void SetDefaultSwizzle(GLenum r, GLenum g, GLenum b, GLenum a) {
  gSwizzleR = r;
  gSwizzleG = g;
  gSwizzleB = b;
  gSwizzleA = a;
}
void GetDefaultSwizzle(GLenum& r, GLenum& g, GLenum& b, GLenum& a) {
  r = gSwizzleR;
  g = gSwizzleG;
  b = gSwizzleB;
  a = gSwizzleA;
}

}  // namespace tsq
