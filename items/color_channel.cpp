/*
 * Builds channel sets from a bit mask or from what a format's descriptor reports.
 */
#include "items/color_channel.h"

#include "gl/format_descriptor.h"

namespace tsq {

TColorChannels ColorChannelsFromBits(uint32_t bits) {
  TColorChannels channels;
  for (TColorChannel channel : kColorChannels)
    if (bits & (uint32_t{1} << channel)) channels.Include(channel);
  return channels;
}

TColorChannels ChannelsOfFormat(TglBitmapFormat format) {
  const TglBitmapFormatDescriptor& descriptor = TglBitmapFormatDescriptor::GetByFormat(format);
  TColorChannels channels;
  if (descriptor.HasRed()) channels.Include(ccRed);
  if (descriptor.HasGreen()) channels.Include(ccGreen);
  if (descriptor.HasBlue()) channels.Include(ccBlue);
  if (descriptor.HasAlpha()) channels.Include(ccAlpha);
  return channels;
}

}  // namespace tsq
