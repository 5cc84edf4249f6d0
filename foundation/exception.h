#pragma once
// The root of every exception the program raises. Messages are fixed English texts; the class
// name is part of what logs and dialogs show, so every class reports its own.
#include <exception>
#include <string>

namespace tsq {

class Exception : public std::exception {
public:
  explicit Exception(std::string message) : message_(std::move(message)) {}

  const std::string& Message() const noexcept { return message_; }
  virtual const char* ClassName() const noexcept { return "Exception"; }
  const char* what() const noexcept override { return message_.c_str(); }

private:
  std::string message_;
};

// Declares an exception class that only carries a message.
#define TSQ_DECLARE_EXCEPTION(Name, Base)                                    \
  class Name : public Base {                                                 \
  public:                                                                    \
    using Base::Base;                                                        \
    const char* ClassName() const noexcept override { return #Name; }        \
  }

// The run-time's own failure classes that the rest of the program catches by family.
TSQ_DECLARE_EXCEPTION(EStreamError, Exception);
TSQ_DECLARE_EXCEPTION(EFOpenError, EStreamError);
TSQ_DECLARE_EXCEPTION(EFCreateError, EStreamError);
TSQ_DECLARE_EXCEPTION(EReadError, EStreamError);
TSQ_DECLARE_EXCEPTION(EWriteError, EStreamError);
TSQ_DECLARE_EXCEPTION(EConvertError, Exception);
TSQ_DECLARE_EXCEPTION(EArgumentException, Exception);
TSQ_DECLARE_EXCEPTION(EResNotFound, Exception);
TSQ_DECLARE_EXCEPTION(EOutOfMemory, Exception);

// The class name of any exception: ours report their own, others their C++ kind.
const char* ExceptionClassName(const std::exception& e) noexcept;

}  // namespace tsq
