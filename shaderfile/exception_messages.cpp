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

// Cuts after the last slash: "a/b/c.fx" gives "c.fx", a name without a slash stays whole, and one
// that ends in a slash gives an empty text.
std::string WithoutDirectory(const std::string& filename) {
  size_t slash = filename.find_last_of('/');
  return slash == std::string::npos ? filename : filename.substr(slash + 1);
}

std::string Positioned(const char* className, const std::string& body, int32_t line, int32_t col,
                       const std::string& filename) {
  return Format("%s (%s %d:%d): %s", className, WithoutDirectory(filename), int64_t{line} + 1, col, body);
}

std::string WithPart(const char* className, const std::string& body, const TengShaderPart* part) {
  // Without a part there is no place to name, and the message is just the class name and the body.
  if (part == nullptr) return Format("%s: %s", className, body);
  return Positioned(className, body, part->Line(), part->Col(), part->GetFilename());
}

// With no expected text the whole bracket is left out, so the message ends with the quoted input.
std::string Expected(const std::string& expected) {
  return expected.empty() ? std::string() : "(expected " + QuotedInput(expected) + ")";
}

// Both texts can come from the file: a token's first parameter runs on to the next separator.
std::string InvalidTokenBody(const std::string& token, const std::string& expected) {
  return "invalid token: " + QuotedInput(token) + " <> " + QuotedInput(expected);
}

// Equal bounds give one number, a negative maximum means no upper limit, and other bounds give a
// range: (2, 2) yields "2", (2, -1) yields "at least 2" and (1, 3) yields "1 to 3".
std::string CountBody(const std::string& token, int32_t minimum, int32_t maximum) {
  std::string count;
  if (minimum == maximum)
    count = std::to_string(minimum);
  else if (maximum < 0)
    count = " at least " + std::to_string(minimum);
  else
    count = std::to_string(minimum) + " to " + std::to_string(maximum);
  return "invalid parameter count in " + QuotedInput(token) + "(expected " + count + "parameter)";
}

}  // namespace

// The class name is handed in by the derived constructors, because a base constructor can't ask
// the object for its final type yet. Exception gets the finished text, so a later change of the
// part doesn't alter the message.
EengShaderPart::EengShaderPart(TengExceptionClass exceptionClass, const std::string& body, const TengShaderPart* part)
    : Exception(WithPart(exceptionClass.Name, body, part)), part_(part) {
  // A null part leaves line, column and filename at their defaults; otherwise they are taken over
  // now and needn't be asked of the part later.
  if (part != nullptr) {
    line_ = part->Line();
    col_ = part->Col();
    filename_ = part->GetFilename();
  }
}

// For a place other than the part's own, such as that of a single parameter. The part is stored
// but not asked for its place, so it may be null. The filename is kept whole, though the message
// shows it without its directory.
EengShaderPart::EengShaderPart(TengExceptionClass exceptionClass, const std::string& body, int32_t line, int32_t col,
                               const std::string& filename, const TengShaderPart* part)
    : Exception(Positioned(exceptionClass.Name, body, line, col, filename)),
      part_(part),
      line_(line),
      col_(col),
      filename_(filename) {}

// The code goes into the text and into code_, so a handler needn't take the message apart.
// Handlers for EengExpression catch this class as well.
EengExpressionInternal::EengExpressionInternal(int32_t code, const TengShaderPart* part)
    : EengExpression(TengExceptionClass{"EengExpressionInternal"}, "internal error: " + std::to_string(code), part), code_(code) {}

EengInvalidToken::EengInvalidToken(const std::string& token, const std::string& expected,
                                   const TengShaderPart* part)
    : EengShaderPartInternal(TengExceptionClass{"EengInvalidToken"}, InvalidTokenBody(token, expected), part),
      token_(token),
      expected_(expected) {}

EengInvalidToken::EengInvalidToken(const std::string& token, const std::string& expected, int32_t line,
                                   int32_t col, const std::string& filename, const TengShaderPart* part)
    : EengShaderPartInternal(TengExceptionClass{"EengInvalidToken"}, InvalidTokenBody(token, expected), line, col,
                             filename, part),
      token_(token),
      expected_(expected) {}

// Gives only the body; class name and place stand in the text handed to Exception. Both bodies
// come from InvalidTokenBody, so their wording can't drift apart.
std::string EengInvalidToken::GetMessage() const { return InvalidTokenBody(token_, expected_); }

// Built on EengShaderPart directly, unlike EengInvalidToken, so a handler for
// EengShaderPartInternal doesn't catch it.
EengUnexpectedToken::EengUnexpectedToken(const std::string& token, const std::string& expected, int32_t line,
                                         int32_t col, const std::string& filename, const TengShaderPart* part)
    : EengShaderPart(TengExceptionClass{"EengUnexpectedToken"}, "unexpected token: " + QuotedInput(token) + Expected(expected), line, col,
                     filename, part),
      token_(token),
      expected_(expected) {}

// Repeats the wording of the constructor; a change to one must be made to the other.
std::string EengUnexpectedToken::GetMessage() const { return "unexpected token: " + QuotedInput(token_) + Expected(expected_); }

EengInvalidParamter::EengInvalidParamter(const std::string& parameter, const std::string& expected,
                                         int32_t line, int32_t col, const std::string& filename,
                                         const TengShaderPart* part)
    : EengShaderPart(TengExceptionClass{"EengInvalidParamter"}, "invalid parameter: " + QuotedInput(parameter) + Expected(expected), line, col,
                     filename, part),
      parameter_(parameter),
      expected_(expected) {}

std::string EengInvalidParamter::GetMessage() const {
  return "invalid parameter: " + QuotedInput(parameter_) + Expected(expected_);
}

// An exact count is a range with equal bounds, which CountBody prints as one number.
EengInvalidParamterCount::EengInvalidParamterCount(const std::string& token, int32_t count,
                                                   const TengShaderPart* part)
    : EengInvalidParamterCount(token, count, count, part) {}

// Pass a negative maximum for a token that takes minimum or more parameters.
EengInvalidParamterCount::EengInvalidParamterCount(const std::string& token, int32_t minimum, int32_t maximum,
                                                   const TengShaderPart* part)
    : EengShaderPart(TengExceptionClass{"EengInvalidParamterCount"}, CountBody(token, minimum, maximum), part),
      token_(token),
      minimum_(minimum),
      maximum_(maximum) {}

// Both bounds take count, so GetMessage gives the same body as the constructor.
EengInvalidParamterCount::EengInvalidParamterCount(const std::string& token, int32_t count, int32_t line,
                                                   int32_t col, const std::string& filename,
                                                   const TengShaderPart* part)
    : EengShaderPart(TengExceptionClass{"EengInvalidParamterCount"}, CountBody(token, count, count), line, col, filename, part),
      token_(token),
      minimum_(count),
      maximum_(count) {}

std::string EengInvalidParamterCount::GetMessage() const { return CountBody(token_, minimum_, maximum_); }

EengInvalidIdentifier::EengInvalidIdentifier(const std::string& identifier, const TengShaderPart* part)
    : EengShaderPart(TengExceptionClass{"EengInvalidIdentifier"}, "invalid identifier: " + QuotedInput(identifier), part),
      identifier_(identifier) {}

EengInvalidIdentifier::EengInvalidIdentifier(const std::string& identifier, int32_t line, int32_t col,
                                             const std::string& filename, const TengShaderPart* part)
    : EengShaderPart(TengExceptionClass{"EengInvalidIdentifier"}, "invalid identifier: " + QuotedInput(identifier), line, col, filename, part),
      identifier_(identifier) {}

std::string EengInvalidIdentifier::GetMessage() const { return "invalid identifier: " + QuotedInput(identifier_); }

// The index comes last here but first in the text: (0, 1, 2) reads "index (2) out of range (0:1)".
EengOutOfRange::EengOutOfRange(int32_t minimum, int32_t maximum, int32_t index, const TengShaderPart* part)
    : EengShaderPartInternal(TengExceptionClass{"EengOutOfRange"}, Format("index (%d) out of range (%d:%d)", index, minimum, maximum),
                             part),
      minimum_(minimum),
      maximum_(maximum),
      index_(index) {}

std::string EengOutOfRange::GetMessage() const {
  return Format("index (%d) out of range (%d:%d)", index_, minimum_, maximum_);
}

// The message points at the part itself, which can stand some way from the name; the other
// overload takes a closer place from the caller.
EengUnknownIdentifier::EengUnknownIdentifier(const std::string& identifier, const TengShaderPart* part)
    : EengShaderPart(TengExceptionClass{"EengUnknownIdentifier"}, "unknown identifier: " + QuotedInput(identifier), part),
      identifier_(identifier) {}

EengUnknownIdentifier::EengUnknownIdentifier(const std::string& identifier, int32_t line, int32_t col,
                                             const std::string& filename, const TengShaderPart* part)
    : EengShaderPart(TengExceptionClass{"EengUnknownIdentifier"}, "unknown identifier: " + QuotedInput(identifier), line, col, filename, part),
      identifier_(identifier) {}

std::string EengUnknownIdentifier::GetMessage() const { return "unknown identifier: " + QuotedInput(identifier_); }

}  // namespace tsq
