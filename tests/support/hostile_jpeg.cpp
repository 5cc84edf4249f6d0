// The JPEG of many scans: libjpeg writes a progressive picture of two scans, and the second
// one, which holds the AC coefficients, is repeated. libjpeg accepts a scan that sends
// coefficients again with a warning only, so the file stays valid in form.
#include <cstddef>
#include <cstdio>
#include <cstdlib>

#include <jpeglib.h>

#include <stdexcept>
#include <vector>

#include "tests/support/hostile_pictures.h"

namespace tsq::test {

namespace {

// A progressive grey JPEG of one DC scan and one AC scan; libjpeg's own error handler ends the
// process, which for these fixed, valid settings it never has cause to.
std::vector<uint8_t> TwoScanJpeg(int side) {
  jpeg_compress_struct info{};
  jpeg_error_mgr error{};
  info.err = jpeg_std_error(&error);
  jpeg_create_compress(&info);
  unsigned char* memory = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&info, &memory, &size);
  info.image_width = static_cast<JDIMENSION>(side);
  info.image_height = static_cast<JDIMENSION>(side);
  info.input_components = 1;
  info.in_color_space = JCS_GRAYSCALE;
  jpeg_set_defaults(&info);
  static const jpeg_scan_info kScans[] = {{1, {0}, 0, 0, 0, 0}, {1, {0}, 1, 63, 0, 0}};
  info.scan_info = kScans;
  info.num_scans = 2;
  jpeg_start_compress(&info, TRUE);
  std::vector<JSAMPLE> row(static_cast<size_t>(side), 128);
  while (info.next_scanline < info.image_height) {
    JSAMPROW rows[] = {row.data()};
    jpeg_write_scanlines(&info, rows, 1);
  }
  jpeg_finish_compress(&info);
  jpeg_destroy_compress(&info);
  std::vector<uint8_t> bytes(memory, memory + size);
  free(memory);
  return bytes;
}

// Where the marker after the first scan's entropy-coded data begins: in that data 0xFF is
// followed by 0x00 (a stuffed byte) or by a restart marker, never by another marker.
size_t EndOfFirstScan(const std::vector<uint8_t>& jpeg) {
  size_t at = 2;  // behind the start-of-image marker
  while (at + 4 <= jpeg.size() && jpeg[at] == 0xFF) {
    const uint8_t marker = jpeg[at + 1];
    at += 2 + (size_t{jpeg[at + 2]} << 8 | jpeg[at + 3]);
    if (marker != 0xDA) continue;
    for (; at + 1 < jpeg.size(); ++at) {
      const uint8_t next = jpeg[at + 1];
      if (jpeg[at] == 0xFF && next != 0x00 && (next < 0xD0 || next > 0xD7)) return at;
    }
  }
  throw std::runtime_error("ManyScanJpeg: no end of the first scan found");
}

}  // namespace

std::vector<uint8_t> ManyScanJpeg(int side, int scans) {
  const std::vector<uint8_t> jpeg = TwoScanJpeg(side);
  // The second scan with its tables runs up to the end-of-image marker, the file's last 2 bytes.
  const size_t start = EndOfFirstScan(jpeg), end = jpeg.size() - 2;
  std::vector<uint8_t> out(jpeg.begin(), jpeg.begin() + static_cast<std::ptrdiff_t>(start));
  out.reserve(start + (end - start) * static_cast<size_t>(scans - 1) + 2);
  const auto acScan = jpeg.begin() + static_cast<std::ptrdiff_t>(start);
  for (int i = 1; i < scans; ++i) out.insert(out.end(), acScan, jpeg.begin() + static_cast<std::ptrdiff_t>(end));
  out.insert(out.end(), {0xFF, 0xD9});
  return out;
}

}  // namespace tsq::test
