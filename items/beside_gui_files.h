#pragma once
// Project members read and written on a thread beside the GUI thread, which keeps serving its
// events meanwhile: the member of a large picture is tens of megabytes, and the disk may take a
// while to give or take it. Each call returns once the member is read or written, so the
// project's members still come and go one after the other, in the order of the calls.
#include "foundation/named_file.h"

namespace tsq {

class TBesideGuiFileReader final : public IutlFileReader {
public:
  // GUI thread; reader must outlive this one.
  explicit TBesideGuiFileReader(IutlFileReader& reader) : reader_(reader) {}
  bool LoadStream(const std::string& name, TStream& stream) override;

private:
  IutlFileReader& reader_;
};

class TBesideGuiFileWriter final : public IutlFileWriter {
public:
  // GUI thread; writer must outlive this one.
  explicit TBesideGuiFileWriter(IutlFileWriter& writer) : writer_(writer) {}
  void SaveStream(const std::string& name, TStream& stream) override;

private:
  IutlFileWriter& writer_;
};

}  // namespace tsq
