#pragma once
// The fixture of every GL test: a GL context on a hidden GTK window, current on the test's thread,
// made the way the program makes its contexts. Without an X display the test skips itself with a
// message. The global environment opens the widget set before any test runs, so that Xlib is
// thread-safe before anything else talks to X (contexts on other threads share GTK's display).
#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <functional>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>

#include "gl/context.h"
#include "gl/gl_loader.h"
#include "kit/application.h"
#include "kit/form.h"
#include "kit/widget_set.h"
#include "tests/support/kit/own_window_pixels.h"
#include "tests/support/kit/process_until.h"

#include <gtk/gtk.h>

namespace tsq {

class TglTestEnvironment : public ::testing::Environment {
public:
  void SetUp() override {
    try {
      InitializeWidgetSet();
      test::KeepEveryWindowsOwnPixels();
      available_ = true;
    } catch (const std::exception& e) {
      reason_ = e.what();
    }
  }
  bool DisplayAvailable() const { return available_; }
  const std::string& Reason() const { return reason_; }

private:
  bool available_ = false;
  std::string reason_;
};

inline TglTestEnvironment* const glTestEnvironment =
    static_cast<TglTestEnvironment*>(::testing::AddGlobalTestEnvironment(new TglTestEnvironment));

// Skips only where no display is named at all: a display that is named but does not open is a
// fault of the run, which a skip would hide.
#define TSQ_SKIP_WITHOUT_DISPLAY()                                                                   \
  do {                                                                                             \
    if (!::tsq::glTestEnvironment->DisplayAvailable()) {                                           \
      if (std::getenv("DISPLAY") == nullptr)                                                       \
        GTEST_SKIP() << "no X display: run the GL tests under xvfb-run";                           \
      FAIL() << "the X display " << std::getenv("DISPLAY")                                         \
             << " did not open: " << ::tsq::glTestEnvironment->Reason();                           \
    }                                                                                              \
  } while (false)

class TglTestFixture : public ::testing::Test {
protected:
  static constexpr int kWidth = 64;
  static constexpr int kHeight = 64;

  // The program's settings: double-buffered, 32 colour bits, 24 depth bits.
  static TglcContextPixelFormatSettings ProgramPixelFormat() {
    return TglcContext::MakePF(true, false, 1, 32, 24, 0, 0, 0, 0);
  }

  void SetUp() override {
    TSQ_SKIP_WITHOUT_DISPLAY();
    form_ = NewHiddenForm();
    context_ = TglcContext::GetPlatformClass().Create(form_.get(), ProgramPixelFormat(), nullptr);
    context_->BuildContext();
  }

  void TearDown() override {
    context_.reset();
    form_.reset();
    if (glTestEnvironment->DisplayAvailable()) ProcessMessages();
  }

  // A top-level window that is realised (it has its X window) but not shown.
  static std::unique_ptr<TForm> NewHiddenForm(int width = kWidth, int height = kHeight) {
    auto form = std::make_unique<TForm>();
    form->SetBounds(0, 0, width, height);
    form->SetVisible(false);
    form->RealizeHandle();
    // GTK sizes a window only when it is shown; a hidden one would keep a 1 by 1 client area,
    // and the GL surface laid over it that size.
    GtkAllocation allocation{0, 0, width, height};
    gtk_widget_size_allocate(form->Handle(), &allocation);
    return form;
  }

  static void ProcessMessages() { Application().ProcessMessages(); }

  // Handles GTK's events until condition holds; the X server answers in its own time, so this
  // waits (at most timeoutMs) instead of counting rounds. Returns whether condition came true.
  static bool ProcessMessagesUntil(const std::function<bool()>& condition, int timeoutMs = 10000) {
    return test::ProcessUntil(condition, timeoutMs);
  }

  // The RGBA bytes at x, y of the buffer that glReadPixels reads now.
  static std::array<uint8_t, 4> ReadPixel(int x, int y) {
    std::array<uint8_t, 4> rgba{};
    gl::glPixelStorei(GL_PACK_ALIGNMENT, 1);
    gl::glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    return rgba;
  }

  TglcContext& Context() { return *context_; }
  TForm& Form() { return *form_; }

  std::unique_ptr<TForm> form_;
  std::unique_ptr<TglcContext> context_;
};

}  // namespace tsq
