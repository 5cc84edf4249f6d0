#pragma once
// Named files kept in memory: a reader and a writer over one map, for loading and saving shader
// files without a disk.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "foundation/named_file.h"
#include "foundation/stream.h"

namespace tsq::test {

class TMemoryFiles : public IutlFileReader, public IutlFileWriter {
public:
  bool LoadStream(const std::string& aName, TStream& aStream) override {
    auto it = files.find(aName);
    if (it == files.end()) return false;
    aStream.WriteBuffer(it->second.data(), static_cast<int64_t>(it->second.size()));
    return true;
  }
  void SaveStream(const std::string& aName, TStream& aStream) override {
    std::string bytes(static_cast<size_t>(aStream.Size() - aStream.Position()), '\0');
    aStream.ReadBuffer(bytes.data(), static_cast<int64_t>(bytes.size()));
    files[aName] = bytes;
    saved.push_back(aName);
  }

  std::map<std::string, std::string> files;
  std::vector<std::string> saved;
};

// The line of a file that includes aName.
inline std::string IncludeToken(const std::string& aName) { return "{$INCLUDE '" + aName + "'}\n"; }

}  // namespace tsq::test
