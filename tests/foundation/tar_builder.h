#pragma once
// Writes small ustar archives byte by byte, so that a test can store any name (a leading "/",
// "..") and any header, also a lying one, exactly as it wants.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

namespace tsq::test {

class TarBuilder {
public:
  // declaredSize < 0: the header states the content's true size.
  TarBuilder& Add(const std::string& name, const std::string& content, int64_t declaredSize = -1,
                  char type = '0', int64_t mtime = 1700000000) {
    std::string header(512, '\0');
    std::memcpy(&header[0], name.data(), std::min<size_t>(name.size(), 100));
    Octal(header, 100, 8, 0644);
    Octal(header, 108, 8, 1000);
    Octal(header, 116, 8, 1000);
    Octal(header, 124, 12, declaredSize < 0 ? static_cast<int64_t>(content.size()) : declaredSize);
    Octal(header, 136, 12, mtime);
    header[156] = type;
    std::memcpy(&header[257], "ustar\0" "00", 8);
    std::memset(&header[148], ' ', 8);
    unsigned sum = 0;
    for (unsigned char c : header) sum += c;
    std::snprintf(&header[148], 8, "%06o", sum);
    header[155] = ' ';
    bytes_ += header + content + std::string((512 - content.size() % 512) % 512, '\0');
    return *this;
  }
  // The archive with its end marker of two zero blocks.
  std::string Bytes() const { return bytes_ + std::string(1024, '\0'); }
  // Without the end marker, for cutting.
  const std::string& Members() const { return bytes_; }

private:
  static void Octal(std::string& header, size_t offset, size_t width, int64_t value) {
    std::snprintf(&header[offset], width, "%0*llo", static_cast<int>(width - 1), static_cast<unsigned long long>(value));
  }
  std::string bytes_;
};

}  // namespace tsq::test
