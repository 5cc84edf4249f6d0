/*
 * Drives the program's forms through simulated input and reads back what they show, so that
 * scenario tests share the same steps. Dialog answers are queued on the scripted dialog service
 * before the click or menu choice that opens the dialog, as the answer must already be waiting by
 * then. The steps work on the program's global forms and item list, which must exist first. Failed
 * checks are reported through gtest from inside the helpers.
 */
#include "scenario_steps.h"

#include <gdk/gdkkeysyms.h>
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <cstdlib>
#include <cstring>

#include "foundation/stream.h"
#include "gl/bitmap_data.h"
#include "items/item_3d.h"
#include "items/item_list.h"
#include "items/texture_item.h"
#include "kit/button.h"
#include "kit/color.h"
#include "kit/edit.h"
#include "kit/form.h"
#include "kit/label.h"
#include "kit/list_box.h"
#include "program_forms_fixture.h"
#include "tests/support/kit/input_driver.h"
#include "tests/support/kit/menu_driver.h"
#include "tests/support/kit/scripted_dialog_service.h"
#include "tests/support/temp_dir.h"
#include "tests/support/ui/modal_action.h"
#include "tests/support/ui/ui_form_fixtures.h"
#include "ui/item_control.h"
#include "ui/item_control_panel.h"
#include "ui/main_form.h"
#include "ui/select_item_form.h"

namespace tsq::test {

void WriteSolidPicture(const std::string& fileName, std::array<uint8_t, 3> rgb, int size) {
  const int pixels = size * size;
  TglBitmapBuffer buffer = AllocateBitmapBuffer(size_t(pixels) * 3);
  // Three bytes a pixel with no gap between pixels: at size 4, 16 pixels fill 48 bytes.
  for (int i = 0; i < pixels; ++i) std::memcpy(&buffer[size_t(i) * 3], rgb.data(), 3);
  TglBitmapData data;
  data.SetData(std::move(buffer), tfRGB8ub3, size, size);
  TMemoryStream stream;
  data.SaveToStream(stream, ftPNG);
  WriteWholeFile(fileName, stream.ToString());
}

TTextureItem* AddTextureFromMenu(TScriptedDialogService& dialogs, const std::string& fileName) {
  const int32_t before = ItemList().GetCount();
  dialogs.AnswerFile(fileName);
  TMenuDriver::Choose(*MainForm, "&Items/&Add Item/&Texture/&RGB");
  if (ItemList().GetCount() != before + 1) return nullptr;
  // The old count is the new item's index: with two items before, the new one is item 2.
  auto* item = dynamic_cast<TTextureItem*>(ItemList().GetItem(before));
  if (item == nullptr) return nullptr;
  // A wait that runs out records a failure, yet the item is still returned.
  EXPECT_TRUE(ProcessWithIdleUntil([&] { return item->Status() == isNormal && item->UpdateCount() == 0; }));
  return item;
}

void ClickLine(TListBox& box, int index) { TInputDriver::ClickLine(box, index); }

std::vector<std::string> Lines(TListBox& box) {
  std::vector<std::string> lines;
  const TStrings& items = box.Items();
  for (int i = 0; i < items.Count(); ++i) lines.push_back(items[i]);
  return lines;
}

bool LineShowsErrorRed(TListBox& box, int index) {
  RaiseForReading(*MainForm);
  // Pure red (255, 0, 0) passes and so does a lightened (255, 128, 128), 127 apart; white fails,
  // its channels being equal.
  return ListLineHasPixel(box, index, [](int r, int g, int b) { return r > 200 && r - g > 60 && r - b > 60; });
}

void Retype(TEdit& edit, const std::string& text) {
  TInputDriver::Focus(edit);
  // The length is read once, before the first key, and counts bytes.
  for (size_t i = edit.Text().size(); i > 0; --i) TInputDriver::PressKey(edit, GDK_BackSpace);
  TInputDriver::Type(edit, text);
}

void PickInItemPicker(TScriptedDialogService& dialogs, const std::string& caption) {
  // The caption is captured by value because the answer runs after this function has returned.
  dialogs.AnswerForm([caption](TForm& form) {
    ASSERT_EQ(&form, SelectItemForm) << form.Name() << " in place of the item picker";
    TListBox& lines = SelectItemForm->ItemsLB();
    int line = -1;
    // The ": " after the caption keeps "Item 1" from matching "Item 10: ..."; among several
    // matches the last wins.
    for (int i = 0; i < lines.Items().Count(); ++i)
      if (lines.Items()[i].rfind(caption + ": ", 0) == 0) line = i;
    ASSERT_GE(line, 0) << "no line for " << caption;
    ClickLine(lines, line);
    TInputDriver::Click(TInputDriver::Find<TButton>(*SelectItemForm, "OkBt"));
  });
}

std::string WindowCaption(TItemControl& window) {
  return TInputDriver::Find<TLabel>(window, "CaptionLab").Caption();
}

// True for an empty list; a 2D item whose status stays other than isNormal keeps it false.
bool EveryItemReady() {
  for (int32_t i = 0; i < ItemList().GetCount(); ++i) {
    TItem* item = ItemList().GetItem(i);
    if (auto* item2D = dynamic_cast<TItem2D*>(item)) {
      if (item2D->Status() != isNormal || item2D->UpdateCount() != 0) return false;
    } else if (auto* item3D = dynamic_cast<TItem3D*>(item)) {
      if (item3D->MeshLoading()) return false;
    }
  }
  return true;
}

}  // namespace tsq::test
