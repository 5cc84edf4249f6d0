#include "items/beside_gui_files.h"

#include <gtest/gtest.h>

#include <thread>

#include "foundation/exception.h"
#include "foundation/pumped_gui_dispatcher.h"

namespace tsq {
namespace {

// A member store that is to be called beside the GUI thread, and whose calls end only once the
// GUI thread has served a call of theirs.
class TGuiServedFiles : public IutlFileReader, public IutlFileWriter {
public:
  explicit TGuiServedFiles(TPumpedGuiDispatcher& gui) : gui_(gui) {}
  bool LoadStream(const std::string& name, TStream& stream) override {
    ServedBesideTheGui();
    if (name != "member") return false;
    stream.Write(data_.data(), static_cast<int64_t>(data_.size()));
    return true;
  }
  void SaveStream(const std::string& name, TStream& stream) override {
    ServedBesideTheGui();
    if (name == "refused") throw EWriteError("disk full");
    data_.resize(static_cast<size_t>(stream.Size() - stream.Position()));
    stream.Read(data_.data(), static_cast<int64_t>(data_.size()));
  }

private:
  void ServedBesideTheGui() {
    EXPECT_NE(std::this_thread::get_id(), guiThread_) << "a member was read or written on the GUI thread";
    gui_.Synchronize([] {});
  }

  TPumpedGuiDispatcher& gui_;
  const std::thread::id guiThread_ = std::this_thread::get_id();
  std::string data_;
};

TEST(BesideGuiFiles, MembersAreReadAndWrittenWhileTheGuiThreadServesItsCalls) {
  TPumpedGuiDispatcher dispatcher;
  IGuiDispatcher* previous = SetGuiDispatcher(&dispatcher);
  TGuiServedFiles files(dispatcher);
  TBesideGuiFileWriter writer(files);
  TBesideGuiFileReader reader(files);

  TMemoryStream written;
  written.Write("pixels", 6);
  written.SetPosition(0);
  writer.SaveStream("member", written);
  TMemoryStream read;
  EXPECT_TRUE(reader.LoadStream("member", read));
  EXPECT_EQ(read.ToString(), "pixels");
  EXPECT_FALSE(reader.LoadStream("missing", read));
  // The failure of a write reaches the saver.
  written.SetPosition(0);
  EXPECT_THROW(writer.SaveStream("refused", written), EWriteError);
  SetGuiDispatcher(previous);
}

}  // namespace
}  // namespace tsq
