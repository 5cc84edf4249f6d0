/*
 * Hands a test's action to GTK's main loop as an idle callback, which runs it once from inside the
 * form's modal loop and turns its exception into a test failure.
 */
#include "tests/support/ui/modal_action.h"

#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <exception>
#include <memory>

#include "kit/form.h"

namespace tsq::test {
namespace {

struct TPendingAction {
  TForm* form;
  std::function<void()> act;
};

gboolean RunPendingAction(gpointer data) {
  // Owns the block from here on, so it is freed whether the action returns or throws.
  std::unique_ptr<TPendingAction> pending(static_cast<TPendingAction*>(data));
  try {
    pending->act();
  } catch (const std::exception& e) {
    // The exception must end here: it cannot unwind through GLib's C frames.
    ADD_FAILURE() << "in the modal form: " << e.what();
    pending->form->SetModalResult(mrCancel);
  }
  // FALSE removes the idle source, whose data is already freed.
  return FALSE;
}

}  // namespace

void WhenModal(TForm& form, std::function<void()> act) {
  g_idle_add(&RunPendingAction, new TPendingAction{&form, std::move(act)});
}

}  // namespace tsq::test
