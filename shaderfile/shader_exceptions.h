/*
 * Defines a family of errors tied to shader parts, so that one handler for the root class,
 * EengShaderPart, catches them all. Constructors hand a class name and a body down to a protected
 * root constructor, because a virtual call made while the root is being built cannot reach the
 * subclass. Most subclasses keep the pieces they were given and override GetMessage to return
 * their own text. Every subclass except EengExpressionInternal also gets, from a macro, tagged
 * constructors for a finished body.
 */
#pragma once
// The shader file engine's exceptions. Each carries the part it belongs to (observed only, it may
// be gone by the time the exception is caught), the 0-based line, the 1-based column and the file
// name, and builds its whole message when it is made (exception_messages.cpp):
//   "<class> (<file without directory> <line + 1>:<col>): <body>", or "<class>: <body>" without a part.
#include <cstdint>
#include <string>

#include "foundation/exception.h"

namespace tsq {

class TengShaderPart;

// Selects the constructors that take the message body as it is instead of composing it.
struct TengPlainMessage {};
// The tag separates two calls that otherwise have the same argument types:
// EengInvalidIdentifier(text, part) takes text as an identifier, while
// EengInvalidIdentifier(kPlainMessage, text, part) takes it as the finished body.
inline constexpr TengPlainMessage kPlainMessage{};

// The class whose name leads a message, for the constructors that subclasses call.
struct TengExceptionClass {
  // A bare pointer, not a copy; the constructors here pass string literals, which outlive any
  // exception. The struct around it keeps the name from being taken for a message, since a const
  // char* converts to std::string.
  const char* Name;
};

// GetMessage returns an empty string at this level, so a handler for the root class that wants the
// full text must use the composed message instead.
class EengShaderPart : public Exception {
public:
  EengShaderPart(const std::string& msg, const TengShaderPart* part)
      : EengShaderPart(TengExceptionClass{"EengShaderPart"}, msg, part) {}
  // For errors whose position is not the part's own: TengShaderFile::LoadFromFile passes the
  // parser's line and column, with the file itself as the part, when a token is left over.
  EengShaderPart(const std::string& msg, int32_t line, int32_t col, const std::string& filename,
                 const TengShaderPart* part)
      : EengShaderPart(TengExceptionClass{"EengShaderPart"}, msg, line, col, filename, part) {}

  const char* ClassName() const noexcept override { return "EengShaderPart"; }
  virtual std::string GetMessage() const { return {}; }

  const TengShaderPart* Part() const { return part_; }
  int32_t Line() const { return line_; }
  int32_t Col() const { return col_; }
  const std::string& Filename() const { return filename_; }

protected:
  // For subclasses: exceptionClass names the class whose name leads the message.
  EengShaderPart(TengExceptionClass exceptionClass, const std::string& body, const TengShaderPart* part);
  EengShaderPart(TengExceptionClass exceptionClass, const std::string& body, int32_t line, int32_t col,
                 const std::string& filename, const TengShaderPart* part);

private:
  const TengShaderPart* part_ = nullptr;
  int32_t line_ = 0;
  int32_t col_ = 0;
  // A copy, like the line and column, so that the position can still be read after the tree that
  // held the part has been freed.
  std::string filename_;
};

// Declares the two plain constructors (with a part, positioned) of a class and its name.
#define TSQ_ENG_PLAIN_CONSTRUCTORS(Name, Base)                                                   \
public:                                                                                          \
  Name(TengPlainMessage, const std::string& msg, const TengShaderPart* part)                   \
      : Base(TengExceptionClass{#Name}, msg, part) {}                                                              \
  Name(TengPlainMessage, const std::string& msg, int32_t line, int32_t col,                   \
       const std::string& filename, const TengShaderPart* part)                                \
      : Base(TengExceptionClass{#Name}, msg, line, col, filename, part) {}                                      \
  const char* ClassName() const noexcept override { return #Name; }                              \
                                                                                                 \
protected:                                                                                       \
  using Base::Base;                                                                              \
                                                                                                 \
public:

// Also the base of EengInvalidToken and EengOutOfRange, so a handler for this class catches those
// two as well; EengUnexpectedToken is not among them.
class EengShaderPartInternal : public EengShaderPart {
  TSQ_ENG_PLAIN_CONSTRUCTORS(EengShaderPartInternal, EengShaderPart)
  EengShaderPartInternal(const std::string& msg, const TengShaderPart* part)
      : EengShaderPart(TengExceptionClass{"EengShaderPartInternal"}, msg, part), body_(msg) {}
  EengShaderPartInternal(const std::string& msg, int32_t line, int32_t col, const std::string& filename,
                         const TengShaderPart* part)
      : EengShaderPart(TengExceptionClass{"EengShaderPartInternal"}, msg, line, col, filename, part), body_(msg) {}
  std::string GetMessage() const override { return body_; }

private:
  // Set only by the constructors without the tag. After a tagged one it stays empty, and the text
  // is found only in the composed message.
  std::string body_;
};

// A sibling of EengShaderPartInternal: both keep the bare body, but a handler for one does not
// catch the other. A handler for this class does catch EengExpressionInternal.
class EengExpression : public EengShaderPart {
  TSQ_ENG_PLAIN_CONSTRUCTORS(EengExpression, EengShaderPart)
  EengExpression(const std::string& msg, const TengShaderPart* part)
      : EengShaderPart(TengExceptionClass{"EengExpression"}, msg, part), body_(msg) {}
  EengExpression(const std::string& msg, int32_t line, int32_t col, const std::string& filename,
                 const TengShaderPart* part)
      : EengShaderPart(TengExceptionClass{"EengExpression"}, msg, line, col, filename, part), body_(msg) {}
  std::string GetMessage() const override { return body_; }

private:
  std::string body_;
};

// Does without the macro, so it overrides ClassName by hand and has no constructor that takes a
// message. Code lets a handler tell cases apart without reading the text.
class EengExpressionInternal : public EengExpression {
public:
  EengExpressionInternal(int32_t code, const TengShaderPart* part);
  const char* ClassName() const noexcept override { return "EengExpressionInternal"; }
  int32_t Code() const { return code_; }

private:
  int32_t code_;
};

class EengInvalidToken : public EengShaderPartInternal {
  TSQ_ENG_PLAIN_CONSTRUCTORS(EengInvalidToken, EengShaderPartInternal)
  EengInvalidToken(const std::string& token, const std::string& expected, const TengShaderPart* part);
  EengInvalidToken(const std::string& token, const std::string& expected, int32_t line, int32_t col,
                   const std::string& filename, const TengShaderPart* part);
  std::string GetMessage() const override;

private:
  std::string token_, expected_;
};

// Derives straight from the root, unlike EengInvalidToken, and its token form needs an explicit
// position.
class EengUnexpectedToken : public EengShaderPart {
  TSQ_ENG_PLAIN_CONSTRUCTORS(EengUnexpectedToken, EengShaderPart)
  EengUnexpectedToken(const std::string& token, const std::string& expected, int32_t line, int32_t col,
                      const std::string& filename, const TengShaderPart* part);
  std::string GetMessage() const override;

private:
  std::string token_, expected_;
};

class EengInvalidParamter : public EengShaderPart {
  TSQ_ENG_PLAIN_CONSTRUCTORS(EengInvalidParamter, EengShaderPart)
  EengInvalidParamter(const std::string& parameter, const std::string& expected, int32_t line, int32_t col,
                      const std::string& filename, const TengShaderPart* part);
  std::string GetMessage() const override;

private:
  std::string parameter_, expected_;
};

class EengInvalidParamterCount : public EengShaderPart {
  TSQ_ENG_PLAIN_CONSTRUCTORS(EengInvalidParamterCount, EengShaderPart)
  EengInvalidParamterCount(const std::string& token, int32_t count, const TengShaderPart* part);
  // A negative maximum means "no maximum".
  EengInvalidParamterCount(const std::string& token, int32_t minimum, int32_t maximum,
                           const TengShaderPart* part);
  EengInvalidParamterCount(const std::string& token, int32_t count, int32_t line, int32_t col,
                           const std::string& filename, const TengShaderPart* part);
  std::string GetMessage() const override;

private:
  std::string token_;
  int32_t minimum_ = 0, maximum_ = 0;
};

class EengInvalidIdentifier : public EengShaderPart {
  TSQ_ENG_PLAIN_CONSTRUCTORS(EengInvalidIdentifier, EengShaderPart)
  EengInvalidIdentifier(const std::string& identifier, const TengShaderPart* part);
  EengInvalidIdentifier(const std::string& identifier, int32_t line, int32_t col, const std::string& filename,
                        const TengShaderPart* part);
  std::string GetMessage() const override;

private:
  std::string identifier_;
};

// Both bounds are inclusive: TengShaderFile::GetClassName passes 0 and GetClassCount() - 1, so
// with three classes an index of 4 is reported against the range 0 to 3.
class EengOutOfRange : public EengShaderPartInternal {
  TSQ_ENG_PLAIN_CONSTRUCTORS(EengOutOfRange, EengShaderPartInternal)
  EengOutOfRange(int32_t minimum, int32_t maximum, int32_t index, const TengShaderPart* part);
  std::string GetMessage() const override;

private:
  int32_t minimum_, maximum_, index_;
};

class EengUnknownIdentifier : public EengShaderPart {
  TSQ_ENG_PLAIN_CONSTRUCTORS(EengUnknownIdentifier, EengShaderPart)
  EengUnknownIdentifier(const std::string& identifier, const TengShaderPart* part);
  EengUnknownIdentifier(const std::string& identifier, int32_t line, int32_t col, const std::string& filename,
                        const TengShaderPart* part);
  std::string GetMessage() const override;

private:
  std::string identifier_;
};

// Keeps no body of its own, so GetMessage returns the root's empty string and the text is found
// only in the composed message.
class EengShaderPartThrow : public EengShaderPart {
  TSQ_ENG_PLAIN_CONSTRUCTORS(EengShaderPartThrow, EengShaderPart)
  EengShaderPartThrow(const std::string& msg, const TengShaderPart* part)
      : EengShaderPart(TengExceptionClass{"EengShaderPartThrow"}, msg, part) {}
};

}  // namespace tsq
