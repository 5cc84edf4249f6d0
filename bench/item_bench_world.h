#pragma once
// What the item benchmarks share: the bench GL context as the render thread's share context, the
// program's own GUI dispatcher (the GLib main loop of the main thread runs the items'
// continuations, as in the program), the item classes registered, the built data archive beside
// the executable mounted as the program mounts it (the shader items read their shader files from
// it), and a way to wait for items to settle.
#include <glib.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <system_error>
#include <string>
#include <unistd.h>

#include "bench_gl.h"
#include "foundation/exception.h"
#include "foundation/tar_archive.h"
#include "foundation/vfs_manager.h"
#include "render/background_renderer.h"
#include "items/item_2d.h"
#include "items/item_classes.h"
#include "items/item_list.h"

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
      // Blocks until a continuation (or the wake-up below) arrives, as the program's loop does.
      g_main_context_iteration(nullptr, TRUE);
    }
  }

  void WaitIdle(const TItemList& list) {
    for (int32_t i = 0; i < list.GetCount(); ++i)
      if (auto* item = dynamic_cast<const TItem2D*>(list.GetItem(i))) WaitIdle(*item);
  }

  // A scratch folder for the benchmarks' files, emptied at the end of the run.
  const std::string& Dir() const { return dir_; }

private:
  TItemBenchWorld() {
    TglcContext& context = TBenchGL::Context();
    SetBackgroundRendererShareContext(&context);
    // A wait for an item that never settles still gets to look at its deadline.
    g_timeout_add(250, [](gpointer) -> gboolean { return G_SOURCE_CONTINUE; }, nullptr);
    RegisterItemClasses();
    MountDataArchive();
    char pattern[] = "/tmp/tsq-bench-XXXXXX";
    if (!mkdtemp(pattern)) throw Exception("no scratch folder for the item benchmarks");
    dir_ = pattern;
  }
  static void MountDataArchive() {
    const std::filesystem::path archive = std::filesystem::read_symlink("/proc/self/exe").parent_path() / "tsq.data";
    if (!std::filesystem::exists(archive)) throw Exception("no data archive at " + archive.string());
    VfsManager().AddOverlay(100, "", std::make_unique<TvfsTarArchive>(archive.string(), ""));
  }

  ~TItemBenchWorld() {
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
  }

  std::string dir_;
};

}  // namespace tsq::bench
