/*
 * Checks that the process-wide settings object is there, active and without blocks, and that a
 * store frees the blocks handed to it.
 */
#include "foundation/settings_store.h"

#include <gtest/gtest.h>

namespace tsq {
namespace {

TEST(SettingsStore, ExistsForTheWholeRunAndOwnsItsBlocks) {
  ASSERT_NE(Settings(), nullptr);
  EXPECT_TRUE(Settings()->Active());
  EXPECT_EQ(Settings()->BlockCount(), 0);

  // The destructor sets the caller's flag, so the flag must outlive the block: it shows when the
  // store frees it.
  struct TBlock : TutlSettings::TBlockData {
    explicit TBlock(bool& freed) : freed_(&freed) {}
    ~TBlock() override { *freed_ = true; }
    bool* freed_;
  };
  bool freed = false;
  {
    TutlSettings store;
    store.AddBlock("Block", std::make_unique<TBlock>(freed));
    EXPECT_EQ(store.Block("block"), nullptr) << "names are case-sensitive";
    EXPECT_NE(store.Block("Block"), nullptr);
    bool rejectedFreed = false;
    EXPECT_THROW(store.AddBlock("Block", std::make_unique<TBlock>(rejectedFreed)), EutlMapKeyAlreadyExists);
    EXPECT_TRUE(rejectedFreed) << "a rejected block is not leaked";
    EXPECT_FALSE(freed);
  }
  EXPECT_TRUE(freed);
}

}  // namespace
}  // namespace tsq
