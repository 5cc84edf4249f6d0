// The background renderer with its render thread, against real GTK and Mesa.
#include "render/background_renderer.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <string>
#include <mutex>
#include <vector>

#include "foundation/background_priority.h"
#include "foundation/gui_dispatch.h"
#include "foundation/logger.h"
#include "foundation/thread_util.h"
#include "gl/glx_entry_points.h"
#include "render/render_callback_msg.h"
#include "render/render_helpers.h"
#include "render/sync_msg_wait.h"
#include "tests/gl/gl_test_fixture.h"
#include "tests/support/poll_until.h"

namespace tsq {
namespace {

class TErrorLog : public IutlLogConsumer {
public:
  TErrorLog() { Logger().RegisterConsumer(this, TutlLogLevel::llError); }
  ~TErrorLog() override { Logger().UnregisterConsumer(this, TutlLogLevel::llError); }

  void WriteLog(TutlLogger&, TutlLogLevel, const std::string&, const std::string& message,
                TDateTime) override {
    std::lock_guard lock(mutex_);
    messages_.push_back(message);
  }
  bool Contains(const std::string& text) {
    std::lock_guard lock(mutex_);
    for (const auto& message : messages_)
      if (message.find(text) != std::string::npos) return true;
    return false;
  }

private:
  std::mutex mutex_;
  std::vector<std::string> messages_;
};

// A small colour target in the GUI context: the hidden window's own pixels are not defined.
class TOffscreenTarget {
public:
  static constexpr int kSize = 8;
  TOffscreenTarget() {
    gl::glGenTextures(1, &texture_);
    gl::glBindTexture(GL_TEXTURE_2D, texture_);
    gl::glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, kSize, kSize, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    gl::glBindTexture(GL_TEXTURE_2D, 0);
    gl::glGenFramebuffers(1, &framebuffer_);
    gl::glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    gl::glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture_, 0);
    gl::glViewport(0, 0, kSize, kSize);
  }
  ~TOffscreenTarget() {
    gl::glBindFramebuffer(GL_FRAMEBUFFER, 0);
    gl::glDeleteFramebuffers(1, &framebuffer_);
    gl::glDeleteTextures(1, &texture_);
  }
  bool Complete() const { return gl::glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE; }

private:
  GLuint texture_ = 0;
  GLuint framebuffer_ = 0;
};

// A context of another platform class: the render thread's context cannot share with it, so
// building that context fails on the render thread.
class TForeignContext : public TglcContext {
public:
  TForeignContext() : TglcContext(nullptr, MakePF(true, false, 1, 32, 24, 0, 0, 0, 0), nullptr) {}
  const char* ClassName() const override { return "TForeignContext"; }
  void CloseContext() override {}
  void Deactivate() override {}
  bool IsActive() override { return false; }
  void SwapBuffers() override {}
  void SetSwapInterval(int) override {}
};

class BackgroundRendererTest : public TglTestFixture {
protected:
  void SetUp() override {
    TglTestFixture::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    SetBackgroundRendererShareContext(&Context());
  }
  void TearDown() override {
    ShutdownBackgroundRenderer();
    SetBackgroundRendererShareContext(nullptr);
    TglTestFixture::TearDown();
  }

  static std::shared_ptr<TSyncRenderCallbackMsg> Post(TRenderCallback job) {
    auto message = std::make_shared<TSyncRenderCallbackMsg>(std::move(job));
    BackgroundRenderer().PostMessage(message);
    return message;
  }
  static void PostAsync(TRenderCallback job) {
    BackgroundRenderer().PostMessage(std::make_shared<TRenderCallbackMsg>(std::move(job)));
  }
  static TWaitResult RunSync(TRenderCallback job) { return WaitForSyncMsg(*Post(std::move(job))); }

  TErrorLog errors_;
};

TEST_F(BackgroundRendererTest, JobsPostedBeforeTheHandOverRunInOrderOnTheRenderContext) {
  std::vector<int> order;  // written by the render thread only until the wait below returns
  std::atomic<bool> allOnRenderThread{true};
  for (int i = 1; i <= 3; ++i) {
    PostAsync([&, i] {
      order.push_back(i);
      if (IsMainThread() || gl::glXGetCurrentContext() == nullptr) allOnRenderThread = false;
    });
  }
  EXPECT_EQ(RunSync([&] { order.push_back(4); }), TWaitResult::wrSignaled);
  EXPECT_EQ(order, (std::vector<int>{1, 2, 3, 4}));
  EXPECT_TRUE(allOnRenderThread);
  EXPECT_TRUE(Context().IsActive()) << "the GUI context is current again after the hand-over";
}

TEST_F(BackgroundRendererTest, TextureDrawnByAJobIsSeenByTheGuiContext) {
  GLuint texture = 0;
  const auto result = RunSync([&] {
    gl::glGenTextures(1, &texture);
    gl::glBindTexture(GL_TEXTURE_2D, texture);
    gl::glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 4, 4, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    GLuint framebuffer = 0;
    gl::glGenFramebuffers(1, &framebuffer);
    gl::glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    gl::glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
    gl::glViewport(0, 0, 4, 4);
    ClearColorBuffer();
    BeginUnitOrtho();
    gl::glColor4f(0, 1, 0, 1);
    RenderScreenQuad();
    EndUnitOrtho();
    gl::glBindFramebuffer(GL_FRAMEBUFFER, 0);
    gl::glDeleteFramebuffers(1, &framebuffer);
    gl::glBindTexture(GL_TEXTURE_2D, 0);
  });
  ASSERT_EQ(result, TWaitResult::wrSignaled);
  ASSERT_NE(texture, 0u);

  std::array<uint8_t, 4 * 4 * 4> pixels{};
  gl::glBindTexture(GL_TEXTURE_2D, texture);
  gl::glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
  gl::glBindTexture(GL_TEXTURE_2D, 0);
  gl::glDeleteTextures(1, &texture);
  for (int pixel = 0; pixel < 16; ++pixel) {
    EXPECT_EQ(pixels[4 * pixel + 0], 0) << "pixel " << pixel;
    EXPECT_EQ(pixels[4 * pixel + 1], 255) << "pixel " << pixel;
    EXPECT_EQ(pixels[4 * pixel + 3], 255) << "pixel " << pixel;
  }
}

TEST_F(BackgroundRendererTest, GuiThreadDrawsTheSharedQuad) {
  ASSERT_EQ(RunSync([] {}), TWaitResult::wrSignaled);
  ASSERT_TRUE(BackgroundRenderer().HasQuadBuffer());
  TOffscreenTarget target;
  ASSERT_TRUE(target.Complete());
  ClearColorBuffer();
  BeginUnitOrtho();
  gl::glColor4f(0, 0, 1, 1);
  RenderScreenQuad();
  EndUnitOrtho();
  gl::glFinish();
  EXPECT_EQ(ReadPixel(4, 4), (std::array<uint8_t, 4>{0, 0, 255, 255}));
}

TEST_F(BackgroundRendererTest, SyncJobBlocksItsSenderAndKeepsItsFailure) {
  std::atomic<bool> done{false};
  // The job's time only lets a wait that returns early show itself; a sound wait returns after
  // the job however long it runs.
  auto message = Post([&] {
    SleepMs(30);
    done = true;
  });
  EXPECT_EQ(WaitForSyncMsg(*message), TWaitResult::wrSignaled);
  EXPECT_TRUE(done);
  EXPECT_EQ(message->Error(), nullptr);

  // The wait raises the job's own exception: a failed job never looks like a done one.
  auto failing = Post([] { throw Exception("render job failed"); });
  try {
    WaitForSyncMsg(*failing);
    ADD_FAILURE() << "the wait for a failed job returned";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), "render job failed");
  }
  EXPECT_TRUE(failing->Finished());
  EXPECT_EQ(RunSync([] {}), TWaitResult::wrSignaled) << "a failed job does not stop the thread";
  // The sender is released before the failure is logged; the next job comes after both.
  EXPECT_TRUE(errors_.Contains("render job failed"));
}

TEST_F(BackgroundRendererTest, JobThrowingANonStandardExceptionIsLoggedAndTheLoopGoesOn) {
  ASSERT_EQ(RunSync([] {}), TWaitResult::wrSignaled);
  PostAsync([] { throw 42; });
  auto failing = Post([] { throw "a bare string"; });
  EXPECT_THROW(WaitForSyncMsg(*failing), Exception);
  EXPECT_EQ(RunSync([] {}), TWaitResult::wrSignaled) << "later jobs still run";
  EXPECT_TRUE(errors_.Contains("error while progressing message: Exception - render job raised an "
                               "exception of unknown type"));
  EXPECT_FALSE(errors_.Contains("unable to create background renderer"));
  EXPECT_TRUE(BackgroundRenderer().HasQuadBuffer()) << "the thread is still running";
}

// Every item job ends with a synchronised call into the GUI thread; shut-down must run those
// calls while it waits for the thread instead of joining it blindly. Nothing else serves the GUI
// thread here: the first call waits for shut-down, and the jobs behind it, which run one after
// another, make theirs only after shut-down served one, so it must go on serving until the
// thread has ended.
TEST_F(BackgroundRendererTest, ShutdownRunsTheGuiContinuationsOfPendingJobs) {
  ASSERT_EQ(RunSync([] {}), TWaitResult::wrSignaled);
  auto continued = std::make_shared<int>(0);  // GUI thread only
  for (int i = 0; i < 3; ++i)
    PostAsync([continued] { GuiDispatcher().Synchronize([continued] { ++*continued; }); });
  ShutdownBackgroundRenderer();
  EXPECT_EQ(*continued, 3);
  EXPECT_EQ(continued.use_count(), 1);
}

// Only the GUI thread keeps the user's priority: the render thread and the driver's threads that
// draw its jobs must not take the processors from it while a large job runs.
TEST_F(BackgroundRendererTest, EveryThreadButTheGuiThreadRunsAtTheBackgroundPriority) {
  int renderThreadNice = 0;
  ASSERT_EQ(RunSync([&] { renderThreadNice = getpriority(PRIO_PROCESS, static_cast<id_t>(gettid())); }),
            TWaitResult::wrSignaled);
  EXPECT_EQ(renderThreadNice, kBackgroundNice);
  const pid_t gui = gettid();
  int others = 0;
  for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
    const auto thread = static_cast<id_t>(std::stoi(task.path().filename().string()));
    const int nice = getpriority(PRIO_PROCESS, thread);
    if (static_cast<pid_t>(thread) == gui) {
      EXPECT_EQ(nice, 0) << "the GUI thread";
      continue;
    }
    ++others;
    EXPECT_GE(nice, kBackgroundNice) << "thread " << thread;
  }
  EXPECT_GE(others, 2) << "the render thread and the driver's";
}

TEST_F(BackgroundRendererTest, UnknownMessagesAreTakenOffAndIgnored) {
  BackgroundRenderer().PostMessage(std::make_shared<TutlMessage>(0x1234, 1, 2));
  auto stray = std::make_shared<TutlSynchronousMessage>(0x4321, 0, 0);
  BackgroundRenderer().PostMessage(stray);
  EXPECT_EQ(RunSync([] {}), TWaitResult::wrSignaled);
  EXPECT_TRUE(stray->Finished());
}

// The render thread runs the job far longer than the sender's waits would allow if they all
// counted: a render thread that works is no failure, and the sender goes on waiting.
TEST_F(BackgroundRendererTest, ASenderWaitsForItsJobAsLongAsTheRenderThreadRunsIt) {
  ASSERT_EQ(RunSync([] {}), TWaitResult::wrSignaled);
  auto latch = std::make_shared<TEvent>();
  auto started = std::make_shared<TEvent>();
  auto message = Post([latch, started] {
    started->SetEvent();
    latch->WaitFor(INFINITE);
  });
  ASSERT_EQ(started->WaitFor(10000), TWaitResult::wrSignaled);
  int waits = 0;
  EXPECT_EQ(WaitForSyncMsg(*message, 0, 3, [&] { if (++waits == 200) latch->SetEvent(); }), TWaitResult::wrSignaled);
  EXPECT_GT(waits, 200);
  latch->SetEvent();
}

// The sender gives up while the job still runs (here because it is told that the render thread
// does nothing). The message and what the job uses stay alive until the job is done; the
// sanitizer build turns any early free into a failure.
TEST_F(BackgroundRendererTest, SenderThatGivesUpLeavesTheRunningJobIntact) {
  ASSERT_EQ(RunSync([] {}), TWaitResult::wrSignaled);
  auto latch = std::make_shared<TEvent>();
  auto started = std::make_shared<TEvent>();
  auto touched = std::make_shared<std::vector<int>>();
  std::weak_ptr<TSyncRenderCallbackMsg> watch;
  {
    auto message = Post([latch, started, touched] {
      started->SetEvent();
      latch->WaitFor(INFINITE);
      touched->assign(1000, 7);
    });
    watch = message;
    int waits = 0;
    EXPECT_EQ(WaitForSyncMsg(*message, 0, 3, [&] { ++waits; }, [] { return std::uint64_t{0}; }), TWaitResult::wrTimeout);
    EXPECT_EQ(waits, 4);
    EXPECT_EQ(started->WaitFor(10000), TWaitResult::wrSignaled);
  }
  EXPECT_FALSE(watch.expired()) << "the render thread still holds the running message";
  latch->SetEvent();
  EXPECT_EQ(RunSync([] {}), TWaitResult::wrSignaled);
  EXPECT_EQ(touched->size(), 1000u);
  EXPECT_TRUE(watch.expired()) << "the message is freed once its job is done";
}

TEST_F(BackgroundRendererTest, ShutdownWithJobsPendingJoinsAndFreesThem) {
  ASSERT_EQ(RunSync([] {}), TWaitResult::wrSignaled);
  auto latch = std::make_shared<TEvent>();
  auto token = std::make_shared<int>(0);
  PostAsync([latch] { latch->WaitFor(INFINITE); });
  for (int i = 0; i < 5; ++i) PostAsync([token] { ++*token; });
  auto pending = Post([] {});
  // Opened by GUI-thread work, which nothing runs before shut-down serves the GUI thread while
  // it waits for the render thread: shut-down has begun with the first job running and the
  // others queued behind it.
  GuiDispatcher().Queue([latch] { latch->SetEvent(); });
  ShutdownBackgroundRenderer();
  EXPECT_EQ(token.use_count(), 1) << "every job ran or was freed with the queue";
  EXPECT_EQ(pending.use_count(), 1) << "the queue let go of the waiting message";
}

TEST_F(BackgroundRendererTest, ShutdownBeforeTheHandOverDoesNotHang) {
  auto token = std::make_shared<int>(0);
  PostAsync([token] { ++*token; });
  ShutdownBackgroundRenderer();  // the GUI thread never ran the hand-over
  EXPECT_EQ(*token, 0);
  EXPECT_EQ(token.use_count(), 1);
  ProcessMessages();  // the late hand-over step finds the thread gone and leaves the context be
  EXPECT_TRUE(Context().IsActive());
}

// The GUI thread's half of the hand-over waits for the render thread's context; a failed build
// must release it instead of leaving both threads waiting for each other.
TEST_F(BackgroundRendererTest, FailedContextBuildReleasesTheGuiThreadAndIsLogged) {
  TForeignContext foreign;
  SetBackgroundRendererShareContext(&foreign);
  auto message = Post([] {});
  EXPECT_TRUE(test::PollUntil([&] { return errors_.Contains("unable to create background renderer"); }, [&] {
    ProcessMessages();
    SleepMs(1);
  }));
  EXPECT_TRUE(errors_.Contains("share context has invalid type: TForeignContext"));
  EXPECT_EQ(WaitForSyncMsg(*message, 1, 3), TWaitResult::wrTimeout) << "no thread runs the job";
  EXPECT_FALSE(message->Finished());
  EXPECT_TRUE(Context().IsActive());
  ShutdownBackgroundRenderer();
}

// True once the GUI thread gets the gate for a frame, which it then holds; the fence behind the
// last job signals in the driver's own time.
bool GetFrameGate(TRenderGate& gate) {
  for (int tries = 0; tries < 60000; ++tries) {
    if (gate.TryBeginFrame()) return true;
    SleepMs(1);
  }
  return false;
}

// The GUI thread's frames and the jobs' GL work never overlap, and a frame never waits for a
// job: while a job works the GUI thread is refused at once, during a job's synchronised call
// into the GUI thread it gets the gate, and a job waits for a frame that holds it.
TEST_F(BackgroundRendererTest, TheRenderGateRefusesTheGuiAtOnceWhileAJobWorksAndHoldsJobsOffItsFrames) {
  ASSERT_EQ(RunSync([] {}), TWaitResult::wrSignaled);
  TRenderGate& gate = BackgroundRenderer().Gate();
  auto latch = std::make_shared<TEvent>();
  auto started = std::make_shared<TEvent>();
  bool grantedDuringTheCall = false;  // GUI thread only
  auto working = Post([&, latch, started] {
    started->SetEvent();
    latch->WaitFor(INFINITE);
    SynchronizeFromRenderThread([&] {
      grantedDuringTheCall = GetFrameGate(gate);
      if (grantedDuringTheCall) gate.EndFrame();
    });
  });
  ASSERT_EQ(started->WaitFor(10000), TWaitResult::wrSignaled);
  EXPECT_FALSE(gate.TryBeginFrame()) << "the GUI got the gate while a job worked";
  latch->SetEvent();
  EXPECT_EQ(WaitForSyncMsg(*working), TWaitResult::wrSignaled);
  EXPECT_TRUE(grantedDuringTheCall);

  ASSERT_TRUE(GetFrameGate(gate));
  std::atomic<bool> ran{false};
  auto held = Post([&ran] { ran = true; });
  // Time only lets a faulty gate show itself; a sound one never lets the job run here.
  SleepMs(50);
  EXPECT_FALSE(ran) << "a job ran during the GUI's frame";
  gate.EndFrame();
  EXPECT_EQ(WaitForSyncMsg(*held), TWaitResult::wrSignaled);
  EXPECT_TRUE(ran);
}

TEST_F(BackgroundRendererTest, DrawQuadWithoutQuadBufferDrawsNothing) {
  TBackgroundRenderer renderer;
  TOffscreenTarget target;
  ASSERT_TRUE(target.Complete());
  ClearColorBuffer();
  BeginUnitOrtho();
  gl::glColor4f(1, 1, 1, 1);
  EXPECT_NO_THROW(renderer.DrawQuad());
  EndUnitOrtho();
  gl::glFinish();
  EXPECT_EQ(ReadPixel(4, 4), (std::array<uint8_t, 4>{0, 0, 0, 0}));
}

}  // namespace
}  // namespace tsq
