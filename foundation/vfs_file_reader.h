#pragma once
// Reads named files through the virtual file system, so that a caller finds the program's data
// files wherever they are mounted.
#include "foundation/named_file.h"

namespace tsq {

class TvfsFileReader : public IutlFileReader {
public:
  // False when no overlay has the file; else the file's content from its handle's position on
  // is copied into stream.
  bool LoadStream(const std::string& name, TStream& stream) override;
};

}  // namespace tsq
