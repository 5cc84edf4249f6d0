/*
 * Writes straight into the named file, without a temporary one between.
 */
#include "foundation/file_writer.h"

namespace tsq {

void TutlSimpleFileWriter::SaveStream(const std::string& name, TStream& stream) {
  TFileStream file(name, fmCreate);
  CopyRestOfStream(stream, file);
}

}  // namespace tsq
