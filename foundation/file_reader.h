#pragma once
// Reads named files from disk.
#include "foundation/named_file.h"

namespace tsq {

class TutlSimpleFileReader : public IutlFileReader {
public:
  // False when no file of that name exists; else the whole file is copied into stream.
  bool LoadStream(const std::string& name, TStream& stream) override;
};

}  // namespace tsq
