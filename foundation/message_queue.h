#pragma once
// The queue through which threads hand messages to a receiving thread: a synchronised queue of
// messages with an event that is signalled whenever a message is waiting. Any thread may push;
// one receiving thread waits for the event and processes the messages.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "foundation/message.h"
#include "foundation/sync_queue.h"

namespace tsq {

using TutlMessageHandler = std::function<void(TutlMessage& message)>;

class TMessageQueue : public TutlSyncQueue<TutlMessagePtr> {
public:
  // The queue holds a reference to every queued message; those still queued when it goes are
  // released with it (freed unless a sender still holds them).
  TMessageQueue() : TutlSyncQueue<TutlMessagePtr>(true) {}

  // Takes the message (not nullptr) and signals that a message is waiting.
  void Push(TutlMessagePtr message) override;
  // Takes the next message; the event is reset when the queue is left empty.
  bool Pop(TutlMessagePtr& message) override;

  // True when a message is waiting or arrives within timeoutMs, false on time-out.
  bool WaitForMessages(uint32_t timeoutMs);

  // Runs the handler for every queued message, including messages the handler pushes itself.
  // After each one, whether the handler returned or raised, a synchronous message is finished
  // (its sender released) and the queue lets go of the message. A handler's exception is kept on
  // a synchronous message, logged at error level, and processing goes on; an exception that is
  // not a std::exception ends processing and propagates. True when a message was taken; without
  // a handler nothing is taken.
  bool ProcessMessages(const TutlMessageHandler& handler);

private:
  void Settle(TutlMessagePtr message, std::exception_ptr error);
  // The log entry for a handler's std::exception; nothing for anything else.
  static std::optional<std::string> ErrorReport(const std::exception_ptr& error);

  TEvent messagesWaiting_;
};

}  // namespace tsq
