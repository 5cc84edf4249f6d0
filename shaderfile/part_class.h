#pragma once
// Part classes as values: what a container needs to pick the class for a keyword (token name,
// token test, placement check, factory) and what a search needs to test a part against a list of
// classes ("of this class or a descendant"). Every part class declares itself with
// TSQ_SHADER_PART_CLASS; PartClassOf<T>() then yields its one descriptor.
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace tsq {

class TengShaderPart;
class TengShaderCodePart;
class TengParseArgs;

struct TengShaderPartClassRef {
  const char* ClassName;
  std::string_view TokenName;
  bool (*CheckToken)(const std::string& token);
  // Runs before a container creates a part of the class; may raise to refuse the token there.
  void (*Validate)(TengParseArgs& parseArgs, TengShaderPart* parent);
  // nullptr for classes that are never created by a container.
  std::unique_ptr<TengShaderCodePart> (*Create)(TengShaderPart* parent);
  bool (*IsInstance)(const TengShaderPart* part);
};

using TengShaderPartClassList = std::vector<const TengShaderPartClassRef*>;

// True when part is of one of classes (or a descendant); an empty list accepts every part.
bool CheckPartClass(const TengShaderPart* part, const TengShaderPartClassList& classes);
// True when part is of one of classes; an empty list accepts nothing.
bool IsOneOf(const TengShaderPart* part, const TengShaderPartClassList& classes);

template <typename T>
TengShaderPartClassRef MakePartClassRef() {
  return TengShaderPartClassRef{
      T::kClassName,
      T::kTokenName,
      [](const std::string& token) {
        if constexpr (requires { T::CheckOwnToken(token); })
          return T::CheckOwnToken(token);
        else
          return token == T::kTokenName;
      },
      [](TengParseArgs& parseArgs, TengShaderPart* parent) { T::Validate(parseArgs, parent); },
      []() -> std::unique_ptr<TengShaderCodePart> (*)(TengShaderPart*) {
        if constexpr (std::is_base_of_v<TengShaderCodePart, T> && !std::is_abstract_v<T> &&
                      std::is_constructible_v<T, TengShaderPart*>)
          return [](TengShaderPart* parent) -> std::unique_ptr<TengShaderCodePart> {
            return std::make_unique<T>(parent);
          };
        else
          return nullptr;
      }(),
      [](const TengShaderPart* part) { return dynamic_cast<const T*>(part) != nullptr; }};
}

template <typename T>
const TengShaderPartClassRef& PartClassOf() {
  static const TengShaderPartClassRef ref = MakePartClassRef<T>();
  return ref;
}

// The shader file and the $INCLUDE part hold the files of a tree, so they stand above every
// other part; yet the searches of those parts name them (a search by name enters an included
// file and stops at the file it starts in). Their descriptors are declared here and defined with
// the two classes.
class TengShaderFile;
class TengShaderPartInclude;
template <>
const TengShaderPartClassRef& PartClassOf<TengShaderFile>();
template <>
const TengShaderPartClassRef& PartClassOf<TengShaderPartInclude>();

// Declares the class-level facts of a part class: its class name (shown in messages), its token
// name and the virtual accessors that give them for an object.
#define TSQ_SHADER_PART_CLASS(Name, Token)                                                        \
public:                                                                                           \
  static constexpr const char* kClassName = #Name;                                                \
  static constexpr std::string_view kTokenName = Token;                                           \
  const char* ClassName() const override { return kClassName; }                                   \
  std::string GetTokenName() const override { return std::string(kTokenName); }                   \
  const TengShaderPartClassRef& PartClass() const override { return PartClassOf<Name>(); }        \
                                                                                                  \
private:

}  // namespace tsq
