#pragma once
// A thread with a message queue of its own: other threads post (asynchronous) or send
// (synchronous, waiting) messages to it, and its body drains the queue with ProcessMessages,
// which hands each message to HandleMessage. Subclasses write the body (Execute), which should
// return once Terminated() is true.
//
// Every started message thread is listed in MessageThreadMap under its thread id while it
// lives; threads still listed when the program ends are freed then, the last listed first.
#include <atomic>
#include <cstdint>
#include <exception>
#include <memory>
#include <mutex>
#include <thread>

#include "foundation/critical_section.h"
#include "foundation/interface_no_ref_count.h"
#include "foundation/map.h"
#include "foundation/message_queue.h"
#include "foundation/thread_util.h"

namespace tsq {

class TutlMessageThread : public TutlInterfaceNoRefCount {
public:
  using TMessageQueue = tsq::TMessageQueue;

  TutlMessageThread() = default;
  // Asks the body to end and waits for it, then leaves the map and frees the queue. A subclass
  // whose body uses its own members terminates and waits in its own destructor, before they go.
  ~TutlMessageThread() override;
  TutlMessageThread(const TutlMessageThread&) = delete;
  TutlMessageThread& operator=(const TutlMessageThread&) = delete;

  void Start();
  void Terminate() { terminated_ = true; }
  bool Terminated() const { return terminated_; }
  // Waits until the body has returned.
  void WaitFor();
  // The running thread's id; 0 before it started.
  TThreadID ThreadID() const { return threadId_; }
  // What the body raised, if it ended by an exception.
  std::exception_ptr FatalException() const { return fatalException_; }

  TMessageQueue& MessageQueue();
  virtual void PostMessage(TutlMessagePtr message);
  // Pushes the message and waits at most timeoutMs for the thread to finish it.
  virtual TWaitResult SendMessage(const TutlSynchronousMessagePtr& message, uint32_t timeoutMs);

protected:
  virtual void Execute() = 0;
  virtual std::unique_ptr<TMessageQueue> CreateMessageQueue();
  // Drains the queue through HandleMessage; true when a message was taken.
  virtual bool ProcessMessages();
  // Runs the callback of the two callback kinds and ignores every other id.
  virtual void HandleMessage(TutlMessage& message);

private:
  friend class TutlMessageThreadMap;
  void Run();

  std::once_flag queueCreated_;
  std::unique_ptr<TMessageQueue> queue_;
  std::thread thread_;
  std::atomic<TThreadID> threadId_{0};
  std::atomic<bool> terminated_{false};
  std::atomic<bool> registered_{false};  // listed in MessageThreadMap
  std::exception_ptr fatalException_;
};

// The started message threads by thread id. Its lock guards every access from the threads.
class TutlMessageThreadMap : public TutlMap<TThreadID, TutlMessageThread*> {
public:
  TutlMessageThreadMap() : TutlMap<TThreadID, TutlMessageThread*>(false) {}
  // Frees the threads still listed, the last first (each leaves the map as it goes).
  ~TutlMessageThreadMap() override;

  TCriticalSection& Lock() { return lock_; }

private:
  TCriticalSection lock_;
};

TutlMessageThreadMap& MessageThreadMap();

}  // namespace tsq
