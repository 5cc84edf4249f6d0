/*
 * Collects a project in memory and writes it out as one archive. AddItem hands out the name by
 * which Settings and Link reach the item's section and SetPicture names its member. Contents wait
 * in members_ until SaveToFile, which changes neither them nor config_.
 */
#include "tools/presetgen/preset_project.h"

#include "foundation/format.h"
#include "items/tar_file_writer.h"

namespace tsq::presetgen {
namespace {

// A node window is 100 x 107 pixels around its position.
constexpr int kCellWidth = 124;
// Leaves 15 pixels between rows (122 - 107), as kCellWidth leaves 24 between columns.
constexpr int kCellHeight = 122;
constexpr int kFirstX = 64;
constexpr int kFirstY = 62;

// The program stores projects with this line end mode; a preset must read back the same way.
constexpr TutlMCFLineEndMarkerMode kConfigMode = 1;

}  // namespace

TPresetProject::TPresetProject() : config_(nullptr, kConfigMode) {}

std::string TPresetProject::AddItem(const std::string& className, const std::string& caption, TGridPlace place) {
  // Counting starts at 1 and runs in 16 hexadecimal digits, so the tenth name ends in A.
  const std::string name = Format("Item%.16X", static_cast<unsigned long long>(++itemCount_));
  TutlMCFSection& section = Settings(name);
  section.SetString("ClassName", className);
  section.SetString("Caption", caption);
  // Column 2, for example, stands at 64 + 2 * 124 = 312.
  section.SetInt("PositionX", kFirstX + place.Column * kCellWidth);
  section.SetInt("PositionY", kFirstY + place.Row * kCellHeight);
  return name;
}

TutlMCFSection& TPresetProject::Settings(const std::string& item) { return config_.Section("Items." + item); }

void TPresetProject::Link(const std::string& item, int slot, const std::string& source) {
  // The slot number is the key, padded to three digits: slot 1 is "001".
  Settings(item).Section("Sources").SetString(Format("%.3d", slot), source);
}

void TPresetProject::SetPicture(const std::string& item, TglBitmapData& picture) {
  TMemoryStream stream;
  picture.SaveToStream(stream, ftRAW);
  AddMember(item + ".raw", stream.ToString());
}

void TPresetProject::AddMember(const std::string& name, const std::string& content) {
  members_.push_back({name, content});
}

void TPresetProject::SaveToFile(const std::string& fileName) const {
  TTarFileWriter writer(fileName);
  for (const TMember& member : members_) {
    TMemoryStream stream;
    stream.WriteBuffer(member.Content.data(), static_cast<int64_t>(member.Content.size()));
    // Writing left the position at the end, so it goes back for the tar writer to read from the
    // start.
    stream.SetPosition(0);
    writer.SaveStream(member.Name, stream);
  }
  TMemoryStream config;
  config_.SaveToStream(config);
  config.SetPosition(0);
  writer.SaveStream("config.mcf", config);
  writer.Finish();
}

}  // namespace tsq::presetgen
