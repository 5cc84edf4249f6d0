#include "ui/mask_button_pictures.h"

#include <gdk-pixbuf/gdk-pixbuf.h>

#include <cstdint>

namespace tsq {
namespace {

constexpr int kSize = 16;
constexpr int kCheckerCell = 4;
constexpr uint32_t kGrey = 0x999999FF;
constexpr uint32_t kWhite = 0xFFFFFFFF;

uint32_t ChannelColor(TMaskChannel channel) {
  switch (channel) {
    case TMaskChannel::mcRed: return 0xE02020FF;
    case TMaskChannel::mcGreen: return 0x20B020FF;
    case TMaskChannel::mcBlue: return 0x2040E0FF;
    case TMaskChannel::mcAlpha: break;
  }
  return kGrey;
}

void PaintCell(GdkPixbuf* picture, int x, int y, uint32_t rgba) {
  GdkPixbuf* cell = gdk_pixbuf_new_subpixbuf(picture, x, y, kCheckerCell, kCheckerCell);
  gdk_pixbuf_fill(cell, rgba);
  g_object_unref(cell);
}

}  // namespace

GdkPixbuf* NewMaskButtonPicture(TMaskChannel channel) {
  GdkPixbuf* picture = gdk_pixbuf_new(GDK_COLORSPACE_RGB, TRUE, 8, kSize, kSize);
  gdk_pixbuf_fill(picture, ChannelColor(channel));
  if (channel != TMaskChannel::mcAlpha) return picture;
  for (int y = 0; y < kSize; y += kCheckerCell)
    for (int x = 0; x < kSize; x += kCheckerCell)
      PaintCell(picture, x, y, ((x + y) / kCheckerCell) % 2 == 0 ? kWhite : kGrey);
  return picture;
}

}  // namespace tsq
