/*
 * Turns integers and strings into bytes and passes them straight to the stream, keeping no buffer
 * of its own.
 */
#include "foundation/stream_writer.h"

#include "foundation/exception.h"

namespace tsq {

void TutlStreamWriter::WriteBuffer(const void* buffer, int32_t count) { Stream().WriteBuffer(buffer, count); }

void TutlStreamWriter::WriteInteger(int32_t value) {
  const auto bits = static_cast<uint32_t>(value);
  // Shifting fixes the byte order whatever the host uses: 0x01020304 is written as 04 03 02 01.
  const uint8_t bytes[4] = {uint8_t(bits), uint8_t(bits >> 8), uint8_t(bits >> 16), uint8_t(bits >> 24)};
  Stream().WriteBuffer(bytes, 4);
}

void TutlStreamWriter::WriteAnsiString(const std::string& s) {
  // A longer string would get a wrong length prefix and corrupt everything after it.
  if (s.size() > UINT32_MAX) throw EArgumentException("string too long for a length prefix");
  // A length of 2^31 or more passes through as a negative integer with the same bits;
  // ReadAnsiString turns it back to unsigned.
  WriteInteger(static_cast<int32_t>(static_cast<uint32_t>(s.size())));
  WriteString(s);
}

void TutlStreamWriter::WriteString(const std::string& s) {
  if (!s.empty()) Stream().WriteBuffer(s.data(), static_cast<int64_t>(s.size()));
}

void TutlStreamWriter::WriteLine(const std::string& s) {
  WriteString(s);
  Stream().WriteBuffer("\n", 1);
}

}  // namespace tsq
