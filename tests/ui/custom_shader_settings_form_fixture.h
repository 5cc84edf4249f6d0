#pragma once
// The fixture of the custom shader settings form tests: the form docked into a shown window,
// bound to real custom shader items of the real item list on the real render thread, the item
// picker and the text viewer created as the program creates them, and the dialogs answered by
// the scripted dialog service.
#include <gdk/gdkkeysyms.h>
#include <gtk/gtk.h>

#include <functional>
#include <memory>
#include <string>

#include "items/custom_shader_item.h"
#include "items/custom_shader_property.h"
#include "items/custom_shader_source.h"
#include "items/custom_shader_stage.h"
#include "items/custom_shader_uniform.h"
#include "items/item_class.h"
#include "items/item_list.h"
#include "items/texture_item.h"
#include "kit/button.h"
#include "kit/check_box.h"
#include "kit/combo_box.h"
#include "kit/dialog_service.h"
#include "kit/edit.h"
#include "kit/form_layout.h"
#include "kit/label.h"
#include "kit/list_box.h"
#include "kit/memo.h"
#include "kit/panel.h"
#include "kit/track_bar.h"
#include "tests/gl/bitmap_test_util.h"
#include "tests/support/kit/input_driver.h"
#include "tests/support/kit/scripted_dialog_service.h"
#include "tests/support/temp_dir.h"
#include "tests/support/ui/ui_form_fixtures.h"
#include "ui/custom_shader_settings_form.h"
#include "ui/error_form.h"
#include "ui/select_item_form.h"

namespace tsq::test {

class CustomShaderFormTest : public UiItemFormTest {
protected:
  using D = TInputDriver;

  void SetUp() override {
    UiItemFormTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    SetRequireFormLayouts(true);
    form_.reset(NewForm<TCustomShaderSettingsForm>(nullptr));
    SelectItemForm = NewForm<TSelectItemForm>(nullptr);
    ErrorForm = NewForm<TErrorForm>(nullptr);
    SetRequireFormLayouts(false);
    dialogs_ = std::make_unique<TDialogServiceOverride>(script_);
    host_ = DockInSettingsPanel(*form_, 0, 0, 660, 820);
  }

  void TearDown() override {
    if (form_) {
      form_->SetItem(nullptr);
      ItemList().Clear();
      Settle();
      form_.reset();
      host_.reset();
      delete SelectItemForm;
      SelectItemForm = nullptr;
      delete ErrorForm;
      ErrorForm = nullptr;
      dialogs_.reset();
    }
    UiItemFormTest::TearDown();
  }

  static std::string Example(const std::string& name) { return std::string(TSQ_SOURCE_DIR) + "/examples/" + name; }

  TCustomShaderItem* NewItem() {
    return static_cast<TCustomShaderItem*>(ItemList().AddItem(ItemClassOf<TCustomShaderItem>()));
  }
  TCustomShaderItem* BoundItem() {
    TCustomShaderItem* item = NewItem();
    form_->SetItem(item);
    D::ProcessEvents();
    return item;
  }

  // A texture item of the list holding random pixels.
  TTextureItem* Texture(int32_t width, int32_t height, uint32_t seed) {
    TMemoryStream stream;
    testing_bitmap::MakeImage(tfRGBA8ub4, width, height, seed)->SaveToStream(stream, ftPNG);
    const std::string file = dir_.File("picture" + std::to_string(seed) + ".png");
    WriteWholeFile(file, stream.ToString());
    auto* item = static_cast<TTextureItem*>(ItemList().AddItem(ItemClassOf<TTextureItem>()));
    item->LoadFromFile(file, tfRGBA8ub4);
    EXPECT_TRUE(WaitIdle(*item));
    return item;
  }

  // Render results and the change notifications they bring, then the window's events.
  void Settle(TItem2D* item = nullptr) {
    if (item != nullptr) {
      EXPECT_TRUE(WaitIdle(*item));
    }
    dispatcher_.Pump();
    D::ProcessEvents();
  }

  template <class T>
  T& Find(const std::string& name) {
    return D::Find<T>(*form_, name);
  }
  void Click(const std::string& button) { D::Click(Find<TControl>(button)); }
  void ClickLine(const std::string& list, int index) { D::ClickLine(Find<TListBox>(list), index); }
  std::vector<std::string> Lines(const std::string& list) {
    std::vector<std::string> lines;
    const TStrings& items = Find<TListBox>(list).Items();
    for (int i = 0; i < items.Count(); ++i) lines.push_back(items[i]);
    return lines;
  }
  // Replaces an edit's text as the user does: the old text deleted key by key, the new typed.
  void Retype(const std::string& name, const std::string& text) { Retype(Find<TEdit>(name), text); }
  static void Retype(TEdit& edit, const std::string& text) {
    D::Focus(edit);
    for (size_t i = edit.Text().size(); i > 0; --i) D::PressKey(edit, GDK_BackSpace);
    D::Type(edit, text);
  }
  bool Shown(const std::string& name) { return gtk_widget_get_visible(Find<TControl>(name).Handle()) != 0; }
  TColor FontColor(const std::string& name) { return Find<TControl>(name).Font().Color(); }

  // The value edits that the form built for the current uniform.
  std::vector<TEdit*> ValueEdits() {
    std::vector<TEdit*> edits;
    auto& panel = Find<TPanel>("UniformValuePanel");
    for (int i = 0; i < panel.ControlCount(); ++i)
      if (auto* edit = dynamic_cast<TEdit*>(panel.Controls(i))) edits.push_back(edit);
    return edits;
  }

  // Answers the item picker once it is shown: the line with the text, then OK.
  void AnswerPicker(const std::string& line) {
    script_.AnswerForm([line](TForm& form) {
      ASSERT_EQ(&form, SelectItemForm);
      TListBox& list = SelectItemForm->ItemsLB();
      const int index = list.Items().IndexOf(line);
      if (index >= 0) {
        const TRect rect = list.ItemRect(index);
        D::ClickAt(list, rect.Left + 10, (rect.Top + rect.Bottom) / 2);
      }
      D::Click(D::Find<TButton>(*SelectItemForm, "OkBt"));
    });
  }
  static std::string PickerLine(TItem* item) { return item->Caption() + ": " + item->GetDescription(); }

  // Adds a stage through the form, with its type, file (scripted dialog) and class.
  void AddStageThroughForm(const char* type, const std::string& file, const std::string& shaderClass) {
    Click("AddShaderBt");
    D::ChooseLine(Find<TComboBox>("ShaderTypeCB"), type);
    script_.AnswerFile(file);
    Click("ShaderFileBt");
    if (!shaderClass.empty()) D::ChooseLine(Find<TComboBox>("ShaderClassCB"), shaderClass);
  }

  // The text of the viewer as the next "Show ..." button shows it.
  std::string ViewerText(const std::string& button) {
    return ViewerTextShownBy(script_, [&] { Click(button); });
  }

  TempDir dir_;
  TScriptedDialogService script_;
  std::unique_ptr<TDialogServiceOverride> dialogs_;
  std::unique_ptr<TForm> host_;
  std::unique_ptr<TCustomShaderSettingsForm> form_;
};

}  // namespace tsq::test
