/*
 * Builds the messages that depend on constructor arguments, so that the header needs no formatting
 * code.
 */
#include "foundation/exceptions.h"

#include "foundation/format.h"
#include "foundation/quoted_input.h"

namespace tsq {

// Index 7 with bounds 0 and 4 gives "index (7) out of range (0:4)".
EOutOfRange::EOutOfRange(int32_t index, int32_t min, int32_t max)
    : Exception(Format("index (%d) out of range (%d:%d)", index, min, max)) {}

EArgumentNil::EArgumentNil(const std::string& argumentName)
    : Exception(Format("argument '%s' can not be nil!", argumentName)) {}

EFileDoesntExists::EFileDoesntExists(const std::string& fileName) : Exception("file doesn't exists: " + fileName) {}

EutlEnumConvert::EutlEnumConvert(const std::string& text, const std::string& typeName)
    : EConvertError(Format("%s is not a %s", QuotedInput(text), typeName)) {}

}  // namespace tsq
