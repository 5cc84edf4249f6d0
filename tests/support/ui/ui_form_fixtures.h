#pragma once
// Shared pieces of the form tests: fixtures that open the widget set on the test display (the
// item fixture adds a GL context and the real render thread) and collect the exceptions that
// callbacks let through to the application's handler, and the pixel reading of shown forms.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "kit/application.h"
#include "kit/color.h"
#include "kit/form.h"
#include "kit/list_box.h"
#include "kit/widget_set.h"
#include "tests/items/item_test_fixture.h"
#include "tests/support/kit/scripted_dialog_service.h"

namespace tsq::test {

// Collects the messages that handlers raised while the test drove its forms.
class TCallbackExceptions {
public:
  void Attach() {
    Application().SetOnException(
        [this](TComponent*, const std::exception& e) { messages_.push_back(e.what()); });
  }
  void Detach() { Application().SetOnException(nullptr); }
  const std::vector<std::string>& Messages() const { return messages_; }

private:
  std::vector<std::string> messages_;
};

// Forms without items.
class UiFormTest : public ::testing::Test {
protected:
  void SetUp() override {
    TSQ_SKIP_WITHOUT_DISPLAY();
    exceptions_.Attach();
  }
  void TearDown() override { exceptions_.Detach(); }

  TCallbackExceptions exceptions_;
};

// Forms bound to real items, computed by the render thread.
class UiItemFormTest : public ItemTest {
protected:
  void SetUp() override {
    ItemTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    exceptions_.Attach();
  }
  void TearDown() override {
    exceptions_.Detach();
    ItemTest::TearDown();
  }

  TCallbackExceptions exceptions_;
};

// The colour of a pixel of a control's window, as 0x00BBGGRR.
TColor ControlPixel(TControl& control, int x, int y);

// Tests run side by side on one display and X keeps no copy of what another window covers: the
// form is raised and repainted before its pixels are read. The repaint is over when it returns:
// the main loop has run until after GTK's redraw step, and reading pixels asks the server, which
// has done the drawing sent before.
void RaiseForReading(TForm& form);

// The text of the error form's viewer that click shows; the scripted service answers and closes it.
std::string ViewerTextShownBy(TScriptedDialogService& dialogs, const std::function<void()>& click);

// Whether a pixel of the list's line is one that wanted takes (its red, green and blue, 0..255).
bool ListLineHasPixel(TListBox& list, int line, const std::function<bool(int r, int g, int b)>& wanted);

// Whether a pixel of the list's line comes within tolerance of the colour in every channel.
bool ListLineHasColour(TListBox& list, int line, TColor colour, int tolerance = 60);

// Docks form into the "SettingsPanel" of a new host window of the given bounds, as the main
// window shows a settings form, shows both and returns the host.
std::unique_ptr<TForm> DockInSettingsPanel(TForm& form, int left, int top, int width, int height);

}  // namespace tsq::test
