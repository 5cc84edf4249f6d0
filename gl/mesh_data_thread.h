#pragma once
// A thread that runs one mesh job away from the GUI thread: it starts at once, waits for its job,
// runs it, keeps a failure as its error text and then reports through its end handler, which runs
// on the GUI thread (through the GUI dispatcher, foundation/gui_dispatch.h) after the job has
// returned.
//
// The object is created and freed on the GUI thread; freeing it stops the thread and joins it
// first. A thread that is never given a job is released by freeing it. With FreeOnTerminate set
// the object frees itself after its end handler has run.
#include <pthread.h>

#include <atomic>
#include <functional>
#include <memory>
#include <string>

#include "foundation/event.h"
#include "gl/mesh_data.h"
#include "gl/mesh_data_reader.h"

namespace tsq {

class TresMeshDataThread {
public:
  using TEndHandler = std::function<void(TresMeshDataThread& sender)>;

  // Uses meshData without owning it; for nullptr the thread makes mesh data of its own and frees
  // it with itself. Raises when the system refuses the thread.
  explicit TresMeshDataThread(TresMeshData* meshData);
  virtual ~TresMeshDataThread();
  TresMeshDataThread(const TresMeshDataThread&) = delete;
  TresMeshDataThread& operator=(const TresMeshDataThread&) = delete;

  // Set before the job is started.
  void SetOnTerminate(TEndHandler handler) { onTerminate_ = std::move(handler); }
  void SetFreeOnTerminate(bool value) { freeOnTerminate_ = value; }

  // Read by the end handler, after the job.
  TresMeshData* MeshData() const { return meshData_; }
  bool OwnsMeshData() const { return ownedMeshData_ != nullptr; }
  const std::string& FileName() const { return fileName_; }
  const std::string& ErrorMessage() const { return errorMessage_; }
  bool Terminated() const { return stopped_.load(); }

  // Asks a running job to stop at its next check, and releases a thread still waiting for its job
  // so that it ends without doing any. Safe from any thread.
  virtual void Terminate();

protected:
  // Waits for the job without a time limit and runs DoWork once unless stopped; a failure becomes
  // the error text (class name, ": ", message). Not virtual: the thread calls it while a derived
  // object may still be under construction, and reaches DoWork only once the job was handed over.
  void Execute();
  virtual void DoWork() = 0;
  // Hands the job over to the thread.
  void StartWork() { event_.SetEvent(); }
  void SetFileName(const std::string& value) { fileName_ = value; }
  // Stops the thread and waits until it has ended; every destructor of a class whose members the
  // job touches calls it first, before those members go.
  void TerminateAndJoin();

private:
  // Lets a queued end handler find out whether its thread object is still there.
  struct TEndToken {
    std::atomic<TresMeshDataThread*> owner;
  };

  static void* ThreadMain(void* self);
  void ReportEnd();
  static void RunEndHandler(const std::shared_ptr<TEndToken>& token);

  TEvent event_;
  std::unique_ptr<TresMeshData> ownedMeshData_;
  TresMeshData* meshData_;
  std::string fileName_;
  std::atomic<bool> stopped_{false};
  std::string errorMessage_;
  TEndHandler onTerminate_;
  bool freeOnTerminate_ = false;
  std::shared_ptr<TEndToken> endToken_;
  pthread_t thread_{};
  bool joined_ = false;
};

// Imports an OBJ file on the thread into its mesh data.
class TresMeshDataReaderAsync : public TresMeshDataThread {
public:
  explicit TresMeshDataReaderAsync(TresMeshData* meshData);
  ~TresMeshDataReaderAsync() override;

  // One job per thread object.
  void LoadObjAsync(const std::string& fileName);
  // Also stops a running import, which then leaves the mesh data empty.
  void Terminate() override;

  // 0 none, 1 OBJ file.
  uint32_t Job() const { return job_; }
  TresMeshDataReader& Reader() { return reader_; }

protected:
  void DoWork() override;

private:
  uint32_t job_ = 0;
  TresMeshDataReader reader_;
};

}  // namespace tsq
