#pragma once
// Handles to opened virtual files: shared by whoever uses the file, owning its stream.
#include <memory>

#include "foundation/stream.h"

namespace tsq {

class IStreamHandle {
public:
  virtual ~IStreamHandle() = default;
  virtual TStream& GetStream() = 0;
};

using IStreamHandlePtr = std::shared_ptr<IStreamHandle>;

// Holds one stream and frees it with the last reference to the handle.
class TvfsStreamHandleRead : public IStreamHandle {
public:
  explicit TvfsStreamHandleRead(std::unique_ptr<TStream> stream);
  TStream& GetStream() override { return *stream_; }

private:
  std::unique_ptr<TStream> stream_;
};

// The handle's stream (nullptr for no handle); valid while the caller keeps the handle.
TStream* HandleToStream(const IStreamHandlePtr& handle);

}  // namespace tsq
