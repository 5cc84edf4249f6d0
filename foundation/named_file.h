#pragma once
// Loading and storing a file by name without knowing where it lives: on disk, in the virtual file
// system or inside a project archive. Readers and writers are shared; an owner that controls the
// lifetime itself hands out a shared_ptr with a no-op deleter.
#include <memory>
#include <string>

#include "foundation/stream.h"

namespace tsq {

class IutlFileReader {
public:
  virtual ~IutlFileReader() = default;
  // Copies the file's content into stream at its position; false when there is no such file,
  // and then the stream is left untouched.
  virtual bool LoadStream(const std::string& name, TStream& stream) = 0;
};

class IutlFileWriter {
public:
  virtual ~IutlFileWriter() = default;
  // Stores the bytes of stream from its position to its end as the file name.
  virtual void SaveStream(const std::string& name, TStream& stream) = 0;
};

using IutlFileReaderPtr = std::shared_ptr<IutlFileReader>;
using IutlFileWriterPtr = std::shared_ptr<IutlFileWriter>;

// Copies source's bytes from its position to its end into target at target's position.
void CopyRestOfStream(TStream& source, TStream& target);

}  // namespace tsq
