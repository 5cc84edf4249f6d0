#pragma once
// How a consumer's render job samples a source. A source keeps its level 0 alone while nothing
// outside the jobs shows it minified; a consumer that samples it minified through a mipmap
// filter would read that level alone and alias. Before it binds, the source gets its mipmaps
// made in place, and keeps them until it computes its result anew.
namespace tsq {

class TItem2D;

// What the consumer's draw tells of the scale at which it reads a source.
enum class TSourceReading {
  // The program's own filters and generators spread the source over the target at most: they
  // read it minified only where it is larger than the target (the viewport).
  srOverTarget,
  // A user's shader may sample the source at any scale, whatever the sizes.
  srAnyScale,
};

// Render thread, inside a consumer's job with its target framebuffer bound (the viewport is the
// target's size): gives source its mipmaps when the draw may read it minified through a mipmap
// filter. Framebuffer and viewport stay as they were; the texture bound on the active unit may
// change.
void PrepareSourceSampling(const TItem2D& source, TSourceReading reading);
// PrepareSourceSampling for a draw of the program's own, then BindItemTexture; nothing for
// nullptr.
void BindSourceTexture(const TItem2D* source);

}  // namespace tsq
