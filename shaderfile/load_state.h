#pragma once
// What one load of a shader file keeps for its whole tree, the files it includes with it: the
// budget that its files and parts draw on, and the indexes that its searches by name use. The
// file at the root of the load keeps it; every part of the tree reaches it (TengShaderPart's
// LoadState).
#include "shaderfile/class_index.h"
#include "shaderfile/key_value_index.h"
#include "shaderfile/load_budget.h"

namespace tsq {

class TengLoadState {
public:
  TengLoadBudget& Budget() { return budget_; }
  TengClassIndex& ClassIndex() { return classIndex_; }
  TengKeyValueIndex& KeyValueIndex() { return keyValueIndex_; }

private:
  TengLoadBudget budget_;
  TengClassIndex classIndex_;
  TengKeyValueIndex keyValueIndex_;
};

}  // namespace tsq
