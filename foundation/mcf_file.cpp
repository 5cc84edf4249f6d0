/*
 * Replaces the sections and values with those read from a stream, or writes them out, using the
 * stored line end marker mode.
 */
#include "foundation/mcf_file.h"

#include "foundation/exception.h"
#include "foundation/format.h"

namespace tsq {

TutlMCFFile::TutlMCFFile(TStream* stream, TutlMCFLineEndMarkerMode mode) : lineEndMarkerMode_(mode) {
  if (mode < 0 || mode > 2) throw EArgumentException(Format("invalid line end marker mode: %d", mode));
  if (stream) LoadFromStream(*stream);
}

void TutlMCFFile::LoadFromStream(TStream& stream) {
  // The old contents go first, so they are lost even if reading raises.
  ClearSections();
  ClearValues();
  ReadSection(stream, lineEndMarkerMode_, 0);
}

void TutlMCFFile::SaveToStream(TStream& stream) const { WriteSection(stream, std::string(), lineEndMarkerMode_); }

}  // namespace tsq
