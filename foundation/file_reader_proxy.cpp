/*
 * Puts the stored prefix into each name and leaves the loading to the inner reader, whose answer
 * is returned unchanged.
 */
#include "foundation/file_reader_proxy.h"

#include "foundation/exceptions.h"
#include "foundation/named_file_prefix.h"

namespace tsq {

TutlFileReaderProxy::TutlFileReaderProxy(IutlFileReaderPtr reader, std::string prefix)
    : reader_(std::move(reader)), prefix_(std::move(prefix)) {
  // Tests the member because the parameter has already been moved from.
  if (!reader_) throw EArgumentNil("aReader");
}

bool TutlFileReaderProxy::LoadStream(const std::string& name, TStream& stream) {
  return reader_->LoadStream(PrefixFileName(name, prefix_), stream);
}

}  // namespace tsq
