#include "foundation/message_queue.h"

#include "foundation/exceptions.h"
#include "foundation/logger.h"

namespace tsq {

void TMessageQueue::Push(TutlMessagePtr message) {
  if (!message) throw EArgumentNil("aMessage");
  TutlSyncQueue::Push(std::move(message));
  messagesWaiting_.SetEvent();
}

bool TMessageQueue::Pop(TutlMessagePtr& message) {
  bool taken = TutlSyncQueue::Pop(message);
  if (Count() <= 0) {
    messagesWaiting_.ResetEvent();
    // A push between the count check and the reset would otherwise stay unsignalled.
    if (Count() > 0) messagesWaiting_.SetEvent();
  }
  return taken;
}

bool TMessageQueue::WaitForMessages(uint32_t timeoutMs) {
  TWaitResult result = messagesWaiting_.WaitFor(timeoutMs);
  switch (result) {
    case TWaitResult::wrSignaled:
      return true;
    case TWaitResult::wrTimeout:
      return false;
    default:
      throw EWait("Error while waiting for messages", static_cast<uint32_t>(result));
  }
}

bool TMessageQueue::ProcessMessages(const TutlMessageHandler& handler) {
  if (!handler) return false;
  bool taken = false;
  TutlMessagePtr message;
  while (Pop(message)) {
    taken = true;
    std::exception_ptr error;
    try {
      handler(*message);
    } catch (...) {
      error = std::current_exception();
    }
    if (!error) {
      Settle(std::move(message), nullptr);
      continue;
    }
    // The log entry is read from the exception before the sender is released, and the sender
    // gets the queue's only reference: once released it may read the exception and free it, so
    // this thread must not touch it any more.
    std::optional<std::string> report = ErrorReport(error);
    if (!report) {
      Settle(std::move(message), error);
      std::rethrow_exception(error);
    }
    Settle(std::move(message), std::move(error));
    Logger().Error(this, *report);
  }
  return taken;
}

// The sender learns of a failure from the message itself; the queue's reference goes in any case.
void TMessageQueue::Settle(TutlMessagePtr message, std::exception_ptr error) {
  if (auto* synchronous = dynamic_cast<TutlSynchronousMessage*>(message.get())) {
    if (error) synchronous->SetError(std::move(error));
    synchronous->Finish();
  }
  message.reset();
}

std::optional<std::string> TMessageQueue::ErrorReport(const std::exception_ptr& error) {
  try {
    std::rethrow_exception(error);
  } catch (const std::exception& e) {
    return Format("error while progressing message: %s - %s", ExceptionClassName(e), e.what());
  } catch (...) {
    return std::nullopt;
  }
}

}  // namespace tsq
