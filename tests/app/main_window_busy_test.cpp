// The main window while the render thread works: deleting and adding items return at once, a
// save of a large result waits without freezing the program and cannot be disturbed half-way, a
// close made meanwhile acts once the save has ended (also when it failed), and saves at the sizes
// users make succeed. Jobs are held inside their GL work by the
// render-job hook, so that nothing here depends on how fast the machine is.
#include <gdk/gdk.h>
#include <gtk/gtk.h>
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "foundation/stream.h"
#include "gl/bitmap_data.h"
#include "items/buffered_item.h"
#include "items/custom_shader_item.h"
#include "items/item_consumer.h"
#include "items/item_list.h"
#include "items/item_release.h"
#include "render/render_limits.h"
#include "items/texture_item.h"
#include "kit/application.h"
#include "kit/dialog_service.h"
#include "kit/input_block.h"
#include "program_forms_fixture.h"
#include "tests/items/item_read_back.h"
#include "tests/support/items/held_render_job.h"
#include "tests/support/kit/input_driver.h"
#include "tests/support/kit/menu_driver.h"
#include "tests/support/temp_dir.h"
#include "ui/item_control.h"
#include "ui/main_form.h"
#include "dialog_watch.h"
#include "window_close.h"

namespace tsq::test {
namespace {

using M = TMenuDriver;
const char* const kBusyAddRgb = "&Items/&Add Item/&Texture/&RGB";
const char* const kBusyAddRgba = "&Items/&Add Item/&Texture/RGB&A";
const char* const kAddHueSat = "&Items/&Add Item/&Filter/&Hue / Saturation";
constexpr int kPngFilter = 1;

bool BusyCursorOn(TControl& control) {
  GdkWindow* window = gtk_widget_get_window(control.Handle());
  GdkCursor* cursor = window ? gdk_window_get_cursor(window) : nullptr;
  return cursor != nullptr && gdk_cursor_get_cursor_type(cursor) == GDK_WATCH;
}

std::string PixelsOf(const TglBitmapData& data) {
  return std::string(reinterpret_cast<const char*>(data.Data()), static_cast<size_t>(data.DataSize()));
}

// The program's errors in GTK's own modal message box, as the program shows them; every other
// question answered by the script.
class TErrorsShownForReal : public IDialogService {
public:
  explicit TErrorsShownForReal(IDialogService& script) : script_(script) {}
  TModalResult MessageDlg(const std::string& caption, const std::string& text, TMsgDlgType kind,
                          TMsgDlgButtons buttons) override {
    if (caption != "Error") return script_.MessageDlg(caption, text, kind, buttons);
    shownError = text;
    return GtkDialogService().MessageDlg(caption, text, kind, buttons);
  }
  bool ExecuteFileDialog(TFileDialogRequest& request) override { return script_.ExecuteFileDialog(request); }
  bool InputQuery(const std::string& caption, const std::string& prompt, std::string& value) override {
    return script_.InputQuery(caption, prompt, value);
  }

  std::string shownError;

private:
  IDialogService& script_;
};

// While it lives, files of this process cannot grow past what the smallest project archive takes
// (its end blocks alone are 1024 bytes): a save fails as on a full disk, with "File too large".
class TFileSizeLimit {
public:
  TFileSizeLimit() {
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGXFSZ, &ignore, &previousSignal_);
    getrlimit(RLIMIT_FSIZE, &previous_);
    struct rlimit limit = previous_;
    limit.rlim_cur = 1024;
    setrlimit(RLIMIT_FSIZE, &limit);
  }
  ~TFileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &previous_);
    sigaction(SIGXFSZ, &previousSignal_, nullptr);
  }
  TFileSizeLimit(const TFileSizeLimit&) = delete;
  TFileSizeLimit& operator=(const TFileSizeLimit&) = delete;

private:
  struct rlimit previous_ {};
  struct sigaction previousSignal_ {};
};

class MainWindowBusyTest : public ProgramFormsTest {
protected:
  // A picture with something in every row and column, so that a mix-up of rows shows.
  std::string Picture(int size) {
    const std::string file = dir_.File("picture" + std::to_string(size) + ".bmp");
    if (std::filesystem::exists(file)) return file;
    TglBitmapBuffer pixels = AllocateBitmapBuffer(int64_t{size} * size * 3);
    for (int64_t y = 0; y < size; ++y)
      for (int64_t x = 0; x < size; ++x) {
        uint8_t* p = &pixels[(y * size + x) * 3];
        p[0] = static_cast<uint8_t>(x * 7 + y);
        p[1] = static_cast<uint8_t>(y * 3);
        p[2] = static_cast<uint8_t>((x ^ y) >> 2);
      }
    TglBitmapData picture;
    picture.SetData(std::move(pixels), tfRGB8ub3, size, size);
    TFileStream stream(file, fmCreate);
    picture.SaveToStream(stream, ftBMP);
    return file;
  }

  // A texture of the picture and a filter computed from it, both settled; the filter's window is
  // the active one.
  TBufferedItem* FilteredTexture(int size, const char* addTexture = kBusyAddRgb) {
    dialogs_.AnswerFile(Picture(size));
    M::Choose(*MainForm, addTexture);
    auto* texture = dynamic_cast<TTextureItem*>(LastItem());
    M::Choose(*MainForm, kAddHueSat);
    auto* filter = dynamic_cast<TBufferedItem*>(LastItem());
    if (!texture || !filter || filter == static_cast<TItem*>(texture)) return nullptr;
    filter->SetSource(0, texture);
    EXPECT_TRUE(ProcessWithIdleUntil(AllItemsSettled));
    return filter;
  }

  // "Update Texture" on the filter, its content job held inside its work; nullptr when the
  // filter is missing or its job never came.
  static std::unique_ptr<THeldRenderJob> RecomputeHeld(TBufferedItem* filter) {
    if (!filter) return nullptr;
    auto held = std::make_unique<THeldRenderJob>("Render", filter);
    M::Choose(*MainForm, "&Items/&Update Texture");
    if (!ProcessUntil([&] { return held->Holding(); })) return nullptr;
    return held;
  }

  static TItem* LastItem() {
    const int32_t count = ItemList().GetCount();
    return count > 0 ? ItemList().GetItem(count - 1) : nullptr;
  }

  TempDir dir_;
};

TEST_F(MainWindowBusyTest, DeletingAnItemWhileItsJobWorksReturnsAtOnceAndFreesItAfterTheJob) {
  auto held = RecomputeHeld(FilteredTexture(64));
  ASSERT_NE(held, nullptr);

  M::Choose(*MainForm, "&Items/&Delete Item");
  EXPECT_TRUE(held->Holding()) << "the deletion waited for the job";
  EXPECT_FALSE(held->GaveUp());
  EXPECT_EQ(ItemList().GetCount(), 1);
  EXPECT_EQ(NodeWindows().size(), 1u) << "the deleted item's window is gone";
  EXPECT_EQ(PendingItemReleaseCount(), 1u) << "freed while its job still runs";

  held->Release();
  EXPECT_TRUE(ProcessUntil([] { return PendingItemReleaseCount() == 0; }));
  EXPECT_TRUE(errors_.empty());
}

TEST_F(MainWindowBusyTest, AddingACustomShaderItemWhileAJobWorksReturnsAtOnce) {
  auto held = RecomputeHeld(FilteredTexture(64));
  ASSERT_NE(held, nullptr);

  M::Choose(*MainForm, "&Items/&Add Item/Custom");
  ASSERT_NE(dynamic_cast<TCustomShaderItem*>(LastItem()), nullptr);
  // The item bounds its size by the render context's largest texture: known without a job.
  EXPECT_GT(RenderMaxTextureSize(), 0);
  EXPECT_TRUE(held->Holding()) << "adding the item waited for the job";
  EXPECT_FALSE(held->GaveUp());
  held->Release();
  EXPECT_TRUE(ProcessWithIdleUntil(AllItemsSettled));
  EXPECT_TRUE(errors_.empty());
}

// While the save waits for the read-back, the user presses "Delete All Items" and clicks the
// item's close button: neither reaches the program during the save, the busy cursor shows, and
// the save ends with the item's picture. The key is held and handed on once the save has ended,
// so that it then deletes the items; the click went nowhere.
TEST_F(MainWindowBusyTest, AClickWhileASaveWaitsDoesNotReachIt) {
  TBufferedItem* filter = FilteredTexture(64);
  ASSERT_NE(filter, nullptr);
  // Read before the save: after it the held key deletes the item.
  const std::string pixels = PixelsOf(*ReadBackResult(*filter));
  ASSERT_FALSE(pixels.empty());
  TItemControl* window = MainForm->ActiveItemControl();
  ASSERT_NE(window, nullptr);
  THeldRenderJob held("ReadBack", filter);
  bool busyShown = false, inputReached = true;
  held.SetOnHold([&] {
    busyShown = ProcessUntil([] { return BusyCursorOn(*MainForm); });
    M::PressShortCut(*MainForm, "Ctrl+Delete");
    TInputDriver::Click(TInputDriver::Find<TControl>(*window, "CloseSpdBt"));
    TInputDriver::ProcessEvents();
    inputReached = ItemList().GetCount() != 2 || window->Closing();
    held.Release();
  });
  const std::string file = dir_.File("saved.png");
  dialogs_.AnswerFile(file, kPngFilter);
  M::Choose(*MainForm, "&Items/&Save Texture");

  EXPECT_FALSE(held.GaveUp());
  EXPECT_TRUE(busyShown);
  EXPECT_FALSE(inputReached);
  EXPECT_FALSE(BusyCursorOn(*MainForm)) << "the busy cursor stayed";
  TglBitmapData saved;
  saved.LoadFromFile(file);
  EXPECT_EQ(PixelsOf(saved), pixels);
  EXPECT_TRUE(ProcessUntil([] { return ItemList().GetCount() == 0; })) << "the held key was dropped";
  EXPECT_TRUE(errors_.empty());
}

// A 4096² result saved as PNG from the menu and in a project reads back equal, in RGB8 and RGBA8.
TEST_F(MainWindowBusyTest, ALargeResultSavesAsPngFromTheMenuAndInAProject) {
  for (const char* addTexture : {kBusyAddRgb, kBusyAddRgba}) {
    SCOPED_TRACE(addTexture);
    ResetProject();
    TBufferedItem* filter = FilteredTexture(4096, addTexture);
    ASSERT_NE(filter, nullptr);
    ASSERT_EQ(filter->GetWidth(), 4096);
    const std::string pixels = PixelsOf(*ReadBackResult(*filter));

    const std::string picture = dir_.File("result.png");
    dialogs_.AnswerFile(picture, kPngFilter);
    M::Choose(*MainForm, "&Items/&Save Texture");
    TglBitmapData saved;
    saved.LoadFromFile(picture);
    ASSERT_TRUE(saved.ConvertTo(filter->GetFormat()));
    EXPECT_TRUE(PixelsOf(saved) == pixels) << "the PNG file differs";

    const std::string project = dir_.File("large.tsqp");
    std::filesystem::remove(project);
    dialogs_.AnswerFile(project);
    M::Choose(*MainForm, "&File/S&ave Project As ...");
    ASSERT_FALSE(MainForm->Modified());
    dialogs_.AnswerFile(project);
    M::Choose(*MainForm, "&File/&Open Project ...");
    ASSERT_TRUE(ProcessWithIdleUntil(AllItemsSettled));
    ASSERT_EQ(ItemList().GetCount(), 2);
    auto* reopened = dynamic_cast<TBufferedItem*>(ItemList().GetItem(0));
    if (!reopened) reopened = dynamic_cast<TBufferedItem*>(ItemList().GetItem(1));
    ASSERT_NE(reopened, nullptr);
    EXPECT_TRUE(PixelsOf(*ReadBackResult(*reopened)) == pixels) << "the project's result differs";
    EXPECT_TRUE(errors_.empty()) << (errors_.empty() ? "" : errors_.front());
  }
}

// The user closes the main window twice while a project saves: nothing closes or asks during the
// save, and once it has ended the close is taken, once.
TEST_F(MainWindowBusyTest, ClosingTheWindowDuringASaveIsTakenOnceTheSaveHasEnded) {
  ASSERT_NE(FilteredTexture(64), nullptr);
  const std::string project = dir_.File("closing.tsqp");
  int closesAsked = 0;
  bool savedBeforeTheClose = false;
  const TCloseQueryEvent previous = MainForm->OnCloseQuery();
  // The close is refused here, so that the program goes on for the tests after this one.
  MainForm->SetOnCloseQuery([&](TComponent*, bool& canClose) {
    ++closesAsked;
    savedBeforeTheClose = MainForm->FileName() == project && !MainForm->Modified();
    canClose = false;
  });
  std::string window = VisibleWindowsOf(getpid(), "Tessolit");
  ASSERT_EQ(std::count(window.begin(), window.end(), '\n'), 1) << window;
  window.pop_back();
  THeldRenderJob held("ReadBack");
  bool heldAll = false;
  int askedDuringTheSave = -1;
  held.SetOnHold([&] {
    const int seen = TInputBlock::CloseRequestsSeen();
    AskWindowManagerToClose(window);
    const bool first = ProcessUntil([&] { return TInputBlock::CloseRequestsSeen() == seen + 1; });
    AskWindowManagerToClose(window);
    heldAll = first && ProcessUntil([&] { return TInputBlock::CloseRequestsSeen() == seen + 2; });
    askedDuringTheSave = closesAsked;
    held.Release();
  });
  dialogs_.AnswerFile(project);
  M::Choose(*MainForm, "&File/S&ave Project As ...");
  EXPECT_FALSE(held.GaveUp());
  EXPECT_TRUE(heldAll) << "the window manager's close requests did not come";
  EXPECT_EQ(askedDuringTheSave, 0) << "the close reached the window during the save";
  EXPECT_TRUE(ProcessUntil([&] { return closesAsked > 0; })) << "the close was dropped";
  TInputDriver::ProcessEvents();
  EXPECT_EQ(closesAsked, 1) << "two requests, one close";
  EXPECT_TRUE(savedBeforeTheClose);
  EXPECT_TRUE(MainForm->Visible());
  EXPECT_TRUE(errors_.empty()) << (errors_.empty() ? "" : errors_.front());
  MainForm->SetOnCloseQuery(previous);
}

// The user closes the main window while a project saves, and the save fails: the error box
// comes first, and once it is answered the close acts, asking about the project that is still
// unsaved.
TEST_F(MainWindowBusyTest, AClosingDuringASaveThatFailsAsksOnceTheErrorIsAnswered) {
  ASSERT_NE(FilteredTexture(64), nullptr);
  std::string window = VisibleWindowsOf(getpid(), "Tessolit");
  ASSERT_EQ(std::count(window.begin(), window.end(), '\n'), 1) << window;
  window.pop_back();
  const std::string project = dir_.File("failing.tsqp");
  THeldRenderJob held("ReadBack");
  std::optional<TFileSizeLimit> limit;
  bool heldClose = false;
  held.SetOnHold([&] {
    const int seen = TInputBlock::CloseRequestsSeen();
    AskWindowManagerToClose(window);
    heldClose = ProcessUntil([&] { return TInputBlock::CloseRequestsSeen() == seen + 1; });
    limit.emplace();
    held.Release();
  });
  TErrorsShownForReal shown(dialogs_);
  TDialogServiceOverride errorsShown(shown);
  // Through the toolkit's handler, which shows the error modally.
  Application().SetOnException(nullptr);
  dialogs_.AnswerFile(project);
  dialogs_.AnswerMessage(mrCancel);  // "Save Changes?": the program stays for the tests after this one
  const TDialogOutcome error =
      ActInDialog("Error", {"Return"}, [] { TMenuDriver::Choose(*MainForm, "&File/S&ave Project As ..."); });
  limit.reset();
  Application().SetOnException([this](TComponent*, const std::exception& e) { errors_.push_back(e.what()); });
  EXPECT_TRUE(heldClose) << "the window manager's close request did not come";
  EXPECT_TRUE(error.focused) << "no error box";
  EXPECT_NE(shown.shownError.find("File too large"), std::string::npos) << shown.shownError;
  EXPECT_FALSE(std::filesystem::exists(project));
  EXPECT_TRUE(MainForm->Modified());

  TInputDriver::ProcessEvents();
  ASSERT_FALSE(dialogs_.Questions().empty());
  EXPECT_EQ(dialogs_.Questions().back().Caption, "Save Changes?") << "the close was lost with the error";
  EXPECT_TRUE(MainForm->Visible());
  EXPECT_TRUE(errors_.empty()) << (errors_.empty() ? "" : errors_.front());
}

}  // namespace
}  // namespace tsq::test
