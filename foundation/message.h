#pragma once
// Messages handed from one thread to another through a message queue. A message carries an id,
// two arguments and optionally an argument object; callback messages carry code to run on the
// receiving thread. A synchronous message also carries an event on which its sender waits until
// the receiver has dealt with it.
//
// Messages are shared (TutlMessagePtr): the queue holds one reference, and the sender of a
// synchronous message keeps another, so a sender that gives up waiting can simply drop its
// reference and the message lives until the receiver is done with it.
#include <cstdint>
#include <exception>
#include <memory>
#include <mutex>

#include "foundation/event.h"

namespace tsq {

// The ids of the two callback kinds; every other id is the receiver's own business.
constexpr uint32_t kCallbackMsgId = 0x10001;
constexpr uint32_t kSyncCallbackMsgId = 0x10002;

class TutlMessage {
public:
  TutlMessage(uint32_t id, uint64_t wParam, int64_t lParam) : id_(id), wParam_(wParam), lParam_(lParam) {}
  // Frees the argument object when it is set and owned.
  virtual ~TutlMessage();
  TutlMessage(const TutlMessage&) = delete;
  TutlMessage& operator=(const TutlMessage&) = delete;

  uint32_t ID() const { return id_; }
  uint64_t WParam() const { return wParam_; }
  int64_t LParam() const { return lParam_; }

  // The argument object, owned by the message unless SetOwnsArgs(false).
  void* Args() const { return args_; }
  template <typename T>
  T* ArgsAs() const {
    return static_cast<T*>(args_);
  }
  template <typename T>
  void SetArgs(T* args) {
    ReleaseArgs();
    args_ = args;
    deleteArgs_ = [](void* object) { delete static_cast<T*>(object); };
  }
  bool OwnsArgs() const { return ownsArgs_; }
  void SetOwnsArgs(bool value) { ownsArgs_ = value; }

private:
  void ReleaseArgs();

  uint32_t id_;
  uint64_t wParam_;
  int64_t lParam_;
  void* args_ = nullptr;
  void (*deleteArgs_)(void*) = nullptr;
  bool ownsArgs_ = true;
};

using TutlMessagePtr = std::shared_ptr<TutlMessage>;

class TutlSynchronousMessage : public TutlMessage {
public:
  TutlSynchronousMessage(uint32_t id, uint64_t wParam, int64_t lParam) : TutlMessage(id, wParam, lParam) {}
  // Releases anyone still waiting.
  ~TutlSynchronousMessage() override;

  // Releases the sender.
  void Finish() { event_.SetEvent(); }
  TWaitResult WaitFor(uint32_t timeoutMs) { return event_.WaitFor(timeoutMs); }
  bool Finished() const { return event_.IsSet(); }

  // The exception raised while the message was run, kept so that a sender which needs the
  // result can tell a failure from success. Set before the sender is released.
  std::exception_ptr Error() const;
  void SetError(std::exception_ptr error);
  // Raises the kept exception, if any, in the calling thread, which takes it over.
  void RaiseError();

private:
  TEvent event_;
  mutable std::mutex errorLock_;
  std::exception_ptr error_;
};

using TutlSynchronousMessagePtr = std::shared_ptr<TutlSynchronousMessage>;

// Asynchronous callback: the receiver runs ExecuteCallback; subclasses put their work there.
class TutlCallbackMsg : public TutlMessage {
public:
  TutlCallbackMsg() : TutlMessage(kCallbackMsgId, 0, 0) {}
  virtual void ExecuteCallback() {}
};

// Synchronous callback: the receiver runs ExecuteCallback, then releases the waiting sender.
class TutlSyncCallbackMsg : public TutlSynchronousMessage {
public:
  TutlSyncCallbackMsg() : TutlSynchronousMessage(kSyncCallbackMsgId, 0, 0) {}
  virtual void ExecuteCallback() {}
};

}  // namespace tsq
