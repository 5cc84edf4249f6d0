#include "gl/mesh_data_thread.h"

#include <exception>

#include "foundation/exceptions.h"
#include "foundation/gui_dispatch.h"

namespace tsq {
namespace {

constexpr size_t kStackSize = 4 * 1024 * 1024;

}  // namespace

TresMeshDataThread::TresMeshDataThread(TresMeshData* meshData)
    : meshData_(meshData), endToken_(std::make_shared<TEndToken>()) {
  if (!meshData_) {
    ownedMeshData_ = std::make_unique<TresMeshData>();
    meshData_ = ownedMeshData_.get();
  }
  endToken_->owner = this;
  pthread_attr_t attributes;
  pthread_attr_init(&attributes);
  pthread_attr_setstacksize(&attributes, kStackSize);
  const int error = pthread_create(&thread_, &attributes, &ThreadMain, this);
  pthread_attr_destroy(&attributes);
  if (error != 0) throw Exception("unable to start the mesh loader thread");
}

TresMeshDataThread::~TresMeshDataThread() {
  TerminateAndJoin();
  endToken_->owner = nullptr;
}

void TresMeshDataThread::Terminate() {
  stopped_.store(true);
  event_.SetEvent();
}

void TresMeshDataThread::TerminateAndJoin() {
  if (joined_) return;
  Terminate();
  pthread_join(thread_, nullptr);
  joined_ = true;
}

void* TresMeshDataThread::ThreadMain(void* self) {
  auto* thread = static_cast<TresMeshDataThread*>(self);
  thread->Execute();
  thread->ReportEnd();
  return nullptr;
}

void TresMeshDataThread::Execute() {
  event_.WaitFor(INFINITE);
  if (stopped_.load()) return;
  try {
    DoWork();
  } catch (const std::exception& e) {
    errorMessage_ = std::string(ExceptionClassName(e)) + ": " + e.what();
  } catch (...) {
    errorMessage_ = "unknown exception";
  }
}

// The thread does not wait for the GUI thread: the object may be freed on the GUI thread (joining
// this thread) before the handler gets its turn, and then the handler is dropped.
void TresMeshDataThread::ReportEnd() {
  GuiDispatcher().Queue([token = endToken_] { RunEndHandler(token); });
}

void TresMeshDataThread::RunEndHandler(const std::shared_ptr<TEndToken>& token) {
  TresMeshDataThread* self = token->owner.load();
  if (!self) return;
  std::exception_ptr failure;
  // A copy runs, so that a handler that frees the thread does not free itself while it runs.
  if (const TEndHandler handler = self->onTerminate_) {
    try {
      handler(*self);
    } catch (...) {
      failure = std::current_exception();
    }
  }
  // The handler may have freed the object itself.
  self = token->owner.load();
  if (self && self->freeOnTerminate_) delete self;
  if (failure) std::rethrow_exception(failure);
}

TresMeshDataReaderAsync::TresMeshDataReaderAsync(TresMeshData* meshData)
    : TresMeshDataThread(meshData), reader_(MeshData()) {}

TresMeshDataReaderAsync::~TresMeshDataReaderAsync() { TerminateAndJoin(); }

void TresMeshDataReaderAsync::LoadObjAsync(const std::string& fileName) {
  if (job_ != 0) throw EInvalidOperation("the mesh loader thread has a job already");
  job_ = 1;
  SetFileName(fileName);
  StartWork();
}

void TresMeshDataReaderAsync::Terminate() {
  TresMeshDataThread::Terminate();
  reader_.SetKeepGoing(false);
}

// A stop that came just before the import started is undone by the import's own start; the
// stop flag, set first, still tells it.
void TresMeshDataReaderAsync::DoWork() {
  if (job_ != 1) return;
  reader_.LoadObj(FileName());
  if (Terminated()) MeshData()->Clear();
}

}  // namespace tsq
