#pragma once
// The draw of the one-source shader items (filters, generators): the source texture over the
// whole result through whatever program is bound, so the program computes every pixel.
namespace tsq {

class TItem2D;

// Render thread, with the result framebuffer bound. Draws nothing without a source, so the
// previous pixels stay.
void RenderSourceQuad(const TItem2D* source);
// The same draw also without a source (the program then reads no texture on unit 0), for items
// whose program samples other units or none.
void RenderProgramQuad(const TItem2D* source);

}  // namespace tsq
