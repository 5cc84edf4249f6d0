/*
 * Refuses a null stream when the handle is made, so GetStream can dereference its pointer without
 * a check.
 */
#include "foundation/vfs_stream_handle.h"

#include "foundation/exceptions.h"

namespace tsq {

TvfsStreamHandleRead::TvfsStreamHandleRead(std::unique_ptr<TStream> stream) : stream_(std::move(stream)) {
  if (!stream_) throw EArgumentNil("stream");
}

TStream* HandleToStream(const IStreamHandlePtr& handle) { return handle ? &handle->GetStream() : nullptr; }

}  // namespace tsq
