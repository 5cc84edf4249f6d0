#include "ui/startup_timeline.h"

#include <gtk/gtk.h>

#include <chrono>

#include "foundation/logger.h"

namespace tsq {

namespace {

using Clock = std::chrono::steady_clock;

constexpr const char* kSender = "Startup";

Clock::time_point& TimelineStart() {
  static Clock::time_point start = Clock::now();
  return start;
}

struct TMappedStep {
  std::string step;
  gulong handler = 0;
};

gboolean OnFirstMap(GtkWidget* widget, GdkEvent*, gpointer data) {
  auto* mapped = static_cast<TMappedStep*>(data);
  LogStartupStep(mapped->step);
  g_signal_handler_disconnect(widget, mapped->handler);  // frees mapped
  return FALSE;
}

void FreeMappedStep(gpointer data, GClosure*) { delete static_cast<TMappedStep*>(data); }

}  // namespace

void StartStartupTimeline() { TimelineStart() = Clock::now(); }

void LogStartupStep(const std::string& step) {
  const double ms = std::chrono::duration<double, std::milli>(Clock::now() - TimelineStart()).count();
  Logger().LogText(TutlLogLevel::llDebug, kSender, "%s at %.1f ms", step.c_str(), ms);
}

void LogStartupStepWhenMapped(TForm& form, const std::string& step) {
  auto* mapped = new TMappedStep{step};
  mapped->handler = g_signal_connect_data(form.Handle(), "map-event", G_CALLBACK(OnFirstMap), mapped,
                                          FreeMappedStep, GConnectFlags(0));
}

}  // namespace tsq
