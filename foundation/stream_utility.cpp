/*
 * Holds the stream for the reader and writer, refusing null at once so that Stream() can
 * dereference it unchecked.
 */
#include "foundation/stream_utility.h"

#include "foundation/exceptions.h"

namespace tsq {

TutlStreamUtility::TutlStreamUtility(TStream* stream, bool ownsStream) : stream_(stream), ownsStream_(ownsStream) {
  if (!stream) throw EArgumentNil("aStream");
}

TutlStreamUtility::~TutlStreamUtility() {
  if (ownsStream_) delete stream_;
}

}  // namespace tsq
