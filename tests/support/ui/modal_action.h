#pragma once
// Acting inside a modal form, as the user does: the action is queued on the event loop and runs
// once the form's modal loop has started, so that it can drive the shown form and end it.
#include <functional>

namespace tsq {
class TForm;
}

namespace tsq::test {

// Queues act for the next idle moment of the event loop, which form's ShowModal provides. An
// exception of act fails the test and cancels the form, so that the test does not hang.
void WhenModal(TForm& form, std::function<void()> act);

}  // namespace tsq::test
