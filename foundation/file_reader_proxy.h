#pragma once
// A reader that forwards to an inner reader with a prefix put in front of every file name's file
// part, so that several owners can keep their files side by side in one place.
#include "foundation/named_file.h"

namespace tsq {

class TutlFileReaderProxy : public IutlFileReader {
public:
  // Keeps reader alive as long as the proxy lives; raises EArgumentNil for a null reader.
  TutlFileReaderProxy(IutlFileReaderPtr reader, std::string prefix);

  bool LoadStream(const std::string& name, TStream& stream) override;

private:
  IutlFileReaderPtr reader_;
  std::string prefix_;
};

}  // namespace tsq
