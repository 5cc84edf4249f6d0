#pragma once
// In-process tests of the main window with all of the program's forms, the real item list and
// render thread; the dialogs are answered by a script and the application's exception handler
// collects what it would show.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "kit/dialog_service.h"
#include "tests/support/kit/process_until.h"
#include "tests/support/kit/scripted_dialog_service.h"

namespace tsq {
class TItemControl;
}

namespace tsq::test {

// The main window's node windows, without those on their way out.
std::vector<TItemControl*> NodeWindows();

// Every 2D item computed, or one of them failed.
bool AllItemsSettled();

class ProgramFormsTest : public ::testing::Test {
protected:
  void SetUp() override;
  void TearDown() override;

  // An empty, unmodified project without a file name.
  void ResetProject();

  TScriptedDialogService dialogs_;
  std::unique_ptr<TDialogServiceOverride> override_;
  std::vector<std::string> errors_;
};

}  // namespace tsq::test
