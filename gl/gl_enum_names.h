#pragma once
// Names of the GL settings that users choose and projects store (texture filters and wrap modes,
// blend factors, shader stages). The names are part of the project file format and are written
// and read exactly as they stand, irregular ones included ("fNearest", "bgConstColor").
#include "gl/gl_function_pointer.h"  // GL types and constants

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tsq {

using TglcTextureMinFilter = GLenum;
using TglcTextureMagFilter = GLenum;
using TglcTextureWrap = GLenum;
using TglcBlendFactor = GLenum;
using TglcShaderType = GLenum;

// One ordered table of GL values and their names, the names kept as one comma-separated list in
// table order. Names are matched ignoring ASCII case and surrounding blanks.
class TglcEnumNameTable {
public:
  constexpr TglcEnumNameTable(std::span<const GLenum> values, std::string_view names)
      : values_(values), names_(names) {}

  // The empty text for a value that is not in the table.
  std::string ToString(GLenum value) const;
  bool TryToEnum(std::string_view name, GLenum& value) const;
  // Raises EConvertError "\"name\" is an invalid value" for an unknown name.
  GLenum ToEnum(std::string_view name) const;
  std::vector<GLenum> Values() const { return {values_.begin(), values_.end()}; }

private:
  std::string NameAt(std::size_t position) const;

  std::span<const GLenum> values_;
  std::string_view names_;
};

// The helper classes hold no state: every operation goes to their one table.
template <const TglcEnumNameTable& Table>
class TglcEnumNames {
public:
  static std::string ToString(GLenum value) { return Table.ToString(value); }
  static bool TryToEnum(std::string_view name, GLenum& value) { return Table.TryToEnum(name, value); }
  static GLenum ToEnum(std::string_view name) { return Table.ToEnum(name); }
  static std::vector<GLenum> Values() { return Table.Values(); }
};

extern const TglcEnumNameTable kTextureMinFilterNames;
extern const TglcEnumNameTable kTextureMagFilterNames;
extern const TglcEnumNameTable kTextureWrapNames;
extern const TglcEnumNameTable kBlendFactorNames;
extern const TglcEnumNameTable kShaderTypeNames;

class TglcTextureMinFilterH : public TglcEnumNames<kTextureMinFilterNames> {};
class TglcTextureMagFilterH : public TglcEnumNames<kTextureMagFilterNames> {};
class TglcTextureWrapH : public TglcEnumNames<kTextureWrapNames> {};
class TglcBlendFactorH : public TglcEnumNames<kBlendFactorNames> {};

// Stored stage types fall back to a default instead of failing the load.
class TglcShaderTypeH {
public:
  static std::string ToString(TglcShaderType value) { return kShaderTypeNames.ToString(value); }
  static bool TryToEnum(std::string_view name, TglcShaderType& value) {
    return kShaderTypeNames.TryToEnum(name, value);
  }
  static TglcShaderType ToEnumDef(std::string_view name, TglcShaderType defaultValue);
};

}  // namespace tsq
