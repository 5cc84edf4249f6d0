/*
 * Runs a thread body beside a queue that other threads fill. Start launches Run, which lists the
 * object in the shared map and then calls Execute. Queued messages wait until the body calls
 * ProcessMessages, so a body that never does leaves senders waiting. Destruction joins the thread
 * before unlisting it and freeing the queue the body uses.
 */
#include "foundation/message_thread.h"

namespace tsq {

TutlMessageThread::~TutlMessageThread() {
  Terminate();
  WaitFor();
  if (registered_) {
    TutlMessageThreadMap& map = MessageThreadMap();
    CriticalSectionGuard guard(map.Lock());
    // A newer thread with the same reused id may have replaced this entry, which must then stay.
    if (map.GetValue(threadId_) == this) map.Delete(threadId_);
  }
  queue_.reset();
}

void TutlMessageThread::Start() {
  MessageQueue();  // the queue exists before anyone can post to the running thread
  thread_ = std::thread([this] { Run(); });
}

void TutlMessageThread::WaitFor() {
  // Does nothing before Start, after an earlier join, or when the thread calls it on itself.
  if (thread_.joinable() && thread_.get_id() != std::this_thread::get_id()) thread_.join();
}

void TutlMessageThread::Run() {
  threadId_ = GetCurrentThreadId();
  {
    TutlMessageThreadMap& map = MessageThreadMap();
    CriticalSectionGuard guard(map.Lock());
    if (map.Contains(threadId_))
      map.SetValue(threadId_, this);  // a finished thread's id may be reused
    else
      map.Add(threadId_, this);
    registered_ = true;
  }
  try {
    Execute();
  } catch (...) {
    // An exception leaving a std::thread function would end the whole program.
    fatalException_ = std::current_exception();
  }
}

TutlMessageThread::TMessageQueue& TutlMessageThread::MessageQueue() {
  std::call_once(queueCreated_, [this] { queue_ = CreateMessageQueue(); });
  return *queue_;
}

std::unique_ptr<TutlMessageThread::TMessageQueue> TutlMessageThread::CreateMessageQueue() {
  return std::make_unique<TMessageQueue>();
}

void TutlMessageThread::PostMessage(TutlMessagePtr message) { MessageQueue().Push(std::move(message)); }

TWaitResult TutlMessageThread::SendMessage(const TutlSynchronousMessagePtr& message, uint32_t timeoutMs) {
  MessageQueue().Push(message);
  // After a time-out the message stays queued and may still be handled.
  return message->WaitFor(timeoutMs);
}

bool TutlMessageThread::ProcessMessages() {
  return MessageQueue().ProcessMessages([this](TutlMessage& message) { HandleMessage(message); });
}

void TutlMessageThread::HandleMessage(TutlMessage& message) {
  switch (message.ID()) {
    case kCallbackMsgId:
      // A message with this id but another class is ignored.
      if (auto* callback = dynamic_cast<TutlCallbackMsg*>(&message)) callback->ExecuteCallback();
      break;
    case kSyncCallbackMsgId:
      if (auto* callback = dynamic_cast<TutlSyncCallbackMsg*>(&message)) callback->ExecuteCallback();
      break;
    default:
      break;
  }
}

TutlMessageThreadMap::~TutlMessageThreadMap() {
  for (;;) {
    TutlMessageThread* thread;
    {
      CriticalSectionGuard guard(lock_);
      if (Count() == 0) break;
      thread = GetValueAt(Count() - 1);
      Delete(GetKeyAt(Count() - 1));
      thread->registered_ = false;  // the map is going: the thread must not look for it
    }
    // Deleted outside the lock, because the destructor waits for a body that may itself need it.
    delete thread;
  }
}

TutlMessageThreadMap& MessageThreadMap() {
  static TutlMessageThreadMap map;
  return map;
}

}  // namespace tsq
