#pragma once
// The root of an MCF settings tree, which reads and writes the whole tree as text on a stream.
#include "foundation/mcf_section.h"

namespace tsq {

class TutlMCFFile : public TutlMCFSection {
public:
  // An empty tree, loaded from stream when one is given. Raises EArgumentException for a mode
  // other than 0, 1 or 2.
  explicit TutlMCFFile(TStream* stream = nullptr, TutlMCFLineEndMarkerMode mode = 1);

  // Replaces the whole content by the text from the stream's position on. A failed load keeps
  // what was read before the error.
  void LoadFromStream(TStream& stream);
  // Writes the whole tree at the stream's position.
  void SaveToStream(TStream& stream) const;


private:
  TutlMCFLineEndMarkerMode lineEndMarkerMode_;
};

}  // namespace tsq
