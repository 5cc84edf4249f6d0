#pragma once
// Small GL drawing steps that every item renderer and the 2D preview share. They run on the
// render thread, RenderScreenQuad also on the GUI thread (the quad buffer is shared).
#include <cstddef>

#include "foundation/gui_dispatch.h"
#include "gl/gl_function_pointer.h"  // GL types and constants

namespace tsq {

// Selects a unit square as the view: projection (0..1, 0..1, -1..1) and an identity modelview,
// both pushed; the modelview matrix stays selected.
void BeginUnitOrtho();
// Pops both matrices again; the modelview matrix stays selected.
void EndUnitOrtho();

struct TItemTextureSettings {
  GLuint textureId;
  GLenum minFilter;
  GLenum magFilter;
  GLenum wrapS;
  GLenum wrapT;
};

// Enables 2D texturing and binds the texture with its filters and wrap modes.
void BindItemTexture(const TItemTextureSettings& settings);

// Binds an item's texture with the item's own filter and wrap settings; nothing for nullptr.
template <class Item>
void BindItemTexture(const Item* item) {
  if (!item) return;
  BindItemTexture(TItemTextureSettings{item->GetTextureID(), item->TextureMinFilter(),
                                       item->TextureMagFilter(), item->TextureWrapS(),
                                       item->TextureWrapT()});
}

inline void BindItemTexture(std::nullptr_t) {}

void UnbindItemTexture();
// Clears the colour buffer alone, to transparent black.
void ClearColorBuffer();
// Draws the unit quad of the background renderer.
void RenderScreenQuad();

// Continuations of a render job on the GUI thread. They flush first, so that the GUI context
// already sees what the job has drawn so far; a synchronised one also opens the render gate
// while it runs, fencing that work, since the job does no GL work until it returns.
void SynchronizeFromRenderThread(TGuiJob job);
void QueueFromRenderThread(TGuiJob job);

}  // namespace tsq
