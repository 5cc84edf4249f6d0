#include "kit/application.h"

#include <gtk/gtk.h>

#include <algorithm>

#include "foundation/scope_exit.h"
#include "kit/callback_guard.h"
#include "kit/main_loop.h"
#include "kit/message_dialog.h"
#include "kit/widget_set.h"

namespace tsq {
namespace {

gboolean IdleCallback(gpointer data) {
  auto* application = static_cast<TApplication*>(data);
  return GuardCallbackOr(FALSE, [&] { return application->RunIdleHandlers() ? TRUE : FALSE; });
}

}  // namespace

TApplication::TApplication() {
  // Events and the jobs of other threads are what the idle handlers answer.
  SetOnLoopWork([this] { WakeIdle(); });
  // Only the GUI thread's callbacks get here, and only once GTK can show a dialog.
  SetGuiCallbackExceptionHandler([this](const std::exception& e) {
    if (WidgetSetInitialized()) HandleException(e);
  });
}

TApplication::~TApplication() {
  SetGuiCallbackExceptionHandler(nullptr);
  SetOnLoopWork(nullptr);
  if (idleSource_ != 0) g_source_remove(idleSource_);
  UnhookGdkEvents();
}

void TApplication::Initialize() {
  InitializeWidgetSet();
  HookGdkEvents();
}

void TApplication::Run() {
  Initialize();
  if (mainForm_ != nullptr) mainForm_->Show();
  if (terminated_) return;
  loop_ = g_main_loop_new(nullptr, FALSE);
  ArmIdle();
  g_main_loop_run(loop_);
  g_main_loop_unref(loop_);
  loop_ = nullptr;
}

void TApplication::Terminate() {
  terminated_ = true;
  if (loop_ != nullptr) g_main_loop_quit(loop_);
}

void TApplication::ProcessMessages() {
  Initialize();
  ProcessPendingEvents();
}

int TApplication::AddOnIdleHandler(TIdleEvent handler) {
  int id = nextIdleId_++;
  idleHandlers_.push_back({id, std::move(handler)});
  ArmIdle();
  return id;
}

void TApplication::RemoveOnIdleHandler(int id) {
  std::erase_if(idleHandlers_, [id](const IdleHandler& entry) { return entry.id == id; });
}

void TApplication::WakeIdle() { ArmIdle(); }

void TApplication::ArmIdle() {
  if (idleSource_ != 0 || idleHandlers_.empty() || !WidgetSetInitialized()) return;
  idleSource_ = g_idle_add_full(G_PRIORITY_DEFAULT_IDLE, IdleCallback, this, nullptr);
}

bool TApplication::RunIdleHandlers() {
  bool done = true;
  try {
    // A copy, so that a handler may add or remove handlers while it runs.
    std::vector<IdleHandler> handlers = idleHandlers_;
    for (IdleHandler& entry : handlers) {
      bool handlerDone = true;
      entry.handler(this, handlerDone);
      done = done && handlerDone;
    }
  } catch (...) {
    idleSource_ = 0;  // the source ends with this call; the next event arms it again
    throw;
  }
  if (done || idleHandlers_.empty()) {
    idleSource_ = 0;
    return false;
  }
  return true;
}

void TApplication::HandleException(const std::exception& e) {
  if (onException_) {
    onException_(this, e);
    return;
  }
  ShowException(e);
}

void TApplication::ShowException(const std::exception& e) {
  // One dialog at a time: an exception raised while the dialog's own loop runs is only logged.
  if (showingException_) return;
  showingException_ = true;
  const TScopeExit shown([this] { showingException_ = false; });
  MessageDlg("Error", e.what(), TMsgDlgType::mtError, {TMsgDlgBtn::mbOK});
}

TApplication& Application() {
  static TApplication application;
  return application;
}

}  // namespace tsq
