#pragma once
// An independent reference for the pixels of filters and generators: ImageMagick's convert
// applies its own operation of the same meaning to the same pixels (raw 8-bit RGBA in and out,
// so that no codec of ours takes part).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "tests/items/shader_test_support.h"
#include "tests/support/temp_dir.h"

namespace tsq::test {

inline bool ImageMagickAvailable() { return std::system("convert -version > /dev/null 2>&1") == 0; }

// convert's result of operation (its arguments, such as "-modulate 80,50,150") on colours,
// quantised to 8 bits first as the sources of the tests are. Empty (with a test failure) when
// convert fails. The colours are the rows of a width x height picture.
inline std::vector<TColorF> ImageMagickResult(const std::vector<TColorF>& colors, size_t width, size_t height,
                                              const std::string& operation) {
  TempDir dir;
  std::string bytes;
  for (const TColorF& c : colors)
    for (double v : c) bytes.push_back(static_cast<char>(static_cast<uint8_t>(std::lround(std::clamp(v, 0.0, 1.0) * 255))));
  WriteWholeFile(dir.File("in.rgba"), bytes);
  const std::string command = "convert -size " + std::to_string(width) + "x" + std::to_string(height) +
                              " -depth 8 rgba:'" + dir.File("in.rgba") + "' " + operation + " -depth 8 rgba:'" +
                              dir.File("out.rgba") + "' 2>&1";
  if (std::system(command.c_str()) != 0) {
    ADD_FAILURE() << command;
    return {};
  }
  const std::string out = ReadWholeFile(dir.File("out.rgba"));
  if (out.size() != bytes.size()) {
    ADD_FAILURE() << command << " gave " << out.size() << " bytes";
    return {};
  }
  std::vector<TColorF> result(colors.size());
  for (size_t i = 0; i < out.size(); ++i) result[i / 4][i % 4] = static_cast<uint8_t>(out[i]) / 255.0;
  return result;
}

// The colours as one row.
inline std::vector<TColorF> ImageMagickResult(const std::vector<TColorF>& colors, const std::string& operation) {
  return ImageMagickResult(colors, colors.size(), 1, operation);
}

}  // namespace tsq::test
