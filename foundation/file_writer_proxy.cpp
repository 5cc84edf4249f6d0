/*
 * Puts the stored prefix into each name and passes the stream on untouched, so the inner writer
 * does all the writing.
 */
#include "foundation/file_writer_proxy.h"

#include "foundation/exceptions.h"
#include "foundation/named_file_prefix.h"

namespace tsq {

TutlFileWriterProxy::TutlFileWriterProxy(IutlFileWriterPtr writer, std::string prefix)
    : writer_(std::move(writer)), prefix_(std::move(prefix)) {
  // The parameter was moved from above, so only the member can be tested.
  if (!writer_) throw EArgumentNil("aWriter");
}

void TutlFileWriterProxy::SaveStream(const std::string& name, TStream& stream) {
  writer_->SaveStream(PrefixFileName(name, prefix_), stream);
}

}  // namespace tsq
