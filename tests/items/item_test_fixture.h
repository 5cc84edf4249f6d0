#pragma once
// The fixture of the item tests: a GL context on the test's thread, which is also the GUI
// thread of a pumped dispatcher, and the real render thread sharing that context. Items made in
// a test are freed before the render thread ends.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "foundation/pumped_gui_dispatcher.h"
#include "foundation/stream.h"
#include "gl/bitmap_data.h"
#include "render/background_renderer.h"
#include "items/item_release.h"
#include "items/item.h"
#include "items/item_2d.h"
#include "render/render_job_hook.h"
#include "tests/gl/gl_test_fixture.h"
#include "tests/items/item_read_back.h"
#include "tests/support/items/item_idle.h"

namespace tsq {

class ItemTest : public TglTestFixture {
protected:
  void SetUp() override {
    TglTestFixture::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    previousDispatcher_ = SetGuiDispatcher(&dispatcher_);
    SetBackgroundRendererShareContext(&Context());
    SetRenderJobHook([this](TRenderJobPoster item, const char* job) { posted_.push_back({item, job}); });
  }

  void TearDown() override {
    if (previousDispatcher_) {
      SetRenderJobHook(nullptr);
      ShutdownItemRendering();
      SetBackgroundRendererShareContext(nullptr);
      SetGuiDispatcher(previousDispatcher_);
    }
    TglTestFixture::TearDown();
  }

  // Runs GUI-thread work until condition holds; false when it does not within a long grace
  // (a guard against hanging, not a measure of speed).
  bool PumpUntil(const std::function<bool()>& condition) {
    return test::PollUntil(condition, [this] {
      dispatcher_.WaitForJob(20);
      dispatcher_.Pump();
    });
  }

  bool WaitIdle(const TItem2D& item) {
    return PumpUntil([&] { return test::IsIdle(item); });
  }

  // The jobs posted for item, in posting order.
  std::vector<std::string> JobsOf(const TItem2D* item) const {
    std::vector<std::string> jobs;
    for (const auto& [poster, job] : posted_)
      if (poster == item) jobs.push_back(job);
    return jobs;
  }
  // The chain jobs only: the set-up of GL objects is no step of an update.
  std::vector<std::string> ChainOf(const TItem2D* item) const {
    std::vector<std::string> jobs;
    for (const auto& job : JobsOf(item))
      if (job != "InitGL") jobs.push_back(job);
    return jobs;
  }
  void ForgetJobs() { posted_.clear(); }

  // A new item of 8 by 6 in RGBA8 that has finished its first chain, its jobs forgotten.
  template <typename T>
  TItemPtr<T> ReadyItem() {
    auto item = CreateItem<T>();
    item->WithUpdate(TItemProperties(), [&] {
      item->SetFormat(tfRGBA8ub4);
      item->SetSize(8, 6);
    });
    EXPECT_TRUE(WaitIdle(*item));
    ForgetJobs();
    return item;
  }

  // An item's result texture as GL holds it, read back through the item's own raw save.
  static std::unique_ptr<TglBitmapData> ReadBack(TItem2D& item) {
    return test::ReadBackResult(item);
  }

  TPumpedGuiDispatcher dispatcher_;
  IGuiDispatcher* previousDispatcher_ = nullptr;
  std::vector<std::pair<TRenderJobPoster, std::string>> posted_;
};

}  // namespace tsq
