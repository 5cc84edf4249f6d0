/*
 * Gives callers failure classes to catch singly or by family: both key errors fall under EutlMap,
 * the enumeration error under EConvertError, and the others derive straight from Exception. Each
 * class overrides ClassName, since the inherited one would report its base's name. The message is
 * complete once the constructor has run.
 */
#pragma once
// The foundation library's shared exception classes and their fixed messages.
#include <cstdint>
#include <string>

#include "foundation/exception.h"

namespace tsq {

class EOutOfRange : public Exception {
public:
  // The bounds only go into the message; nothing is compared here, so the thrower does the range
  // check.
  EOutOfRange(int32_t index, int32_t min, int32_t max);
  const char* ClassName() const noexcept override { return "EOutOfRange"; }
};

class EArgumentNil : public Exception {
public:
  explicit EArgumentNil(const std::string& argumentName);
  const char* ClassName() const noexcept override { return "EArgumentNil"; }
};

class EFileDoesntExists : public Exception {
public:
  explicit EFileDoesntExists(const std::string& fileName);
  const char* ClassName() const noexcept override { return "EFileDoesntExists"; }
};

// Keeps the numeric wait result beside the message, so that a handler can tell outcomes apart
// without parsing text.
class EWait : public Exception {
public:
  EWait(std::string message, uint32_t waitResult) : Exception(std::move(message)), waitResult_(waitResult) {}
  const char* ClassName() const noexcept override { return "EWait"; }
  uint32_t WaitResult() const noexcept { return waitResult_; }

private:
  uint32_t waitResult_;
};

// These inherit their base's constructors, so the thrower supplies the whole message.
TSQ_DECLARE_EXCEPTION(EInvalidOperation, Exception);
TSQ_DECLARE_EXCEPTION(ENotSupported, Exception);
TSQ_DECLARE_EXCEPTION(EutlMap, Exception);

class EutlMapKeyNotFound : public EutlMap {
public:
  EutlMapKeyNotFound() : EutlMap("key not found") {}
  const char* ClassName() const noexcept override { return "EutlMapKeyNotFound"; }
};

class EutlMapKeyAlreadyExists : public EutlMap {
public:
  EutlMapKeyAlreadyExists() : EutlMap("key already exists") {}
  const char* ClassName() const noexcept override { return "EutlMapKeyAlreadyExists"; }
};

class EutlEnumConvert : public EConvertError {
public:
  EutlEnumConvert(const std::string& text, const std::string& typeName);
  const char* ClassName() const noexcept override { return "EutlEnumConvert"; }
};

}  // namespace tsq
