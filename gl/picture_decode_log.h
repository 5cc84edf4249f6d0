#pragma once
// A picture reader whose signature matched but whose decoder gave up answers "not this format",
// so that the next reader gets its chance and the caller reports an unknown file. The decoder's
// reason would be lost that way; it goes to the log instead.
#include <string>

namespace tsq {

// Logs at warning level that a file of format (such as "PNG") was not decoded, and why; an
// empty reason says that the decoder gave none.
void LogUndecodedPicture(const char* format, const std::string& reason);

}  // namespace tsq
