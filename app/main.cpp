// Start-up and shut-down of the whole program.
#include <memory>
#include <string>

#include "foundation/file_logger.h"
#include "foundation/logger.h"
#include "gl/driver_opening.h"
#include "gl/gl_loader.h"
#include "render/background_renderer.h"
#include "items/item_release.h"
#include "items/item_class.h"
#include "items/item_classes.h"
#include "items/item_list.h"
#include "kit/application.h"
#include "kit/first_map.h"
#include "kit/form_layout.h"
#include "kit/widget_set.h"
#include "ui/gif_formats.h"
#include "ui/form_creation.h"
#include "ui/main_form.h"
#include "ui/startup.h"
#include "ui/startup_timeline.h"

namespace tsq {
namespace {

// The program's log file and data archive, from start-up to shut-down.
std::unique_ptr<TutlFileLogger> FileLogger;
std::string DataArchiveFile;

// The reverse of the start-up: the items first, then the class registry, then the render thread
// itself, which releases the deleted items' GL objects before it stops.
void ShutDownItems() {
  ItemList().Clear();
  FreeItemList();
  UnregisterItemClasses();
  FreeItemClassRegistry();
  ShutdownItemRendering();
}

// The start writes its lines without putting each on the disk at once (a flush per line holds
// the main window back by a disk's wait each, long on a busy machine); they go to the disk
// together once the main window is up, or when the start ends otherwise. A process that dies
// meanwhile loses none of them: they are written, only not yet flushed.
void FlushLogFromNowOn() {
  if (!FileLogger) return;
  FileLogger->Flush();
  FileLogger->SetAutoFlush(true);
}

int RunProgram() {
  const std::string executable = ExecutablePath();
  FileLogger = std::make_unique<TutlFileLogger>(LogFileName(executable), false);
  FileLogger->SetAutoFlush(false);
  int exitCode = 0;
  bool registered = false;
  try {
    Logger().RegisterConsumer(FileLogger.get(), kAllLogLevels);
    registered = true;
    LogStartupStep("log file opened");
    SetRequireFormLayouts(true);
    DataArchiveFile = DataArchiveFileName(executable);
    if (!DataArchiveExists(DataArchiveFile)) {
      // The program cannot work without its data; saying so is no success.
      FlushLogFromNowOn();
      ShowDataArchiveNotFound(DataArchiveFile);
      exitCode = kExitStartupFailed;
    } else {
      MountDataArchive(DataArchiveFile);
      LogStartupStep("data archive mounted");
      RegisterItemClasses();
      // Called by name: the linker leaves out an initialiser that nothing else refers to.
      RegisterAnimatedGifFormats();
      LogStartupStep("item classes registered");
      Application().Initialize();
      LogStartupStep("application initialised");
      CreateShownForms(Application());
      LogStartupStepWhenMapped(*MainForm, "main window mapped");
      // The hidden forms wait until the main window is on the screen and drawn; this runs
      // inside its first map, so no input reaches the program before they exist.
      CallWhenFirstMapped(*MainForm, [] {
        MainForm->PaintNow();
        CreateHiddenForms(Application());
        FlushLogFromNowOn();
      });
      Application().Run();
      FlushLogFromNowOn();
      // Items and the render thread go before the forms that show them, the forms before
      // the process-wide objects they use.
      ShutDownItems();
      FreeProgramForms(Application());
    }
    Logger().UnregisterConsumer(FileLogger.get(), kAllLogLevels);
  } catch (...) {
    // The log gets the failure before the file logger goes, and the logger must not keep the
    // file logger once it is freed.
    FlushLogFromNowOn();
    if (registered) {
      try {
        std::rethrow_exception(std::current_exception());
      } catch (const std::exception& e) {
        Logger().ErrorException(nullptr, "start-up failed", &e);
      } catch (...) {
        Logger().ErrorException(nullptr, "start-up failed", nullptr);
      }
      Logger().UnregisterConsumer(FileLogger.get(), kAllLogLevels);
    }
    FileLogger.reset();
    throw;
  }
  FileLogger.reset();
  return exitCode;
}

}  // namespace
}  // namespace tsq

int main() {
  // For the whole run: GL drivers and our image maths expect quiet NaNs and infinities.
  tsq::MaskFloatingPointExceptions();
  tsq::IgnoreFileSizeLimitSignal();
  tsq::StartStartupTimeline();
  int exitCode = tsq::kExitStartupFailed;
  try {
    tsq::InitializeWidgetSet();
    tsq::StartOpeningGLDriver();
    tsq::StartLoadingFonts();
    exitCode = tsq::RunProgram();
  } catch (const std::exception& e) {
    tsq::ReportFatalException(&e);
  } catch (...) {
    tsq::ReportFatalException(nullptr);
  }
  // A start that fails before any window wants GL leaves the driver's opening running on its
  // thread, on a busy machine for longer than the user takes to answer the error. The process
  // must not end under it: the end frees the driver's data that the thread still reads.
  try {
    tsq::WaitForGLDriver();
  } catch (...) {
    // Whatever failed there is of no concern to a program that ends.
  }
  return exitCode;
}
