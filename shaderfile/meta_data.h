#pragma once
// What a $META token records (a GLSL version, an extension, a layout line or other data) and the
// line list that generated code is written into.
#include <cstdint>
#include <string>
#include <vector>

namespace tsq {

// The generated GLSL of one stage, one entry per line.
using TengShaderCode = std::vector<std::string>;

struct TengMetaValue {
  std::string Text;
  bool Quoted = false;
};

class TengMetaData {
public:
  static constexpr int32_t kOther = 1, kVersion = 2, kExtension = 3, kLayout = 4;

  TengMetaData(std::string name, int32_t metaType) : MetaType(metaType), Name(std::move(name)) {}
  int32_t ValueCount() const { return static_cast<int32_t>(Values.size()); }

  int32_t MetaType;
  std::string Name;
  std::vector<TengMetaValue> Values;
};

}  // namespace tsq
