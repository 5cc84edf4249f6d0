#include "foundation/message.h"

namespace tsq {

TutlMessage::~TutlMessage() { ReleaseArgs(); }

void TutlMessage::ReleaseArgs() {
  if (args_ != nullptr && ownsArgs_ && deleteArgs_ != nullptr) deleteArgs_(args_);
  args_ = nullptr;
  deleteArgs_ = nullptr;
}

TutlSynchronousMessage::~TutlSynchronousMessage() { event_.SetEvent(); }

std::exception_ptr TutlSynchronousMessage::Error() const {
  std::lock_guard lock(errorLock_);
  return error_;
}

void TutlSynchronousMessage::SetError(std::exception_ptr error) {
  std::lock_guard lock(errorLock_);
  error_ = std::move(error);
}

void TutlSynchronousMessage::RaiseError() {
  // The raising thread takes the exception over, so that it is also the one that frees it: the
  // thread that ran the message drops its reference to the message at any time after Finish.
  std::exception_ptr error;
  {
    std::lock_guard lock(errorLock_);
    error = std::move(error_);
  }
  if (error) std::rethrow_exception(error);
}

}  // namespace tsq
