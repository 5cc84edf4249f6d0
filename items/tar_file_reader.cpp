#include "items/tar_file_reader.h"

#include "foundation/exception.h"

namespace tsq {

TTarFileReader::TTarFileReader(TStream& stream, const std::string& fileName)
    : stream_(stream), label_(fileName.empty() ? "project archive" : "project archive \"" + fileName + "\"") {}

TTarFileReader::~TTarFileReader() = default;

// A project is read member by member in an order of its own (the items' names); the one walk of
// the headers behind the reader answers every lookup.
bool TTarFileReader::Opened() {
  if (archive_) return true;
  if (refused_) {
    if (!damage_.empty()) throw EReadError(damage_);
    return false;
  }
  ++headerWalks_;
  refused_ = true;
  try {
    archive_ = std::make_unique<TvfsTarReader>(stream_, label_);
  } catch (const EvfsNotATarArchive&) {
    return false;
  } catch (const EvfsTarArchive& e) {
    damage_ = e.Message();
    throw EReadError(damage_);
  }
  refused_ = false;
  return true;
}

bool TTarFileReader::LoadStream(const std::string& name, TStream& stream) {
  if (!Opened()) return false;
  const TvfsTarMember* member = archive_->FindFirstRegular(name);
  if (member == nullptr) return false;
  try {
    archive_->ReadMemberData(*member, stream);
  } catch (const EvfsTarArchive& e) {
    throw EReadError(e.Message());
  }
  return true;
}

}  // namespace tsq
