// The mesh loader thread: its end handler runs on the GUI thread with the job's result or error,
// a thread without a job can be freed, and a stop during an import leaves an empty mesh.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <future>
#include <memory>
#include <string>
#include <thread>

#include "foundation/exceptions.h"
#include "foundation/logger.h"
#include "foundation/pumped_gui_dispatcher.h"
#include "gl/mesh_data_thread.h"
#include "foundation/gui_dispatch.h"
#include "tests/support/poll_until.h"
#include "tests/support/temp_dir.h"

namespace tsq {
namespace {

class MeshDataThread : public ::testing::Test {
protected:
  void SetUp() override { previous_ = SetGuiDispatcher(&dispatcher_); }
  void TearDown() override { SetGuiDispatcher(previous_); }

  // Runs GUI jobs until the end handler has run (at most ten seconds, for a machine under load).
  bool PumpUntilEnded(const bool& ended) {
    return test::PollUntil([&] { return ended; }, [this] {
      if (dispatcher_.WaitForJob(10)) dispatcher_.Pump();
    }, 10000);
  }

  // A loader whose end handler records what it sees.
  std::unique_ptr<TresMeshDataReaderAsync> NewLoader(TresMeshData* meshData = nullptr) {
    auto loader = std::make_unique<TresMeshDataReaderAsync>(meshData);
    loader->SetOnTerminate([this](TresMeshDataThread& sender) {
      ended_ = true;
      handlerThread_ = std::this_thread::get_id();
      error_ = sender.ErrorMessage();
      vertexCount_ = sender.MeshData()->Vertices().size();
    });
    return loader;
  }

  TPumpedGuiDispatcher dispatcher_;
  IGuiDispatcher* previous_ = nullptr;
  test::TempDir dir_;
  bool ended_ = false;
  std::thread::id handlerThread_;
  std::string error_;
  size_t vertexCount_ = 0;
};

TEST_F(MeshDataThread, EndHandlerGetsTheResultOnTheGuiThread) {
  test::WriteWholeFile(dir_.File("good.obj"), "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n");
  auto loader = NewLoader();
  EXPECT_TRUE(loader->OwnsMeshData());
  EXPECT_EQ(loader->Job(), 0u);
  loader->LoadObjAsync(dir_.File("good.obj"));
  EXPECT_EQ(loader->Job(), 1u);
  ASSERT_TRUE(PumpUntilEnded(ended_));
  EXPECT_EQ(handlerThread_, std::this_thread::get_id());
  EXPECT_EQ(error_, "");
  EXPECT_EQ(vertexCount_, 3u);
  EXPECT_THROW(loader->LoadObjAsync(dir_.File("good.obj")), EInvalidOperation) << "one job per thread";
}

TEST_F(MeshDataThread, FailuresBecomeTheErrorMessage) {
  test::WriteWholeFile(dir_.File("bad.obj"), "v 0 0 0\nv 1 2\n");
  const std::vector<std::pair<std::string, std::string>> cases = {
      {dir_.File("bad.obj"), "Exception: LoadObj - Invalid Vertex definition, expected 3 values found 2 (Line 1)"},
      {dir_.File("missing.obj"), "EFOpenError: "},
  };
  for (const auto& [file, error] : cases) {
    ended_ = false;
    TresMeshData meshData;
    auto loader = NewLoader(&meshData);
    EXPECT_FALSE(loader->OwnsMeshData());
    loader->LoadObjAsync(file);
    ASSERT_TRUE(PumpUntilEnded(ended_));
    EXPECT_EQ(error_.substr(0, error.size()), error);
    loader.reset();
    EXPECT_TRUE(meshData.Vertices().empty()) << "given mesh data outlives its loader";
  }
}

// Frees a thread object on another thread and waits a generous while for that to return; a
// thread that waits for its job for ever would keep it.
bool FreedInTime(std::unique_ptr<TresMeshDataReaderAsync> loader) {
  auto done = std::async(std::launch::async, [&loader] { loader.reset(); });
  const bool inTime = done.wait_for(std::chrono::seconds(20)) == std::future_status::ready;
  if (!inTime) loader.release();  // hangs: leave it rather than block the test run
  return inTime;
}

TEST_F(MeshDataThread, ThreadWithoutAJobCanBeFreed) {
  EXPECT_TRUE(FreedInTime(NewLoader()));
  auto terminated = NewLoader();
  terminated->Terminate();
  EXPECT_TRUE(terminated->Terminated());
  ASSERT_TRUE(PumpUntilEnded(ended_)) << "a stopped thread ends and reports";
  EXPECT_EQ(error_, "");
  EXPECT_TRUE(FreedInTime(std::move(terminated)));
}

// Stops the import from the loader thread itself when it logs the given step, so that the stop
// falls inside the import every time.
class TStopAtLogLine : public IutlLogConsumer {
public:
  TStopAtLogLine(std::string line, TresMeshDataThread& thread) : line_(std::move(line)), thread_(thread) {}
  void WriteLog(TutlLogger&, TutlLogLevel, const std::string&, const std::string& message, TDateTime) override {
    if (message.rfind(line_, 0) == 0) thread_.Terminate();
  }

private:
  std::string line_;
  TresMeshDataThread& thread_;
};

TEST_F(MeshDataThread, TerminateDuringTheImportLeavesAnEmptyMesh) {
  std::string text;
  for (int i = 1; i <= 2000; ++i)
    text += "v " + std::to_string(i) + " 0 0\nv 0 1 0\nv 0 0 1\nf " + std::to_string(3 * i - 2) + " " +
            std::to_string(3 * i - 1) + " " + std::to_string(3 * i) + "\n";
  test::WriteWholeFile(dir_.File("big.obj"), text);
  for (const char* step : {"parse OBJ-File", "Geometry: "}) {
    SCOPED_TRACE(step);
    ended_ = false;
    auto loader = NewLoader();
    TStopAtLogLine stopper(step, *loader);
    Logger().RegisterConsumer(&stopper, TutlLogLevel::llDebug);
    loader->LoadObjAsync(dir_.File("big.obj"));
    const bool ended = PumpUntilEnded(ended_);
    Logger().UnregisterConsumer(&stopper, TutlLogLevel::llDebug);
    ASSERT_TRUE(ended);
    EXPECT_EQ(error_, "");
    EXPECT_EQ(vertexCount_, 0u);
    EXPECT_TRUE(loader->MeshData()->Indices().empty());
  }
}

// Records its own end, to show that an object set to free itself is freed.
class TCountedLoader : public TresMeshDataReaderAsync {
public:
  TCountedLoader(bool& freed) : TresMeshDataReaderAsync(nullptr), freed_(freed) {}
  ~TCountedLoader() override { freed_ = true; }

private:
  bool& freed_;
};

TEST_F(MeshDataThread, FreesItselfAfterTheEndHandler) {
  test::WriteWholeFile(dir_.File("good.obj"), "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n");
  bool freed = false;
  bool freedBeforeHandler = true;
  auto* loader = new TCountedLoader(freed);
  loader->SetFreeOnTerminate(true);
  loader->SetOnTerminate([&](TresMeshDataThread& sender) {
    freedBeforeHandler = freed;
    vertexCount_ = sender.MeshData()->Vertices().size();
    ended_ = true;
  });
  loader->LoadObjAsync(dir_.File("good.obj"));
  ASSERT_TRUE(PumpUntilEnded(ended_));
  EXPECT_FALSE(freedBeforeHandler);
  EXPECT_EQ(vertexCount_, 3u);
  EXPECT_TRUE(freed);
}

TEST_F(MeshDataThread, EndHandlerMayFreeTheThread) {
  test::WriteWholeFile(dir_.File("good.obj"), "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n");
  bool freed = false;
  auto* loader = new TCountedLoader(freed);
  loader->SetFreeOnTerminate(true);
  loader->SetOnTerminate([&](TresMeshDataThread& sender) {
    delete &sender;
    ended_ = true;
  });
  loader->LoadObjAsync(dir_.File("good.obj"));
  ASSERT_TRUE(PumpUntilEnded(ended_));
  EXPECT_TRUE(freed);
}

}  // namespace
}  // namespace tsq
