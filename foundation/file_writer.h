#pragma once
// Writes named files to disk.
#include "foundation/named_file.h"

namespace tsq {

class TutlSimpleFileWriter : public IutlFileWriter {
public:
  // Creates (or truncates) the file and fills it with stream's bytes from its position on;
  // raises EFCreateError when the file cannot be created.
  void SaveStream(const std::string& name, TStream& stream) override;
};

}  // namespace tsq
