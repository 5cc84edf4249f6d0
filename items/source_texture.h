#pragma once
// How a consumer's render job samples a source. A source keeps its level 0 alone while nothing
// outside the jobs shows it minified; a consumer smaller than its source that samples it through
// a mipmap filter would read that level alone and alias. Before it binds, the source gets its
// mipmaps made in place, and keeps them until it computes its result anew.
namespace tsq {

class TItem2D;

// Render thread, inside a consumer's job with its target framebuffer bound (the viewport is the
// target's size): gives source its mipmaps when the target reads it minified through a mipmap
// filter. Framebuffer and viewport stay as they were; the texture bound on the active unit may
// change.
void PrepareSourceSampling(const TItem2D& source);
// PrepareSourceSampling, then BindItemTexture; nothing for nullptr.
void BindSourceTexture(const TItem2D* source);

}  // namespace tsq
