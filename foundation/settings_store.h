#pragma once
// The process-wide store of named settings blocks. The program never puts a block into it, so it
// holds only what a block needs to exist.
#include <memory>
#include <string>

#include "foundation/map.h"

namespace tsq {

class TutlSettings {
public:
  // A named block of settings data; what it holds belongs to whoever defines a block kind.
  class TBlockData {
  public:
    virtual ~TBlockData() = default;
  };

  TutlSettings() = default;
  TutlSettings(const TutlSettings&) = delete;
  TutlSettings& operator=(const TutlSettings&) = delete;

  // Block names compare byte-wise, letter case counting. The store frees its blocks.
  int32_t BlockCount() const { return blocks_.Count(); }
  TBlockData* Block(const std::string& name) const { return blocks_.GetValue(name); }
  // Raises EutlMapKeyAlreadyExists for a name in use (the block then goes with the unique_ptr).
  void AddBlock(const std::string& name, std::unique_ptr<TBlockData> block);

  // True from construction on.
  bool Active() const { return active_; }

private:
  TutlMap<std::string, TBlockData*> blocks_{true};
  bool active_ = true;
};

// The one store: made before main runs and freed after it has returned; nullptr from then on.
TutlSettings* Settings();

}  // namespace tsq
