#include "foundation/wait_serving_gui.h"

#include <gtest/gtest.h>

#include <atomic>

#include "foundation/exception.h"
#include "foundation/pumped_gui_dispatcher.h"

namespace tsq {
namespace {

// The GUI thread runs other work beside it and serves its events meanwhile; the work's failure
// reaches the caller.
TEST(RunBesideGui, ServesGuiWorkWhileTheWorkRunsAndRaisesItsFailure) {
  TPumpedGuiDispatcher dispatcher;
  IGuiDispatcher* previous = SetGuiDispatcher(&dispatcher);
  std::atomic<bool> served{false};
  RunBesideGui([&] {
    dispatcher.Synchronize([&] { served = true; });  // ends only if the GUI thread serves it
  });
  EXPECT_TRUE(served);
  EXPECT_THROW(RunBesideGui([] { throw Exception("encoding failed"); }), Exception);
  SetGuiDispatcher(previous);
}

}  // namespace
}  // namespace tsq
