// The project loader on any bytes: the bytes are a project file, loaded into the item list with
// the real item classes, the real render thread and a GL context, then cleared again. Besides
// the texture item a two-slot consumer is registered, so that the link pass between sections
// runs too. Loading may refuse the file with one of the program's exceptions; it must neither
// crash nor leave an item updating for ever.
//
// The items need an X display for their GL context: without one the target runs itself again
// under xvfb-run. Message boxes are answered at once: a picture that fails to load is reported in
// a modal box, which would otherwise wait for a user for ever. With TSQ_PROJECT_SEEDS=<dir> it
// writes its seed projects there with the program's own writer and ends.
// fuzz-links: tsq_items
#include <gtk/gtk.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "fuzz_input.h"
#include "gl/bitmap_data.h"
#include "gl/context.h"
#include "items/background_renderer.h"
#include "items/buffered_item.h"
#include "items/item_class.h"
#include "items/item_classes.h"
#include "items/item_list.h"
#include "items/texture_item.h"
#include "kit/dialog_service.h"
#include "kit/form.h"
#include "kit/gui_dispatch.h"
#include "kit/widget_set.h"

namespace tsq {
namespace {

// A consumer with two slots that draws nothing: what a filter item is to the loader.
class TFuzzConsumerItem : public TBufferedItem {
public:
  static constexpr const char* kClassName = "TFuzzConsumerItem";
  const char* ClassName() const override { return kClassName; }
  int32_t GetSourceCount() const override { return 2; }
};

// A failed picture load tells the user in a modal message box; here nobody is there to close it.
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

TFuzzWorld* world = nullptr;

// Without a display the whole process starts again under a virtual one.
void EnsureDisplay(int argc, char** argv) {
  if (getenv("DISPLAY") && *getenv("DISPLAY")) return;
  if (getenv("TSQ_FUZZ_UNDER_XVFB")) {
    fprintf(stderr, "project_file_fuzz: no X display even under xvfb-run\n");
    exit(1);
  }
  setenv("TSQ_FUZZ_UNDER_XVFB", "1", 1);
  std::vector<char*> args{const_cast<char*>("xvfb-run"), const_cast<char*>("-a"), const_cast<char*>("-s"),
                          const_cast<char*>("-screen 0 640x480x24")};
  for (int i = 0; i < argc; ++i) args.push_back(argv[i]);
  args.push_back(nullptr);
  execvp("xvfb-run", args.data());
  perror("project_file_fuzz: xvfb-run");
  exit(1);
}

void MakeWorld() {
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
// which the trap turns into a finding (libFuzzer's own timeout would only name the input).
void SettleItems() {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(8);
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

void ClearItems() {
  ItemList().Clear();
  world->dispatcher.Pump();
}

// A small picture as the texture item's project data.
void LoadPicture(TTextureItem& item, int32_t width, int32_t height, TglBitmapFormat format) {
  TglBitmapData picture;
  TglBitmapDimension dimension;
  dimension.SetWidth(width);
  dimension.SetHeight(height);
  const int64_t size = TFormatDescriptor::Get(format).GetImageSize(dimension);
  TglBitmapBuffer buffer = AllocateBitmapBuffer(size);
  for (int64_t i = 0; i < size; ++i) buffer[i] = static_cast<uint8_t>(i * 29 + 7);
  picture.SetData(std::move(buffer), format, width, height);
  TMemoryStream raw;
  picture.SaveToStream(raw, ftRAW);
  raw.SetPosition(0);
  item.LoadFromStream(raw);
}

TTextureItem& AddTexture(int32_t width, int32_t height, TglBitmapFormat format) {
  auto* texture = static_cast<TTextureItem*>(ItemList().AddItem(ItemClassOf<TTextureItem>()));
  LoadPicture(*texture, width, height, format);
  return *texture;
}

TFuzzConsumerItem& AddConsumer() {
  return *static_cast<TFuzzConsumerItem*>(ItemList().AddItem(ItemClassOf<TFuzzConsumerItem>()));
}

void SaveSeed(const std::filesystem::path& dir, const char* name) {
  SettleItems();
  ItemList().SaveToFile((dir / name).string());
  ClearItems();
}

// Projects small enough to mutate: an empty one, one texture, and textures linked into
// consumers (a skipped slot, a chain, one source feeding two slots).
void WriteSeeds(const std::filesystem::path& dir) {
  std::filesystem::create_directories(dir);
  SaveSeed(dir, "empty.tsp");
  AddTexture(3, 2, tfRGBA8ub4);
  SaveSeed(dir, "texture.tsp");
  {
    TTextureItem& texture = AddTexture(2, 2, tfRGB8ub3);
    TFuzzConsumerItem& first = AddConsumer();
    first.SetSource(1, &texture);
    AddConsumer().SetSource(0, &first);
    SaveSeed(dir, "chain.tsp");
  }
  {
    TTextureItem& a = AddTexture(2, 1, tfLuminance8ub1);
    TTextureItem& b = AddTexture(1, 2, tfRGBA8ub4);
    TFuzzConsumerItem& consumer = AddConsumer();
    consumer.SetSource(0, &a);
    consumer.SetSource(1, &b);
    AddConsumer().SetSource(0, &a);
    SaveSeed(dir, "links.tsp");
  }
}

}  // namespace
}  // namespace tsq

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  using namespace tsq;
  EnsureDisplay(*argc, *argv);
  MakeWorld();
  if (const char* seeds = getenv("TSQ_PROJECT_SEEDS")) {
    WriteSeeds(seeds);
    exit(0);
  }
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace tsq;
  TMemoryStream stream;
  fuzz::FillStream(stream, data, size);
  fuzz::Refusable([&] { ItemList().LoadFromStream(stream); });
  SettleItems();
  ClearItems();
  return 0;
}
