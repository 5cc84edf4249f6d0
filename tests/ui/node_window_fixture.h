#pragma once
// The fixture of the node window tests: real node windows on a canvas inside a shown window of
// the test display, items of the real item list computed by the real render thread, and the
// main window's part played by small stand-ins (closing a window deletes its item, the picture
// dialogs go through the scripted dialog service).
#include <gtest/gtest.h>

#include <gtk/gtk.h>

#include <memory>
#include <string>
#include <vector>

#include "render/background_renderer.h"
#include "items/item_release.h"
#include "items/item_class.h"
#include "items/item_list.h"
#include "kit/application.h"
#include "kit/dialog_service.h"
#include "kit/file_dialog.h"
#include "kit/form_layout.h"
#include "tests/gl/gl_test_fixture.h"
#include "tests/items/test_item.h"
#include "tests/support/items/item_idle.h"
#include "tests/support/kit/input_driver.h"
#include "tests/support/kit/scripted_dialog_service.h"
#include "ui/item_control.h"
#include "ui/item_control_host.h"
#include "ui/item_control_panel.h"
#include "ui/select_source_form.h"

namespace tsq::test {

// Buffered test items with source slots.
template <int32_t Slots>
class TSlotItem : public TTestItem {
public:
  static constexpr const char* kClassName = Slots == 1 ? "TOneSlotItem" : "TTwoSlotItem";
  const char* ClassName() const override { return kClassName; }
  TSlotItem() : TTestItem(Slots) {}
  std::string GetSourceName(int32_t index) const override {
    CheckSourceIndex(index);
    return "Source " + std::to_string(index + 1);
  }
};
using TOneSlotItem = TSlotItem<1>;
using TTwoSlotItem = TSlotItem<2>;

// A consumer that is no 2D item, as the 3D preview item is.
class TViewItem : public TItem, public IItemConsumer {
public:
  static constexpr const char* kClassName = "TViewItem";
  const char* ClassName() const override { return kClassName; }
  bool DependsOn(const TItem*) const override { return false; }
  int32_t GetSourceCount() const override { return 1; }
  std::string GetSourceName(int32_t) const override { return "Texture"; }
  TItem2D* GetSource(int32_t) override { return source_; }
  void SetSource(int32_t index, TItem2D* item) override {
    source_ = item;
    handlers_.CallForwards(this, index);
  }
  void AddSourceChangedHandler(TSourceChangedEvent handler) override { handlers_.Add(std::move(handler)); }
  void RemoveSourceChangedHandler(const TSourceChangedEvent& handler) override { handlers_.Remove(handler); }

private:
  TItem2D* source_ = nullptr;
  TMethodEventList<TItem*, int32_t> handlers_;
};

// The main window's picture dialogs, asked through the dialog service.
class TTestHost : public IItemControlHost {
public:
  bool ExecutePictureOpenDialog(std::string& fileName) override {
    TOpenDialog dialog;
    dialog.SetTitle("Open Picture");
    if (!dialog.Execute()) return false;
    fileName = dialog.FileName();
    return true;
  }
  bool ExecuteSaveTextureDialog(std::string& fileName, TglBitmapFileType& fileType) override {
    TSaveDialog dialog;
    dialog.SetTitle("Save Texture");
    if (!dialog.Execute()) return false;
    fileName = dialog.FileName();
    fileType = ftPNG;
    return true;
  }
};

class NodeWindowTest : public TglTestFixture {
protected:
  void SetUp() override {
    TglTestFixture::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    Application().SetOnException([this](TComponent*, const std::exception& e) { errors_.push_back(e.what()); });
    SetRequireFormLayouts(true);
    SetBackgroundRendererShareContext(&Context());
    previousHost_ = SetItemControlHost(&host_);
    dialogs_ = std::make_unique<TDialogServiceOverride>(script_);
    SelectSourceForm = NewForm<TSelectSourceForm>(nullptr);
    main_ = std::make_unique<TForm>();
    main_->SetBounds(30, 30, 640, 480);
    canvas_ = new TItemControlPanel(main_.get());
    canvas_->SetName("ItemControlPanel");
    canvas_->SetAlign(TAlign::alClient);
    canvas_->SetParent(main_.get());
    main_->Show();
    ASSERT_TRUE(ProcessMessagesUntil([&] { return gtk_widget_get_mapped(canvas_->Handle()); }));
  }

  void TearDown() override {
    if (main_) {
      ItemList().Clear();
      ProcessEvents();
      main_.reset();
      delete SelectSourceForm;
      SelectSourceForm = nullptr;
      dialogs_.reset();
      SetItemControlHost(previousHost_);
      ShutdownItemRendering();
      SetBackgroundRendererShareContext(nullptr);
      SetRequireFormLayouts(false);
      Application().SetOnException(nullptr);
    }
    TglTestFixture::TearDown();
  }

  template <class T>
  T* AddItem(int x, int y) {
    auto* item = static_cast<T*>(ItemList().AddItem(ItemClassOf<T>()));
    item->SetPosition(TItemPosition{x, y});
    return item;
  }

  // The node window as the main window makes it: closing it deletes its item.
  TItemControl* WindowOf(TItem* item, TItemControlClass create = &TItemControl::Create) {
    TItemControl* window = create(canvas_, item);
    window->SetOnClose([](TComponent* sender, TCloseAction& action) {
      auto* closing = static_cast<TItemControl*>(sender);
      TItem* shown = closing->Item();
      closing->SetItem(nullptr);
      ItemList().Remove(shown);
      action = TCloseAction::caFree;
    });
    // Shown, and laid out: its controls have their places on the screen.
    EXPECT_TRUE(ProcessMessagesUntil([&] {
      GtkWidget* box = static_cast<TControl&>(TInputDriver::FindComponent(*window, "PreviewPB")).Handle();
      return gtk_widget_get_mapped(window->Handle()) && gtk_widget_get_mapped(box) && box->allocation.width > 1;
    }));
    ProcessEvents();
    return window;
  }

  static void ProcessEvents() { TInputDriver::ProcessEvents(); }

  bool WaitIdle(const TItem2D& item) { return ProcessUntilIdle(item); }

  // The node windows on the canvas now.
  int WindowCount() const {
    int count = 0;
    for (int i = 0; i < canvas_->ControlCount(); ++i) count += dynamic_cast<TItemControl*>(canvas_->Controls(i)) ? 1 : 0;
    return count;
  }

  std::unique_ptr<TForm> main_;
  TItemControlPanel* canvas_ = nullptr;
  TScriptedDialogService script_;
  std::unique_ptr<TDialogServiceOverride> dialogs_;
  TTestHost host_;
  IItemControlHost* previousHost_ = nullptr;
  std::vector<std::string> errors_;
};

// The colour of a pixel of a control's window as 0x00BBGGRR.
TColor PixelOf(TControl& control, int x, int y);
// Whether condition, which reads pixels, holds once the window was raised and repainted (tests
// run side by side on one display and X keeps no copy of what another window covers). The
// repaint is over when it is looked at, so one look tells.
bool PixelsShow(TForm& form, const std::function<bool()>& condition);

}  // namespace tsq::test
