#pragma once
// The type and the value of a user uniform of a custom shader stage, as the stage keeps it, the
// project stores it and the settings form edits it. The value is one packed record of 141 bytes:
// the transpose flag, the type and one area of 136 bytes that holds 16 singles, 16 signed 32-bit
// integers or 17 doubles, according to the type's group. The area is plain bytes, read and
// written through the accessors, so that no misaligned float or double is ever dereferenced.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "foundation/enum_helper.h"

namespace tsq {

enum TUniformType : int32_t {
  utUnknown,
  utFloat, utVec2, utVec3, utVec4,
  utMat2, utMat3, utMat4,
  utInt, utIVec2, utIVec3, utIVec4,
  utIMat2, utIMat3, utIMat4,
  utDouble, utDVec2, utDVec3, utDVec4,
  utDMat2, utDMat3, utDMat4,
};
TSQ_ENUM_NAMES(TUniformType, "utUnknown", "utFloat", "utVec2", "utVec3", "utVec4", "utMat2", "utMat3", "utMat4",
               "utInt", "utIVec2", "utIVec3", "utIVec4", "utIMat2", "utIMat3", "utIMat4", "utDouble", "utDVec2",
               "utDVec3", "utDVec4", "utDMat2", "utDMat3", "utDMat4");

// How the value area is read for a type.
enum class TUniformGroup { ugNone, ugFloat, ugInteger, ugDouble };

TUniformGroup UniformGroupOf(TUniformType type);

#pragma pack(push, 1)
struct TUniformValue {
  static constexpr int kAreaSize = 136;
  static constexpr int kUsedFloatCount = 16;
  static constexpr int kUsedIntegerCount = 16;
  static constexpr int kDoubleCount = kAreaSize / 8;  // 17: doubles fill the whole area

  bool Transpose;
  TUniformType UniformType;
  unsigned char Values[kAreaSize];

  float Float(int index) const { return Read<float>(index); }
  int32_t Integer(int index) const { return Read<int32_t>(index); }
  double Double(int index) const { return Read<double>(index); }
  void SetFloat(int index, float value) { Write(index, value); }
  void SetInteger(int index, int32_t value) { Write(index, value); }
  void SetDouble(int index, double value) { Write(index, value); }

private:
  template <class T>
  T Read(int index) const {
    T value;
    std::memcpy(&value, Values + index * sizeof(T), sizeof(T));
    return value;
  }
  template <class T>
  void Write(int index, T value) {
    std::memcpy(Values + index * sizeof(T), &value, sizeof(T));
  }
};
#pragma pack(pop)

static_assert(sizeof(TUniformValue) == 141, "the uniform value is a packed record of 141 bytes");
static_assert(offsetof(TUniformValue, UniformType) == 1 && offsetof(TUniformValue, Values) == 5,
              "transpose flag, type, then the value area");
static_assert(sizeof(TUniformType) == 4, "the type is stored in 4 bytes");

// All zero: utUnknown, no transpose, every value 0.
inline TUniformValue ZeroUniformValue() {
  TUniformValue value;
  std::memset(&value, 0, sizeof(value));
  return value;
}

inline bool operator==(const TUniformValue& a, const TUniformValue& b) { return std::memcmp(&a, &b, sizeof(a)) == 0; }

}  // namespace tsq
