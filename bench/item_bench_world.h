#pragma once
// What the item benchmarks share: the bench GL context as the render thread's share context, a
// pumped GUI dispatcher on the main thread that runs the items' continuations, the item classes
// registered, and a way to wait for items to settle.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <string>
#include <unistd.h>

#include "bench_gl.h"
#include "foundation/exception.h"
#include "items/background_renderer.h"
#include "items/item_2d.h"
#include "items/item_classes.h"
#include "items/item_list.h"
#include "kit/gui_dispatch.h"

namespace tsq::bench {

class TItemBenchWorld {
public:
  static TItemBenchWorld& Get() {
    static TItemBenchWorld instance;
    return instance;
  }

  // Runs the GUI side until item has its result; a long grace guards against a hang only.
  void WaitIdle(const TItem2D& item) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (item.Status() != isNormal || item.UpdateCount() != 0) {
      if (std::chrono::steady_clock::now() > deadline) throw Exception("item did not settle");
      dispatcher_.WaitForJob(1);
      dispatcher_.Pump();
    }
  }

  void WaitIdle(const TItemList& list) {
    for (int32_t i = 0; i < list.GetCount(); ++i)
      if (auto* item = dynamic_cast<const TItem2D*>(list.GetItem(i))) WaitIdle(*item);
  }

  void Pump() { dispatcher_.Pump(); }

  // A scratch folder for the benchmarks' files, emptied at the end of the run.
  const std::string& Dir() const { return dir_; }

private:
  TItemBenchWorld() {
    TglcContext& context = TBenchGL::Context();
    SetGuiDispatcher(&dispatcher_);
    SetBackgroundRendererShareContext(&context);
    RegisterItemClasses();
    char pattern[] = "/tmp/tsq-bench-XXXXXX";
    if (!mkdtemp(pattern)) throw Exception("no scratch folder for the item benchmarks");
    dir_ = pattern;
  }
  ~TItemBenchWorld() {
    SetGuiDispatcher(nullptr);
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
  }

  TPumpedGuiDispatcher dispatcher_;
  std::string dir_;
};

}  // namespace tsq::bench
