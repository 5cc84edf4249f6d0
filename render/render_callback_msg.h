#pragma once
// The two messages with which items hand GL work to the render thread: a job that the sender
// forgets once posted, and one whose sender waits until it ran.
#include <functional>
#include <memory>

#include "foundation/message.h"

namespace tsq {

// A job of an item, run on the render thread. It binds the item (and whatever else it touches)
// itself, so that what it uses lives as long as the job can still run.
using TRenderCallback = std::function<void()>;

class TRenderCallbackMsg : public TutlCallbackMsg {
public:
  explicit TRenderCallbackMsg(TRenderCallback callback) : callback_(std::move(callback)) {}
  void ExecuteCallback() override;

private:
  TRenderCallback callback_;
};

// Shared between the sender and the queue: a sender that gives up waiting drops its reference
// and the message lives on until the render thread is done with it.
class TSyncRenderCallbackMsg : public TutlSyncCallbackMsg {
public:
  explicit TSyncRenderCallbackMsg(TRenderCallback callback) : callback_(std::move(callback)) {}
  void ExecuteCallback() override;

private:
  TRenderCallback callback_;
};

}  // namespace tsq
