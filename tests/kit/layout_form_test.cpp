// A form built from its stored layout with every kind of control, driven entirely through the
// input driver as a test of a program's form would drive it.
#include <gdk/gdkkeysyms.h>
#include <gtk/gtk.h>

#include <memory>

#include "kit/button.h"
#include "kit/check_box.h"
#include "kit/combo_box.h"
#include "kit/edit.h"
#include "kit/float_spin_edit.h"
#include "kit/form.h"
#include "kit/form_layout.h"
#include "kit/image_list.h"
#include "kit/label.h"
#include "kit/list_box.h"
#include "kit/paint_box.h"
#include "kit/panel.h"
#include "kit/radio_group.h"
#include "kit/scroll_box.h"
#include "kit/speed_button.h"
#include "kit/track_bar.h"
#include "kit_test_support.h"
#include "tests/support/kit/input_driver.h"

namespace tsq::test {
namespace {

// A form whose handlers all write to one log as "name: value", so a single comparison shows which
// controls reacted, with what and in which order.
class TEveryControlForm : public TForm {
public:
  using TForm::TForm;
  std::vector<std::string> log_;

  // Builds the whole form in code. Start values are set before the change handlers, so that
  // setting them leaves no lines in the log.
  static void BuildLayout(TEveryControlForm& f) {
    f.SetName("EveryControlForm");
    f.SetCaption("Every Control");
    f.SetBounds(40, 40, 640, 420);
    // Made before the speed buttons, which take their glyph from its first picture.
    auto* images = f.Make<TImageList>("MenuImageList");
    images->AddStock(GTK_STOCK_OPEN);
    auto* top = f.Place<TPanel>("Panel1", &f, 0, 0, 0, 56);
    // Alignment supplies the width, so the zero given above does not matter; only the height of 56
    // is kept.
    top->SetAlign(TAlign::alTop);
    top->SetBevelOuter(TPanelBevel::bvNone);
    f.Place<TLabel>("BlendingLab", top, 4, 2, 100, 16)->SetCaption("Blending:");
    auto* blending = f.Place<TComboBox>("BlendingCB", top, 4, 20, 150, 28);
    // The count is read before the line is added, so each line carries its own index: bmNone 0,
    // bmAdditiveBlend 3.
    for (const char* mode : {"bmNone", "bmAlphaBlend", "bmAdditiveAlphaBlend", "bmAdditiveBlend"})
      blending->Items().AddObject(mode, blending->Items().Count());
    blending->SetItemIndex(0);
    blending->SetOnChange([&f](TComponent* s) { f.Log(s, dynamic_cast<TComboBox*>(s)->Text()); });
    int x = 170;
    for (const char* name : {"MaskRedSB", "MaskGreenSB"}) {
      auto* mask = f.Place<TSpeedButton>(name, top, x, 20, 24, 24);
      // x serves as the group number too: 170 and 198 differ, so the two buttons do not release
      // each other. Together with SetAllowAllUp, each can be switched off by itself.
      mask->SetGroupIndex(x);
      mask->SetAllowAllUp(true);
      // Starts pressed, so the first click releases it and logs "up".
      mask->SetDown(true);
      mask->SetGlyph(images->Picture(0));
      mask->SetOnClick([&f](TComponent* s) { f.Log(s, dynamic_cast<TSpeedButton*>(s)->Down() ? "down" : "up"); });
      x += 28;
    }
    auto* lock = f.Place<TCheckBox>("LockViewCb", top, 240, 20, 200, 24);
    lock->SetCaption("Lock View on current Item");
    lock->SetOnChange([&f](TComponent* s) { f.Log(s, dynamic_cast<TCheckBox*>(s)->Checked() ? "ticked" : "unticked"); });

    auto* bottom = f.Place<TPanel>("ButtonPanel", &f, 0, 0, 0, 32);
    bottom->SetAlign(TAlign::alBottom);
    auto* ok = f.Place<TButton>("OkBt", bottom, 460, 2, 80, 28);
    ok->SetCaption("OK");
    // A click on this button ends ShowModal with mrOk, without a click handler.
    ok->SetModalResult(mrOk);
    ok->SetAnchors({TAnchorKind::akRight, TAnchorKind::akTop});

    auto* canvas = f.Place<TScrollBox>("ItemControlPanel", &f, 0, 0, 300, 0);
    canvas->SetAlign(TAlign::alLeft);
    // The two boxes lie side by side, at x 10 and 160, inside a panel 300 wide.
    for (int i = 0; i < 2; ++i) {
      auto* preview = f.Place<TPaintBox>(i == 0 ? "TexturePB" : "FilterPB", canvas, 10 + i * 150, 10, 100, 75);
      preview->SetCursor(TCursor::crHandPoint);
      // A drag starts from the mouse alone, so no handler has to begin it.
      preview->SetDragMode(TDragMode::dmAutomatic);
      preview->SetOnPaint([preview](TComponent*) {
        TCanvas& c = preview->Canvas();
        c.Brush().Color = clWhite;
        c.FillRect(Rect(0, 0, c.Width(), c.Height()));
      });
      // Only FilterPB accepts a drop, and not from itself; TexturePB refuses whatever is dragged
      // over it.
      preview->SetOnDragOver([preview](TComponent*, TDragObject* source, int, int, TDragState, bool& accept) {
        accept = source->Control() != preview && preview->Name() == "FilterPB";
      });
      // The handler keeps a reference to the form, which is sound because the form owns the
      // control that holds the handler.
      preview->SetOnDragDrop([&f, preview](TComponent*, TDragObject* source, int, int) {
        f.Log(preview, "dropped " + source->Control()->Name());
      });
    }

    auto* settings = f.Place<TPanel>("SettingsPanel", &f, 0, 0, 0, 0);
    // Takes what the panels at the top, bottom and left leave, hence the four zeros in its bounds.
    settings->SetAlign(TAlign::alClient);
    settings->SetBevelOuter(TPanelBevel::bvLowered);
    auto* direction = f.Place<TEdit>("DirectionEd", settings, 10, 10, 200, 26);
    direction->SetOnChange([&f](TComponent* s) { f.Log(s, dynamic_cast<TEdit*>(s)->Text()); });
    auto* spin = f.Place<TFloatSpinEdit>("ShininessSE", settings, 10, 44, 100, 26);
    spin->SetMaxValue(500);
    spin->SetDecimalPlaces(1);
    // One step from 0 gives 0.1, which std::to_string writes with six decimals as "0.100000" in
    // the log.
    spin->SetIncrement(0.1);
    spin->SetOnChange([&f](TComponent* s) { f.Log(s, std::to_string(dynamic_cast<TFloatSpinEdit*>(s)->Value())); });
    auto* bar = f.Place<TTrackBar>("ShininessTB", settings, 10, 78, 200, 30);
    // The range starts at 1, so setting it may move the position; at this point there is no
    // handler to log that.
    bar->SetRange(1, 5000);
    bar->SetTickStyle(TTickStyle::tsNone);
    bar->SetOnChange([&f](TComponent* s) { f.Log(s, std::to_string(dynamic_cast<TTrackBar*>(s)->Position())); });
    auto* objects = f.Place<TListBox>("ObjectsLB", settings, 10, 116, 200, 60);
    objects->Items().Add("Material");
    objects->Items().Add("Light 1");
    objects->SetOnSelectionChange([&f](TComponent* s) { f.Log(s, std::to_string(dynamic_cast<TListBox*>(s)->ItemIndex())); });
    auto* sources = f.Place<TRadioGroup>("SourceRBG", settings, 220, 10, 100, 100);
    sources->SetCaption("Sources:");
    sources->Items().Add("Source 1");
    sources->Items().Add("Source 2");
    sources->SetOnSelectionChanged([&f](TComponent* s) { f.Log(s, std::to_string(dynamic_cast<TRadioGroup*>(s)->ItemIndex())); });
  }

private:
  // Makes the form the owner of each component, so it is destroyed with the form and can be found
  // by name from it.
  template <typename T>
  T* Make(const std::string& name) {
    auto* component = new T(this);
    component->SetName(name);
    return component;
  }
  // The owner stays the form even when the parent is a panel. The bounds are set before the
  // parent, and count from that parent's corner.
  template <typename T>
  T* Place(const std::string& name, TControl* parent, int x, int y, int w, int h) {
    T* control = Make<T>(name);
    control->SetBounds(x, y, w, h);
    control->SetParent(parent);
    return control;
  }
  void Log(TComponent* sender, const std::string& what) { log_.push_back(sender->Name() + ": " + what); }
};
// A namespace-scope object, so the layout is registered while the program starts, before a test
// asks NewForm for this class.
const TFormLayoutRegistration<TEveryControlForm> kEveryControlLayout(&TEveryControlForm::BuildLayout);

class LayoutFormTest : public KitTest {};

TEST_F(LayoutFormTest, AFormFromItsStoredLayoutIsDrivenEntirelyThroughTheInputDriver) {
  // No owner is given, so the unique_ptr alone decides when the form goes.
  std::unique_ptr<TEveryControlForm> form(NewForm<TEveryControlForm>(nullptr));
  form->Show();
  // Clicks and drags need places that no longer move, so the wait also covers the client width of
  // 640.
  ASSERT_TRUE(ProcessUntil([&] { return gtk_widget_get_mapped(form->Handle()) && form->ClientWidth() == 640; }));
  TInputDriver::ProcessEvents();
  using D = TInputDriver;
  D::ChooseLine(D::Find<TComboBox>(*form, "BlendingCB"), "bmAdditiveBlend");
  D::Click(D::Find<TSpeedButton>(*form, "MaskGreenSB"));
  D::Click(D::Find<TCheckBox>(*form, "LockViewCb"));
  D::Type(D::Find<TEdit>(*form, "DirectionEd"), "1");
  // The arrow key acts on the focused field, so the focus is moved there before the key is sent.
  D::Focus(D::Find<TFloatSpinEdit>(*form, "ShininessSE"));
  D::PressKey(D::Find<TFloatSpinEdit>(*form, "ShininessSE"), GDK_Up);
  D::MoveTrackBar(D::Find<TTrackBar>(*form, "ShininessTB"), 1280);
  // The second line has to lie at y 25 for the log to show index 1.
  D::ClickAt(D::Find<TListBox>(*form, "ObjectsLB"), 10, 25);
  D::ChooseRadio(D::Find<TRadioGroup>(*form, "SourceRBG"), 1);
  D::DragAndDrop(D::Find<TPaintBox>(*form, "TexturePB"), D::Find<TPaintBox>(*form, "FilterPB"));
  // The drag back is refused by TexturePB, so it adds no line: the log ends with the one drop on
  // FilterPB.
  D::DragAndDrop(D::Find<TPaintBox>(*form, "FilterPB"), D::Find<TPaintBox>(*form, "TexturePB"));
  // The whole log is compared, so a handler called twice, or one called while the form was being
  // built, would fail the test too.
  EXPECT_EQ(form->log_, (std::vector<std::string>{
                            "BlendingCB: bmAdditiveBlend",
                            "MaskGreenSB: up",
                            "LockViewCb: ticked",
                            "DirectionEd: 1",
                            "ShininessSE: 0.100000",
                            "ShininessTB: 1280",
                            "ObjectsLB: 1",
                            "SourceRBG: 1",
                            "FilterPB: dropped TexturePB",
                        }));
  // In the layout the left edge is at 460 of 640, 180 from the right; the button is 80 wide, which
  // leaves 100 beside it.
  EXPECT_EQ(D::Find<TButton>(*form, "OkBt").Left(), 640 - 180) << "anchored to the right edge";
  // The cursor is read from the GDK window, which shows that crHandPoint reached GTK and not just
  // the control's property.
  GdkCursor* cursor = gdk_window_get_cursor(gtk_widget_get_window(D::Find<TPaintBox>(*form, "TexturePB").Handle()));
  ASSERT_NE(cursor, nullptr);
  EXPECT_EQ(gdk_cursor_get_cursor_type(cursor), GDK_HAND2);
  // ShowModal does not return until the form is closed, so the click is queued beforehand and runs
  // inside its loop. Returning FALSE removes the idle call after one run.
  g_idle_add([](gpointer data) -> gboolean {
    D::Click(D::Find<TButton>(*static_cast<TForm*>(data), "OkBt"));
    return FALSE;
  }, form.get());
  EXPECT_EQ(form->ShowModal(), mrOk);
  EXPECT_TRUE(callbackExceptions_.empty());
}

}  // namespace
}  // namespace tsq::test
