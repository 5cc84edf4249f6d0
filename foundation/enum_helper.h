#pragma once
// Turns enumeration values into their names and back. C++ keeps no names of enumeration values,
// so each enumeration registers its names once, right after its declaration and in the same
// namespace, with TSQ_ENUM_NAMES:
//
//   enum class TMeshType { mtPlane, mtCube, mtCylinder, mtSphere, mtCustom };
//   TSQ_ENUM_NAMES(TMeshType, "mtPlane", "mtCube", "mtCylinder", "mtSphere", "mtCustom");
//
// The names are listed in value order; the first belongs to the value 0 and each further name to
// the next value. (An enumeration whose values start elsewhere registers with
// TSQ_ENUM_NAMES_FROM(Type, firstValue, names...); one declared inside a class registers inside
// the class body with TSQ_MEMBER_ENUM_NAMES.) The registered type name is what the
// conversion error shows, so it is the type's own name without any namespace.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "foundation/exceptions.h"

namespace tsq {

struct TutlEnumNameTable {
  std::string_view typeName;
  int64_t minValue;
  std::span<const std::string_view> names;
};

#define TSQ_ENUM_NAME_TABLE_(specifiers, Enum, firstValue, ...)                                   \
  specifiers const ::tsq::TutlEnumNameTable& TutlEnumNamesOf(Enum) {                               \
    static constexpr std::string_view names[] = {__VA_ARGS__};                                     \
    static constexpr ::tsq::TutlEnumNameTable table{#Enum, static_cast<int64_t>(firstValue),       \
                                                    std::span<const std::string_view>(names)};     \
    return table;                                                                                  \
  }                                                                                                \
  static_assert(true, "")

#define TSQ_ENUM_NAMES_FROM(Enum, firstValue, ...) \
  TSQ_ENUM_NAME_TABLE_([[maybe_unused]] inline, Enum, firstValue, __VA_ARGS__)
#define TSQ_ENUM_NAMES(Enum, ...) TSQ_ENUM_NAMES_FROM(Enum, 0, __VA_ARGS__)
// For an enumeration declared inside a class: registers the names inside the class body.
#define TSQ_MEMBER_ENUM_NAMES(Enum, ...) TSQ_ENUM_NAME_TABLE_(friend, Enum, 0, __VA_ARGS__)

template <typename E>
class TutlEnumHelper {
  static_assert(std::is_enum_v<E>, "TutlEnumHelper works on enumerations");

public:
  TutlEnumHelper() = delete;

  // The value's name; empty for a value outside the registered range.
  static std::string ToString(E value) {
    const TutlEnumNameTable& table = Table();
    int64_t position = static_cast<int64_t>(value) - table.minValue;
    if (position < 0 || position >= static_cast<int64_t>(table.names.size())) return {};
    return std::string(table.names[position]);
  }

  // Compares the text byte for byte (letter case counts) with the names in order; the first equal
  // name gives its value. An empty or unknown text gives false and leaves value unchanged.
  static bool TryToEnum(std::string_view text, E& value) {
    if (text.empty()) return false;
    const TutlEnumNameTable& table = Table();
    for (size_t i = 0; i < table.names.size(); ++i) {
      if (table.names[i] == text) {
        value = static_cast<E>(table.minValue + static_cast<int64_t>(i));
        return true;
      }
    }
    return false;
  }

  // Raises EutlEnumConvert ("<text> is not a <type name>") for an unknown text.
  static E ToEnum(std::string_view text) {
    E value{};
    if (!TryToEnum(text, value)) throw EutlEnumConvert(std::string(text), std::string(TypeName()));
    return value;
  }

  static E ToEnumDef(std::string_view text, E defaultValue) {
    E value = defaultValue;
    return TryToEnum(text, value) ? value : defaultValue;
  }

  // Every value in order.
  static std::vector<E> Values() {
    const TutlEnumNameTable& table = Table();
    std::vector<E> values;
    for (size_t i = 0; i < table.names.size(); ++i) values.push_back(static_cast<E>(table.minValue + int64_t(i)));
    return values;
  }

  static std::string_view TypeName() { return Table().typeName; }

private:
  // Found by argument-dependent lookup in the enumeration's own namespace.
  static const TutlEnumNameTable& Table() { return TutlEnumNamesOf(E{}); }
};

}  // namespace tsq
