#pragma once
// Common base of the stream reader and writer: the stream they work on, whether they free it,
// and a stack for saved stream positions.
#include <cstdint>
#include <stack>

#include "foundation/stream.h"

namespace tsq {

class TutlStreamUtility {
public:
  // The stream must outlive the helper unless ownsStream hands it over; raises EArgumentNil
  // for a null stream.
  explicit TutlStreamUtility(TStream* stream, bool ownsStream = false);
  virtual ~TutlStreamUtility();
  TutlStreamUtility(const TutlStreamUtility&) = delete;
  TutlStreamUtility& operator=(const TutlStreamUtility&) = delete;

  TStream& Stream() const { return *stream_; }

private:
  TStream* stream_;
  bool ownsStream_;
  // Kept for helpers that save and restore positions; the destructor drops what is left.
  std::stack<int64_t> positionStack_;
};

}  // namespace tsq
