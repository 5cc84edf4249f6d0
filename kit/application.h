#pragma once
// The application object: creates the program's forms, runs the GTK main loop on the GUI thread
// until the main window has closed, calls the idle handlers while the loop has nothing else to
// do, and shows the message of an exception that a callback let through.
#include <exception>
#include <functional>
#include <memory>
#include <vector>

#include "kit/component.h"
#include "kit/form.h"

typedef struct _GMainLoop GMainLoop;

namespace tsq {

// done starts true; a handler that sets it false is called again as soon as the loop is idle
// again, otherwise the handlers wait for the next event.
using TIdleEvent = std::function<void(TComponent* sender, bool& done)>;
using TExceptionEvent = std::function<void(TComponent* sender, const std::exception& e)>;

class TApplication : public TComponent {
public:
  TApplication();
  ~TApplication() override;

  // Opens the widget set (if start-up has not yet done so) and prepares the loop.
  void Initialize();

  // Creates a form of class T owned by the application and stores it in variable before its
  // layout and OnCreate run (so that they may refer to it). The first form created becomes the
  // main window. A failure leaves variable empty and passes the exception on.
  template <typename T>
  void CreateForm(T*& variable) {
    Initialize();
    auto* form = new T(this);
    variable = form;
    try {
      form->InitializeForm();
    } catch (...) {
      variable = nullptr;
      delete form;
      throw;
    }
    if (mainForm_ == nullptr) {
      mainForm_ = form;
      form->MakeMainWindow([this] { Terminate(); });
    }
  }

  TForm* MainForm() const { return mainForm_; }

  // Shows the main window and runs the main loop until Terminate (closing the main window).
  void Run();
  void Terminate();
  bool Terminated() const { return terminated_; }

  // Handles every event that is pending now, then returns. Idle handlers and other idle sources
  // do not run, so an idle source that always asks to be called again cannot keep it spinning.
  void ProcessMessages();

  // Idle handlers are called in the order they were added; the id removes one again.
  int AddOnIdleHandler(TIdleEvent handler);
  void RemoveOnIdleHandler(int id);
  // Lets the idle handlers run again after work arrived that was no GDK event.
  void WakeIdle();

  // With an exception handler set, exceptions from callbacks go to it instead of a dialog.
  void SetOnException(TExceptionEvent handler) { onException_ = std::move(handler); }
  void HandleException(const std::exception& e);
  // The message of e in a modal error dialog.
  void ShowException(const std::exception& e);

  // Runs the idle handlers once; answers whether one of them wants to run again at once.
  bool RunIdleHandlers();

private:
  struct IdleHandler {
    int id;
    TIdleEvent handler;
  };

  void ArmIdle();

  TForm* mainForm_ = nullptr;
  bool terminated_ = false;
  GMainLoop* loop_ = nullptr;
  std::vector<IdleHandler> idleHandlers_;
  int nextIdleId_ = 1;
  unsigned idleSource_ = 0;
  bool showingException_ = false;
  TExceptionEvent onException_;
};

// The process-wide application object, created on first use.
TApplication& Application();

}  // namespace tsq
