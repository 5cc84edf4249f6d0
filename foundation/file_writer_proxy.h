#pragma once
// A writer that forwards to an inner writer with a prefix put in front of every file name's file
// part.
#include "foundation/named_file.h"

namespace tsq {

class TutlFileWriterProxy : public IutlFileWriter {
public:
  // Keeps writer alive as long as the proxy lives; raises EArgumentNil for a null writer.
  TutlFileWriterProxy(IutlFileWriterPtr writer, std::string prefix);

  void SaveStream(const std::string& name, TStream& stream) override;

private:
  IutlFileWriterPtr writer_;
  std::string prefix_;
};

}  // namespace tsq
