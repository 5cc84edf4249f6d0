// How the engine's exceptions (shader_exceptions.h) word their messages: the class name, the
// place of the part they belong to or the place given, and the body each class builds from its
// fields. A part's place is the part's own, so this stands above the part tree's base, which
// itself raises two of these exceptions.
#include "foundation/format.h"
#include "foundation/quoted_input.h"
#include "shaderfile/shader_exceptions.h"
#include "shaderfile/shader_part.h"

namespace tsq {

namespace {

std::string WithoutDirectory(const std::string& aFilename) {
  size_t slash = aFilename.find_last_of('/');
  return slash == std::string::npos ? aFilename : aFilename.substr(slash + 1);
}

std::string Positioned(const char* aClassName, const std::string& aBody, int32_t aLine, int32_t aCol,
                       const std::string& aFilename) {
  return Format("%s (%s %d:%d): %s", aClassName, WithoutDirectory(aFilename), int64_t{aLine} + 1, aCol, aBody);
}

std::string WithPart(const char* aClassName, const std::string& aBody, const TengShaderPart* aPart) {
  if (aPart == nullptr) return Format("%s: %s", aClassName, aBody);
  return Positioned(aClassName, aBody, aPart->Line(), aPart->Col(), aPart->GetFilename());
}

std::string Expected(const std::string& aExpected) {
  return aExpected.empty() ? std::string() : "(expected " + QuotedInput(aExpected) + ")";
}

// Both texts can come from the file: a token's first parameter runs on to the next separator.
std::string InvalidTokenBody(const std::string& aToken, const std::string& aExpected) {
  return "invalid token: " + QuotedInput(aToken) + " <> " + QuotedInput(aExpected);
}

std::string CountBody(const std::string& aToken, int32_t aMinimum, int32_t aMaximum) {
  std::string count;
  if (aMinimum == aMaximum)
    count = std::to_string(aMinimum);
  else if (aMaximum < 0)
    count = " at least " + std::to_string(aMinimum);
  else
    count = std::to_string(aMinimum) + " to " + std::to_string(aMaximum);
  return "invalid parameter count in " + QuotedInput(aToken) + "(expected " + count + "parameter)";
}

}  // namespace

EengShaderPart::EengShaderPart(TengExceptionClass aClass, const std::string& aBody, const TengShaderPart* aPart)
    : Exception(WithPart(aClass.Name, aBody, aPart)), part_(aPart) {
  if (aPart != nullptr) {
    line_ = aPart->Line();
    col_ = aPart->Col();
    filename_ = aPart->GetFilename();
  }
}

EengShaderPart::EengShaderPart(TengExceptionClass aClass, const std::string& aBody, int32_t aLine, int32_t aCol,
                               const std::string& aFilename, const TengShaderPart* aPart)
    : Exception(Positioned(aClass.Name, aBody, aLine, aCol, aFilename)),
      part_(aPart),
      line_(aLine),
      col_(aCol),
      filename_(aFilename) {}

EengExpressionInternal::EengExpressionInternal(int32_t aCode, const TengShaderPart* aPart)
    : EengExpression(TengExceptionClass{"EengExpressionInternal"}, "internal error: " + std::to_string(aCode), aPart), code_(aCode) {}

EengInvalidToken::EengInvalidToken(const std::string& aToken, const std::string& aExpected,
                                   const TengShaderPart* aPart)
    : EengShaderPartInternal(TengExceptionClass{"EengInvalidToken"}, InvalidTokenBody(aToken, aExpected), aPart),
      token_(aToken),
      expected_(aExpected) {}

EengInvalidToken::EengInvalidToken(const std::string& aToken, const std::string& aExpected, int32_t aLine,
                                   int32_t aCol, const std::string& aFilename, const TengShaderPart* aPart)
    : EengShaderPartInternal(TengExceptionClass{"EengInvalidToken"}, InvalidTokenBody(aToken, aExpected), aLine, aCol,
                             aFilename, aPart),
      token_(aToken),
      expected_(aExpected) {}

std::string EengInvalidToken::GetMessage() const { return InvalidTokenBody(token_, expected_); }

EengUnexpectedToken::EengUnexpectedToken(const std::string& aToken, const std::string& aExpected, int32_t aLine,
                                         int32_t aCol, const std::string& aFilename, const TengShaderPart* aPart)
    : EengShaderPart(TengExceptionClass{"EengUnexpectedToken"}, "unexpected token: " + QuotedInput(aToken) + Expected(aExpected), aLine, aCol,
                     aFilename, aPart),
      token_(aToken),
      expected_(aExpected) {}

std::string EengUnexpectedToken::GetMessage() const { return "unexpected token: " + QuotedInput(token_) + Expected(expected_); }

EengInvalidParamter::EengInvalidParamter(const std::string& aParameter, const std::string& aExpected,
                                         int32_t aLine, int32_t aCol, const std::string& aFilename,
                                         const TengShaderPart* aPart)
    : EengShaderPart(TengExceptionClass{"EengInvalidParamter"}, "invalid parameter: " + QuotedInput(aParameter) + Expected(aExpected), aLine, aCol,
                     aFilename, aPart),
      parameter_(aParameter),
      expected_(aExpected) {}

std::string EengInvalidParamter::GetMessage() const {
  return "invalid parameter: " + QuotedInput(parameter_) + Expected(expected_);
}

EengInvalidParamterCount::EengInvalidParamterCount(const std::string& aToken, int32_t aCount,
                                                   const TengShaderPart* aPart)
    : EengInvalidParamterCount(aToken, aCount, aCount, aPart) {}

EengInvalidParamterCount::EengInvalidParamterCount(const std::string& aToken, int32_t aMinimum, int32_t aMaximum,
                                                   const TengShaderPart* aPart)
    : EengShaderPart(TengExceptionClass{"EengInvalidParamterCount"}, CountBody(aToken, aMinimum, aMaximum), aPart),
      token_(aToken),
      minimum_(aMinimum),
      maximum_(aMaximum) {}

EengInvalidParamterCount::EengInvalidParamterCount(const std::string& aToken, int32_t aCount, int32_t aLine,
                                                   int32_t aCol, const std::string& aFilename,
                                                   const TengShaderPart* aPart)
    : EengShaderPart(TengExceptionClass{"EengInvalidParamterCount"}, CountBody(aToken, aCount, aCount), aLine, aCol, aFilename, aPart),
      token_(aToken),
      minimum_(aCount),
      maximum_(aCount) {}

std::string EengInvalidParamterCount::GetMessage() const { return CountBody(token_, minimum_, maximum_); }

EengInvalidIdentifier::EengInvalidIdentifier(const std::string& aIdentifier, const TengShaderPart* aPart)
    : EengShaderPart(TengExceptionClass{"EengInvalidIdentifier"}, "invalid identifier: " + QuotedInput(aIdentifier), aPart),
      identifier_(aIdentifier) {}

EengInvalidIdentifier::EengInvalidIdentifier(const std::string& aIdentifier, int32_t aLine, int32_t aCol,
                                             const std::string& aFilename, const TengShaderPart* aPart)
    : EengShaderPart(TengExceptionClass{"EengInvalidIdentifier"}, "invalid identifier: " + QuotedInput(aIdentifier), aLine, aCol, aFilename, aPart),
      identifier_(aIdentifier) {}

std::string EengInvalidIdentifier::GetMessage() const { return "invalid identifier: " + QuotedInput(identifier_); }

EengOutOfRange::EengOutOfRange(int32_t aMinimum, int32_t aMaximum, int32_t aIndex, const TengShaderPart* aPart)
    : EengShaderPartInternal(TengExceptionClass{"EengOutOfRange"}, Format("index (%d) out of range (%d:%d)", aIndex, aMinimum, aMaximum),
                             aPart),
      minimum_(aMinimum),
      maximum_(aMaximum),
      index_(aIndex) {}

std::string EengOutOfRange::GetMessage() const {
  return Format("index (%d) out of range (%d:%d)", index_, minimum_, maximum_);
}

EengUnknownIdentifier::EengUnknownIdentifier(const std::string& aIdentifier, const TengShaderPart* aPart)
    : EengShaderPart(TengExceptionClass{"EengUnknownIdentifier"}, "unknown identifier: " + QuotedInput(aIdentifier), aPart),
      identifier_(aIdentifier) {}

EengUnknownIdentifier::EengUnknownIdentifier(const std::string& aIdentifier, int32_t aLine, int32_t aCol,
                                             const std::string& aFilename, const TengShaderPart* aPart)
    : EengShaderPart(TengExceptionClass{"EengUnknownIdentifier"}, "unknown identifier: " + QuotedInput(aIdentifier), aLine, aCol, aFilename, aPart),
      identifier_(aIdentifier) {}

std::string EengUnknownIdentifier::GetMessage() const { return "unknown identifier: " + QuotedInput(identifier_); }

}  // namespace tsq
