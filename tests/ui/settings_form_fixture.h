#pragma once
// The fixture of the filter and generator forms: the form under test built from its stored
// layout and docked into a host window as the main window shows it, the item picker the forms
// ask for sources (answered while it is shown, by clicks), the program's shader files, and
// texture items of known pixels, in the item list (where the picker finds them) or on their own.
#include <gtk/gtk.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "items/item_class.h"
#include "items/item_list.h"
#include "items/texture_item.h"
#include "kit/button.h"
#include "kit/form_layout.h"
#include "kit/list_box.h"
#include "kit/panel.h"
#include "tests/items/shader_test_support.h"
#include "tests/support/kit/input_driver.h"
#include "tests/support/ui/ui_form_fixtures.h"
#include "ui/ext_float_track_bar.h"
#include "ui/select_item_form.h"

namespace tsq::test {

using D = TInputDriver;
using TJobs = std::vector<std::string>;

template <class TFormClass>
class SettingsFormTest : public UiItemFormTest {
protected:
  void SetUp() override {
    UiItemFormTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    MountBuiltDataArchive();
    SetRequireFormLayouts(true);
    form_.reset(NewForm<TFormClass>(nullptr));
    picker_.reset(NewForm<TSelectItemForm>(nullptr));
    SetRequireFormLayouts(false);
    SelectItemForm = picker_.get();
    host_ = DockInSettingsPanel(*form_, 100, 40, 360, 900);
  }
  void TearDown() override {
    if (form_) {
      form_->SetItem(nullptr);
      ItemList().Clear();
    }
    SelectItemForm = nullptr;
    form_.reset();
    picker_.reset();
    host_.reset();
    UiItemFormTest::TearDown();
  }

  template <class T>
  T& Find(const std::string& name) {
    return D::Find<T>(*form_, name);
  }

  // A texture of width x 1 pixels in format, loaded and idle; in the item list when listed.
  TTextureItem* ListTexture(TglBitmapFormat format, int32_t width = 3) {
    auto* texture = dynamic_cast<TTextureItem*>(ItemList().AddItem(ItemClassOf<TTextureItem>()));
    Load(*texture, format, width);
    return texture;
  }
  TItemPtr<TTextureItem> Texture(TglBitmapFormat format, int32_t width = 3) {
    auto texture = CreateItem<TTextureItem>();
    Load(*texture, format, width);
    return texture;
  }

  // Waits for the item's chain and forgets what it posted.
  void Settle(const TItem2D& item) {
    ASSERT_TRUE(WaitIdle(item));
    ForgetJobs();
  }

  // Binds the form and checks that binding changes nothing: no job, the item stays idle.
  void Bind(TItem2D& item) {
    Settle(item);
    form_->SetItem(&item);
    D::ProcessEvents();
    dispatcher_.Pump();
    EXPECT_EQ(form_->Item(), &item);
    EXPECT_TRUE(JobsOf(&item).empty()) << "binding posts no job";
    EXPECT_EQ(item.Status(), isNormal);
    EXPECT_EQ(item.UpdateCount(), 0);
  }

  // Clicks a source button; while the picker is shown, clicks its line (-1: none) and OK (or
  // Abort). Returns the picker's lines as they were offered.
  std::vector<std::string> PickWith(TButton& button, int line, bool ok = true) {
    std::vector<std::string> offered;
    pick_ = [&, line, ok] {
      const TStrings& lines = picker_->ItemsLB().Items();
      for (int i = 0; i < lines.Count(); ++i) offered.push_back(lines[i]);
      if (line >= 0) {
        const TRect rect = picker_->ItemsLB().ItemRect(line);
        D::ClickAt(picker_->ItemsLB(), rect.Left + 10, (rect.Top + rect.Bottom) / 2);
      }
      D::Click(D::Find<TButton>(*picker_, ok ? "OkBt" : "AbortBt"));
    };
    // Answered once the picker is up: the click that opens it must have been handled first.
    picker_->SetOnShow([this](TComponent*) {
      g_idle_add(
          [](gpointer data) -> gboolean {
            static_cast<SettingsFormTest*>(data)->pick_();
            return FALSE;
          },
          this);
    });
    D::Click(button);
    picker_->SetOnShow(nullptr);
    pick_ = nullptr;
    return offered;
  }

  std::unique_ptr<TFormClass> form_;
  std::unique_ptr<TSelectItemForm> picker_;
  std::unique_ptr<TForm> host_;
  TempDir dir_;

  // Loads a picture of width x 1 pixels in format into the texture and waits for it.
  void Load(TTextureItem& texture, TglBitmapFormat format, int32_t width = 3) {
    std::vector<TRgba> pixels;
    for (int32_t i = 0; i < width; ++i)
      pixels.push_back({static_cast<uint8_t>(40 * i), 100, 200, static_cast<uint8_t>(255 - 30 * i)});
    const std::string file = dir_.File("texture" + std::to_string(files_++) + ".raw");
    {
      TFileStream stream(file, fmCreate);
      PictureOf(pixels)->SaveToStream(stream, ftRAW);
    }
    texture.LoadFromFile(file, format);
    EXPECT_TRUE(WaitIdle(texture));
    ForgetJobs();
  }

private:
  std::function<void()> pick_;
  int files_ = 0;
};

}  // namespace tsq::test
