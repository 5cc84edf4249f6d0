// The controls as the program's forms use them, driven through real GDK events.
#include <gdk/gdkkeysyms.h>
#include <gtk/gtk.h>

#include <memory>

#include "foundation/exceptions.h"

#include "kit/button.h"
#include "kit/combo_box.h"
#include "kit/edit.h"
#include "kit/float_spin_edit.h"
#include "kit/form.h"
#include "kit/image_list.h"
#include "kit/label.h"
#include "kit/list_box.h"
#include "kit/panel.h"
#include "kit/radio_group.h"
#include "kit/speed_button.h"
#include "kit/track_bar.h"
#include "kit_test_support.h"
#include "tests/support/kit/input_driver.h"

namespace tsq::test {
namespace {

// Holds an empty form for a test to fill with Add and then show. The controls belong to the form
// and go with it, so the tests keep plain pointers to them.
class ControlsTest : public KitTest {
protected:
  void SetUp() override {
    KitTest::SetUp();
    if (IsSkipped()) return;
    form_ = std::make_unique<TForm>();
    form_->SetName("ControlsForm");
    form_->SetBounds(30, 30, 420, 320);
  }

  // Makes a control that the form owns, whatever parent it is shown in; without a parent given,
  // that is the form too. The name is what TInputDriver::Find looks for later.
  template <typename T>
  T* Add(const std::string& name, int x, int y, int w, int h, TControl* parent = nullptr) {
    auto* control = new T(form_.get());
    control->SetName(name);
    control->SetBounds(x, y, w, h);
    control->SetParent(parent != nullptr ? parent : form_.get());
    return control;
  }

  // Waits until the form is mapped and has its full width of 420, then lets the remaining events
  // run. Clicks at coordinates would otherwise be sent to controls that are not laid out yet.
  void Show() {
    form_->Show();
    ASSERT_TRUE(ProcessUntil([&] { return gtk_widget_get_mapped(form_->Handle()) && form_->ClientWidth() == 420; }));
    TInputDriver::ProcessEvents();
  }

  std::unique_ptr<TForm> form_;
};

TEST_F(ControlsTest, AButtonsModalResultEndsTheModalFormAfterItsClickHandler) {
  auto* ok = Add<TButton>("OkBt", 10, 10, 80, 28);
  ok->SetCaption("OK");
  ok->SetModalResult(mrOk);
  auto* abort = Add<TButton>("AbortBt", 100, 10, 80, 28);
  abort->SetCaption("Abort");
  abort->SetModalResult(mrAbort);
  TModalResult seenInHandler = mrNone;
  // Keeps the form's result as it stands while the click handler runs. The final check finds mrOk
  // there, so the result is set before the handler is called.
  ok->SetOnClick([&](TComponent*) { seenInHandler = form_->ModalResult(); });
  for (auto [button, expected] : {std::pair{ok, mrOk}, std::pair{abort, mrAbort}}) {
    // The pointer travels as void* and is cast back to TControl*, so it must be turned into
    // exactly that type first.
    TControl* target = button;
    // ShowModal does not return until the form closes, so the click is queued beforehand and runs
    // inside the modal loop. FALSE removes the idle source after one run, and the lambda captures
    // nothing because GLib takes a plain function pointer.
    g_idle_add([](gpointer data) -> gboolean {
      TInputDriver::Click(*static_cast<TControl*>(data));
      return FALSE;
    }, target);
    EXPECT_EQ(form_->ShowModal(), expected);
  }
  EXPECT_EQ(seenInHandler, mrOk);
}

TEST_F(ControlsTest, SpeedButtonsOfAGroupAreDownOneAtATimeAndAllUpOnlyWhenAllowed) {
  // A button to click and the names of the buttons that should be down afterwards, in the form
  // that downs() returns.
  struct Step {
    const char* click;
    const char* downAfter;  // the buttons down, in order
  };
  auto* red = Add<TSpeedButton>("RedSB", 10, 10, 24, 24);
  auto* green = Add<TSpeedButton>("GreenSB", 40, 10, 24, 24);
  auto* solo = Add<TSpeedButton>("SoloSB", 70, 10, 24, 24);
  auto* push = Add<TSpeedButton>("PushSB", 100, 10, 24, 24);
  // Red and green share group 1 and exclude each other. Solo is alone in group 2 and may go up,
  // and push gets no group, so it does not stay down.
  red->SetGroupIndex(1);
  green->SetGroupIndex(1);
  solo->SetGroupIndex(2);
  solo->SetAllowAllUp(true);
  push->SetGlyphStock(GTK_STOCK_CLOSE);
  std::vector<std::string> clicks;
  for (TSpeedButton* b : {red, green, solo, push})
    b->SetOnClick([&clicks](TComponent* sender) { clicks.push_back(sender->Name()); });
  red->SetDown(true);
  solo->SetDown(true);
  Show();
  // Joins the names of the pressed buttons with spaces in a fixed order, so a whole state compares
  // as one string, such as "RedSB SoloSB".
  auto downs = [&] {
    std::string result;
    for (TSpeedButton* b : {red, green, solo, push})
      if (b->Down()) result += (result.empty() ? "" : " ") + b->Name();
    return result;
  };
  EXPECT_EQ(downs(), "RedSB SoloSB");
  EXPECT_TRUE(clicks.empty()) << "Down set from code clicks nothing";
  const Step steps[] = {
      {"GreenSB", "GreenSB SoloSB"},  // the group's other button goes up
      {"GreenSB", "GreenSB SoloSB"},  // the last one of a group stays down
      {"SoloSB", "GreenSB"},          // all up allowed
      {"SoloSB", "GreenSB SoloSB"},
      {"PushSB", "GreenSB SoloSB"},  // a push button springs back
  };
  // The steps build on each other: each starts from the state the one before it left.
  for (const Step& step : steps) {
    SCOPED_TRACE(step.click);
    TInputDriver::Click(TInputDriver::Find<TSpeedButton>(*form_, step.click));
    EXPECT_EQ(downs(), step.downAfter);
    EXPECT_EQ(clicks.back(), step.click);
  }
  // The second click on GreenSB counts as well: it changes no button, yet OnClick still runs.
  EXPECT_EQ(clicks.size(), 5u);
  EXPECT_TRUE(push->HasGlyph());
}

TEST_F(ControlsTest, AnEditsKeyFilterSwallowsOrReplacesCharactersAndReadOnlyKeepsTheText) {
  auto* edit = Add<TEdit>("ValueEd", 10, 10, 150, 26);
  auto* shown = Add<TEdit>("SourceEd", 10, 50, 150, 26);
  shown->SetReadOnly(true);
  shown->SetText("Item 1");
  int changes = 0;
  edit->SetOnChange([&](TComponent*) { ++changes; });
  // The handler gets the character by reference: a new value replaces it and 0 drops it. Of "1,5x"
  // the comma becomes a point and the x is dropped, which leaves "1.5" and three changes.
  edit->SetOnKeyPress([](TComponent*, char& key) {
    if (key == ',') key = '.';
    else if (!(key >= '0' && key <= '9') && key != '.' && key != '-') key = 0;
  });
  Show();
  TInputDriver::Type(*edit, "1,5x");
  EXPECT_EQ(edit->Text(), "1.5");
  EXPECT_EQ(changes, 3) << "one change per typed character, none for the swallowed one";
  std::vector<std::string> focus;
  // Attached after the first typing, so the log leaves out how the first edit got its focus and
  // starts with the move to the second.
  for (TEdit* e : {edit, shown}) {
    e->SetOnEnter([&focus](TComponent* s) { focus.push_back("enter " + s->Name()); });
    e->SetOnExit([&focus](TComponent* s) { focus.push_back("exit " + s->Name()); });
  }
  TInputDriver::Type(*shown, "abc");
  EXPECT_EQ(shown->Text(), "Item 1");
  // The edit that loses the focus reports before the one that gains it.
  EXPECT_EQ(focus, (std::vector<std::string>{"exit ValueEd", "enter SourceEd"}));
  for (TEdit* e : {edit, shown}) e->SetOnExit(nullptr);  // the log goes before the form

  edit->Font().SetColor(clRed);
  GtkStyle* style = gtk_widget_get_style(edit->Handle());
  // GDK colours have 16 bits a channel, so full red reads 0xFFFF and not 0xFF.
  EXPECT_EQ(style->text[GTK_STATE_NORMAL].red, 0xFFFF);
  EXPECT_EQ(style->text[GTK_STATE_NORMAL].green, 0);
}

TEST_F(ControlsTest, LabelsAndPanelsShowTheirCaptionInTheirFont) {
  auto* label = Add<TLabel>("CaptionLab", 10, 10, 200, 20);
  label->SetCaption("Shininess:");
  auto* panel = Add<TPanel>("InfoPanel", 10, 40, 200, 12);
  panel->SetCaption("1024 x 1024");
  panel->SetAlignment(TAlignment::taLeftJustify);
  panel->SetBevelOuter(TPanelBevel::bvNone);
  panel->Font().SetSize(7);
  Show();
  EXPECT_EQ(label->ShownText(), "Shininess:");
  EXPECT_EQ(panel->ShownCaption(), "1024 x 1024");
  label->SetCaption("Middle (0.500%):");
  EXPECT_EQ(label->ShownText(), "Middle (0.500%):");
  // The label's handle is a container, and the font sits on the widget inside it.
  PangoFontDescription* font = gtk_widget_get_style(gtk_bin_get_child(GTK_BIN(label->Handle())))->font_desc;
  ASSERT_NE(font, nullptr);
  GtkWidget* caption = nullptr;
  GList* children = gtk_container_get_children(GTK_CONTAINER(panel->Handle()));
  caption = GTK_WIDGET(children->data);
  // The list is a copy that the caller frees; the widgets in it still belong to the panel.
  g_list_free(children);
  // Pango counts font sizes in units of 1/1024 point, so 7 points are 7168.
  EXPECT_EQ(pango_font_description_get_size(gtk_widget_get_style(caption)->font_desc), 7 * PANGO_SCALE);
  EXPECT_EQ(panel->FrameWidth(), 0);
  // With no border and no outer bevel the frame was 0 wide; the border and both bevels together
  // make it 3.
  panel->SetBorderStyle(TBorderStyle::bsSingle);
  panel->SetBevelInner(TPanelBevel::bvRaised);
  panel->SetBevelOuter(TPanelBevel::bvRaised);
  EXPECT_EQ(panel->FrameWidth(), 3);
}

TEST_F(ControlsTest, ComboBoxLinesCarryObjectsAndATypedTextChoosesNoLine) {
  int nearest = 0x2600, linear = 0x2601;
  auto* list = Add<TComboBox>("TextureMinFilterCB", 10, 10, 200, 28);
  list->Items().BeginUpdate();
  list->Items().AddObject("mfNearest", nearest);
  list->Items().AddObject("mfLinear", linear);
  list->Items().EndUpdate();
  // Looks the line up by its object and not by its text, which gives index 1 here.
  list->SetItemIndex(list->Items().IndexOfObject(linear));
  auto* typed = Add<TComboBox>("BlurTypeCB", 10, 50, 200, 28);
  // This style lets the user type a text that is not in the list, which the second half of the
  // test depends on.
  typed->SetStyle(TComboBoxStyle::csDropDown);
  typed->Items().Add("btAverageCircle");
  typed->Items().Add("btGaussian");
  int changes = 0;
  typed->SetOnChange([&](TComponent*) { ++changes; });
  Show();
  EXPECT_EQ(list->Text(), "mfLinear");
  TInputDriver::ChooseLine(*list, 0);
  EXPECT_EQ(list->Items().Objects(list->ItemIndex()), nearest);
  // A line that is not in the list is an error of the driver, so a misspelt test fails instead of
  // choosing nothing.
  EXPECT_THROW(TInputDriver::ChooseLine(*list, "mfCubic"), EInputDriver);

  TInputDriver::ChooseLine(*typed, "btGaussian");
  EXPECT_EQ(typed->ItemIndex(), 1);
  // The x goes in behind the chosen text. The result matches no line, so the index falls back to
  // -1 while the text stays.
  TInputDriver::Type(TInputDriver::Find<TComboBox>(*form_, "BlurTypeCB"), "x");
  EXPECT_EQ(typed->ItemIndex(), -1) << "typed text is no line";
  EXPECT_EQ(typed->Text(), "btGaussianx");
  // Choosing and typing make one change apiece at the least; the exact number is left open.
  EXPECT_GE(changes, 2);
  // Emptying the list also drops the choice, so no index points at a line that is gone.
  list->Items().Clear();
  EXPECT_EQ(list->ItemIndex(), -1);
}

TEST_F(ControlsTest, TrackBarsKeepTheirRangeTicksAndPageSize) {
  // One bar's settings, where the driver should move it, and what it should then report. Automatic
  // ticks include both ends: 0 to 10 in steps of 1 gives 11, and -20 to 20 in steps of 5 gives 9.
  struct Case {
    int min, max, frequency, page;
    TTickStyle ticks;
    TTrackBarOrientation orientation;
    int moveTo, expectedPosition, expectedTicks;
  };
  const Case cases[] = {
      {0, 1000, 1000, 1, TTickStyle::tsNone, TTrackBarOrientation::trHorizontal, 250, 250, 0},
      {0, 10, 1, 2, TTickStyle::tsAuto, TTrackBarOrientation::trHorizontal, 11, 10, 11},  // clamped
      {-20, 20, 5, 5, TTickStyle::tsAuto, TTrackBarOrientation::trVertical, -30, -20, 9},
  };
  // Serves as the position and as part of the name, giving Bar10, Bar50 and Bar90. The second loop
  // has to count in the same way to find the bars again.
  int y = 10;
  for (const Case& c : cases) {
    auto* bar = Add<TTrackBar>("Bar" + std::to_string(y), 10, y, 300, 30);
    bar->SetOrientation(c.orientation);
    bar->SetRange(c.min, c.max);
    bar->SetFrequency(c.frequency);
    bar->SetTickStyle(c.ticks);
    bar->SetPageSize(c.page);
    y += 40;
  }
  Show();
  y = 10;
  for (const Case& c : cases) {
    SCOPED_TRACE(y);
    auto& bar = TInputDriver::Find<TTrackBar>(*form_, "Bar" + std::to_string(y));
    y += 40;
    // GTK has separate widget classes for the two directions, so the orientation shows in the type
    // of the handle.
    EXPECT_EQ(GTK_IS_VSCALE(bar.Handle()), c.orientation == TTrackBarOrientation::trVertical);
    // The page size has to reach GTK's own adjustment, which the range widget uses for its page
    // steps.
    EXPECT_EQ(gtk_adjustment_get_page_increment(gtk_range_get_adjustment(GTK_RANGE(bar.Handle()))), c.page);
    EXPECT_EQ(bar.TickCount(), c.expectedTicks);
    TInputDriver::MoveTrackBar(bar, c.moveTo);
    EXPECT_EQ(bar.Position(), c.expectedPosition);
  }
}

TEST_F(ControlsTest, FloatSpinEditShowsItsDecimalsWithAPointAndTakesTypedValues) {
  auto* spin = Add<TFloatSpinEdit>("SpinEdit", 10, 10, 80, 26);
  spin->SetMaxValue(10);
  spin->SetDecimalPlaces(3);
  spin->SetIncrement(0.001);
  spin->SetValue(0.25);
  int changes = 0;
  spin->SetOnChange([&](TComponent*) { ++changes; });
  Show();
  EXPECT_EQ(spin->Text(), "0.250");
  TInputDriver::Focus(*spin);
  // The shown text "0.250" has five characters, so five presses are enough to empty the edit.
  for (int i = 0; i < 5; ++i) TInputDriver::PressKey(*spin, GDK_BackSpace);
  TInputDriver::Type(*spin, "2.5");
  // The deleted and typed characters so far have not counted as changes; Return enters the value,
  // and that makes the one change.
  TInputDriver::PressKey(*spin, GDK_Return);
  EXPECT_DOUBLE_EQ(spin->Value(), 2.5);
  EXPECT_EQ(changes, 1) << "a typed value changes when it is entered";
  spin->SetValue(20);
  EXPECT_DOUBLE_EQ(spin->Value(), 10) << "clamped to the maximum";
}

TEST_F(ControlsTest, RadioGroupAndListBoxReportOnlyTheUsersChoice) {
  auto* group = Add<TRadioGroup>("SourceRBG", 10, 10, 200, 110);
  group->SetCaption("Sources:");
  for (const char* line : {"Source 1: [empty]", "Source 2: [empty]", "new Source: [empty]"}) group->Items().Add(line);
  group->SetItemIndex(0);
  auto* list = Add<TListBox>("ItemsLB", 220, 10, 180, 100);
  for (const char* line : {"- no Source -", "Item 1: 64x64", "Item 2: 32x32"}) list->Items().Add(line);
  // Both choices are made before the handlers are attached, and showing the form must not report
  // them either.
  list->SetItemIndex(2);
  std::vector<std::string> events;
  group->SetOnSelectionChanged([&](TComponent*) { events.push_back("group " + std::to_string(group->ItemIndex())); });
  list->SetOnSelectionChange([&](TComponent*) { events.push_back("list " + std::to_string(list->ItemIndex())); });
  list->SetOnClick([&](TComponent*) { events.push_back("click " + std::to_string(list->ItemIndex())); });
  Show();
  EXPECT_TRUE(events.empty());
  TInputDriver::ChooseRadio(*group, 2);
  // Five pixels below the line's top edge, to land inside the line and not on its border.
  TInputDriver::ClickAt(*list, 20, list->ItemRect(1).Top + 5);
  TInputDriver::PressKey(*list, GDK_Up);
  TInputDriver::ClickAt(*list, 20, list->ItemRect(0).Top + 5);  // the chosen line again: a click, no change
  // For the list, a click comes before the selection change, and the index is already the new one
  // in both. The Up key also counts as a click, which gives "click 0" and "list 0".
  EXPECT_EQ(events, (std::vector<std::string>{"group 2", "click 1", "list 1", "click 0", "list 0", "click 0"}));
  // A choice made from code adds no event, which the final count of 6 confirms. With nothing
  // chosen, deleting a line leaves the index at -1.
  group->SetItemIndex(-1);
  group->Items().Delete(2);
  EXPECT_EQ(group->ItemIndex(), -1);
  EXPECT_EQ(list->ItemAtPos(5, list->ItemRect(2).Top + 1), 2);
  EXPECT_EQ(list->ItemAtPos(5, list->ItemRect(3).Top + 1), -1);
  EXPECT_EQ(events.size(), 6u);
}

TEST_F(ControlsTest, AnImageListKeepsItsPicturesAtItsOwnSize) {
  TImageList images;
  images.SetSize(16, 16);
  GdkPixbuf* large = gdk_pixbuf_new(GDK_COLORSPACE_RGB, TRUE, 8, 32, 24);
  // A new pixbuf has undefined contents, so it is filled, here with opaque red in RGBA order.
  gdk_pixbuf_fill(large, 0xFF0000FF);
  EXPECT_EQ(images.Add(large), 0);
  // Gives up the test's own reference. The picture is read again below, so the list must not
  // depend on this one.
  g_object_unref(large);
  EXPECT_EQ(images.AddStock(GTK_STOCK_SAVE), 1);
  ASSERT_EQ(images.Count(), 2);
  for (int i = 0; i < images.Count(); ++i) {
    EXPECT_EQ(gdk_pixbuf_get_width(images.Picture(i)), 16);
    EXPECT_EQ(gdk_pixbuf_get_height(images.Picture(i)), 16);
  }
  // The first byte is the red part of the top left pixel. It is still full, so the 32 x 24 picture
  // was scaled into the square and reaches its corner.
  EXPECT_EQ(gdk_pixbuf_get_pixels(images.Picture(0))[0], 0xFF) << "scaled, not replaced";
  EXPECT_THROW(images.Picture(2), EOutOfRange);
  EXPECT_THROW(images.SetSize(24, 24), EInvalidOperation) << "the size is fixed once pictures are in";
}

}  // namespace
}  // namespace tsq::test
