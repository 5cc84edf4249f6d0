#include "render/background_renderer.h"

#include "foundation/exception.h"
#include "foundation/scope_exit.h"
#include "gl/gl_loader.h"
#include "render/unit_quad.h"

namespace tsq {
namespace {

constexpr const char* kUnknownJobError = "render job raised an exception of unknown type";

// A job's GL work runs inside the gate; leaving it fences the work and makes its results visible
// to the other context (the preview reads the textures the job wrote), also when the job failed
// half-way.
class TJobInGate {
public:
  explicit TJobInGate(TRenderGate& gate) : gate_(gate) { gate_.EnterJob(); }
  ~TJobInGate() { gate_.LeaveJob(); }
  TJobInGate(const TJobInGate&) = delete;
  TJobInGate& operator=(const TJobInGate&) = delete;

private:
  TRenderGate& gate_;
};

}  // namespace

TBackgroundRenderer::~TBackgroundRenderer() {
  // Only reached when the render thread never got to free it; no context is current here, so
  // the GL name goes with its context.
  delete quadBuffer_.exchange(nullptr);
}

void TBackgroundRenderer::PostMessage(TutlMessagePtr message) { queue_.Push(std::move(message)); }

void TBackgroundRenderer::ProcessMessages(std::uint32_t timeoutMs) {
  if (!queue_.WaitForMessages(timeoutMs)) return;
  queue_.ProcessMessages([this](TutlMessage& message) { HandleRenderMessage(message); });
}

void TBackgroundRenderer::HandleRenderMessage(TutlMessage& message) {
  switch (message.ID()) {
    case kCallbackMsgId:
      if (auto* callback = dynamic_cast<TutlCallbackMsg*>(&message)) RunJob(*callback);
      break;
    case kSyncCallbackMsgId:
      if (auto* callback = dynamic_cast<TutlSyncCallbackMsg*>(&message)) RunJob(*callback);
      break;
    default:
      break;
  }
}

// The queue logs a failed job and goes on only for a std::exception; whatever else a job throws
// becomes one, so that a single bad job neither ends the render loop nor goes unreported.
template <class Callback>
void TBackgroundRenderer::RunJob(Callback& callback) {
  progress_.fetch_add(1);
  const TScopeExit ended([this] { progress_.fetch_add(1); });
  TJobInGate inGate(gate_);
  try {
    callback.ExecuteCallback();
  } catch (const std::exception&) {
    throw;
  } catch (...) {
    throw Exception(kUnknownJobError);
  }
}

void TBackgroundRenderer::CreateQuadBuffer() {
  delete quadBuffer_.exchange(NewUnitQuadBuffer().release());
}

void TBackgroundRenderer::FreeQuadBuffer() { delete quadBuffer_.exchange(nullptr); }

void TBackgroundRenderer::DrawQuad() {
  TglcArrayBuffer* quad = quadBuffer_.load();
  if (!quad) return;
  DrawUnitQuad(*quad);
}

}  // namespace tsq
