#pragma once
// What the project targets share: the real item classes with the real render thread and a GL
// context on a hidden form, message boxes answered at once (a picture that fails to load is
// reported in a modal box, which would otherwise wait for a user for ever), and the GUI side run
// until every item has settled. Besides the item classes a two-slot consumer is registered, so
// that the link pass between sections has a consumer to link into.
//
// The items need an X display for their GL context: without one the target runs itself again
// under xvfb-run.
#include <gtk/gtk.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <vector>

#include "foundation/pumped_gui_dispatcher.h"
#include "fuzz_input.h"
#include "gl/bitmap_data.h"
#include "gl/context.h"
#include "render/background_renderer.h"
#include "items/buffered_item.h"
#include "items/item_class.h"
#include "items/item_classes.h"
#include "items/item_list.h"
#include "kit/dialog_service.h"
#include "kit/form.h"
#include "kit/widget_set.h"

namespace tsq::fuzz {

// A consumer with two slots that draws nothing: what a filter item is to the loader.
class TFuzzConsumerItem : public TBufferedItem {
public:
  static constexpr const char* kClassName = "TFuzzConsumerItem";
  const char* ClassName() const override { return kClassName; }
  int32_t GetSourceCount() const override { return 2; }
};

class TAnsweringDialogs : public IDialogService {
public:
  TModalResult MessageDlg(const std::string&, const std::string&, TMsgDlgType, TMsgDlgButtons) override {
    return mrOk;
  }
  bool ExecuteFileDialog(TFileDialogRequest&) override { return false; }
  bool InputQuery(const std::string&, const std::string&, std::string&) override { return false; }
};

struct TFuzzWorld {
  TAnsweringDialogs dialogs;
  TDialogServiceOverride dialogOverride{dialogs};
  std::unique_ptr<TForm> form;
  std::unique_ptr<TglcContext> context;
  TPumpedGuiDispatcher dispatcher;
};

inline TFuzzWorld* world = nullptr;

// Without a display the whole process starts again under a virtual one.
inline void EnsureDisplay(int argc, char** argv) {
  if (getenv("DISPLAY") && *getenv("DISPLAY")) return;
  if (getenv("TSQ_FUZZ_UNDER_XVFB")) {
    fprintf(stderr, "%s: no X display even under xvfb-run\n", argv[0]);
    exit(1);
  }
  setenv("TSQ_FUZZ_UNDER_XVFB", "1", 1);
  std::vector<char*> args{const_cast<char*>("xvfb-run"), const_cast<char*>("-a"), const_cast<char*>("-s"),
                          const_cast<char*>("-screen 0 640x480x24")};
  for (int i = 0; i < argc; ++i) args.push_back(argv[i]);
  args.push_back(nullptr);
  execvp("xvfb-run", args.data());
  perror("xvfb-run");
  exit(1);
}

inline void MakeWorld() {
  InitializeWidgetSet();
  world = new TFuzzWorld;
  world->form = std::make_unique<TForm>();
  world->form->SetBounds(0, 0, 64, 64);
  world->form->SetVisible(false);
  world->form->RealizeHandle();
  GtkAllocation allocation{0, 0, 64, 64};
  gtk_widget_size_allocate(world->form->Handle(), &allocation);
  world->context = TglcContext::GetPlatformClass().Create(
      world->form.get(), TglcContext::MakePF(true, false, 1, 32, 24, 0, 0, 0, 0), nullptr);
  world->context->BuildContext();
  SetGuiDispatcher(&world->dispatcher);
  SetBackgroundRendererShareContext(world->context.get());
  RegisterItemClasses();
  RegisterItemClass(ItemClassOf<TFuzzConsumerItem>());
}

// Runs the GUI side until no item is updating any more. An item that never settles is a hang,
// which the trap turns into a finding (libFuzzer's own timeout would only name the input). A
// project of the seeds settles in about a second; the bound is far above that, because the
// targets share the machine's cores and Mesa renders on them too.
inline void SettleItems() {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(50);
  auto busy = [] {
    for (int32_t i = 0; i < ItemList().GetCount(); ++i)
      if (auto* item = dynamic_cast<TItem2D*>(ItemList().GetItem(i)); item && item->UpdateCount() > 0) return true;
    return false;
  };
  while (busy()) {
    if (std::chrono::steady_clock::now() > deadline) __builtin_trap();
    world->dispatcher.WaitForJob(5);
    world->dispatcher.Pump();
  }
  world->dispatcher.Pump();
}

inline void ClearItems() {
  ItemList().Clear();
  world->dispatcher.Pump();
}

// Loads the project, lets its items compute and deletes them again. Loading may refuse the file
// with one of the program's exceptions; it must neither crash nor leave an item updating.
inline void LoadAndSettle(TStream& project) {
  Refusable([&] { ItemList().LoadFromStream(project); });
  SettleItems();
  ClearItems();
}

// A small picture of varied bytes in the raw format, as a texture item stores its data.
inline void WriteRawPicture(TStream& out, int32_t width, int32_t height, TglBitmapFormat format) {
  TglBitmapData picture;
  TglBitmapDimension dimension;
  dimension.SetWidth(width);
  dimension.SetHeight(height);
  const int64_t size = TFormatDescriptor::Get(format).GetImageSize(dimension);
  TglBitmapBuffer buffer = AllocateBitmapBuffer(size);
  for (int64_t i = 0; i < size; ++i) buffer[i] = static_cast<uint8_t>(i * 29 + 7);
  picture.SetData(std::move(buffer), format, width, height);
  picture.SaveToStream(out, ftRAW);
}

// Saves the current items as a project file in dir and deletes them.
inline void SaveSeed(const std::filesystem::path& dir, const char* name) {
  SettleItems();
  std::filesystem::create_directories(dir);
  ItemList().SaveToFile((dir / name).string());
  ClearItems();
}

// The initialisation of a project target: the world, and with TSQ_PROJECT_SEEDS=<dir> only the
// target's seeds written into dir.
inline void StartWorld(int argc, char** argv, void (*writeSeeds)(const std::filesystem::path& dir)) {
  EnsureDisplay(argc, argv);
  MakeWorld();
  if (const char* seeds = getenv("TSQ_PROJECT_SEEDS")) {
    writeSeeds(seeds);
    exit(0);
  }
}

}  // namespace tsq::fuzz
