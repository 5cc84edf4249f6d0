/*
 * Turns a failed picture decode into one warning in the log, with a stock phrase for an empty
 * reason.
 */
#include "gl/picture_decode_log.h"

#include "foundation/logger.h"

namespace tsq {

void LogUndecodedPicture(const char* format, const std::string& reason) {
  Logger().LogText(TutlLogLevel::llWarning, "TglBitmapData", "%s data not decoded: %s", format,
                   reason.empty() ? std::string("the decoder gave no reason") : reason);
}

}  // namespace tsq
