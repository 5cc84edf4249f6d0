// The project loader on archives of many members that a short input describes, since a whole
// archive as input stays near the few kilobytes of its seeds (about ten members). The input
// gives the number of filler members (up to 20,000, their names repeating), the items (texture
// items and two-slot consumers) with their links, whether each has its data member, a second
// member of the same name behind it, where "config.mcf" lies (and a second one), and where the
// archive is cut off. Then:
// - the archive reader answers every name with its first regular member, as a walk from the
//   first member finds it, having walked the headers once (a cut archive may refuse);
// - the item list loads the archive over a project of one item, which stays, alone, when the
//   load is refused, and is gone when it is not.
// The world of items is project_fuzz_world.h's.
// fuzz-links: tsq_items PkgConfig::ARCHIVE PkgConfig::GTK2
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "items/tar_file_reader.h"
#include "project_fuzz_world.h"
#include "project_tar.h"

namespace tsq {
namespace {

using fuzz::TFuzzConsumerItem;
using fuzz::TarOf;
using TMembers = std::vector<fuzz::TTarMember>;

// The input read byte by byte; zeros once it is used up.
class TInputCursor {
public:
  TInputCursor(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  uint32_t Byte() { return at_ < size_ ? data_[at_++] : 0; }
  uint32_t Word() { return Byte() << 8 | Byte(); }

private:
  const uint8_t* data_;
  size_t size_;
  size_t at_ = 0;
};

std::string RawPicture(uint32_t seed) {
  TMemoryStream stream;
  fuzz::WriteRawPicture(stream, 1 + static_cast<int32_t>(seed % 3), 2, seed % 2 ? tfRGBA8ub4 : tfLuminance8ub1);
  return stream.ToString();
}

struct TProject {
  TMembers members;
  bool cut = false;
  uint32_t cutAt = 0;  // in 128ths of the archive
};

// The configuration of the items the input describes, and their data members (with a second,
// broken member of the same name behind some).
std::string ItemsOf(TInputCursor& input, TMembers& data) {
  const uint32_t items = input.Byte() % 9;
  std::string config = "Items:\n";
  for (uint32_t i = 0; i < items; ++i) {
    const uint32_t flags = input.Byte();
    const std::string name = "Item" + std::to_string(i);
    const bool consumer = flags & 1;
    config += "  " + name + ":\n    ClassName = " + (consumer ? TFuzzConsumerItem::kClassName : "TTextureItem") + "\n";
    if (consumer && (flags & 8)) config += "    Sources:\n      00" + std::to_string(flags >> 7) + " = Item" +
                                           std::to_string((flags >> 4) % 8 % items) + "\n    end\n";
    config += "  end\n";
    if (flags & 2) data.push_back({name + ".raw", RawPicture(flags)});
    if (flags & 4) data.push_back({name + ".raw", "a second member of the name, not a picture"});
  }
  return config + "end\n";
}

TProject ProjectOf(const uint8_t* bytes, size_t size) {
  TInputCursor input(bytes, size);
  const uint32_t fillers = input.Word() % 20001;
  const uint32_t fillerNames = 1 + input.Byte() * 97;
  const uint32_t placing = input.Byte();
  TMembers data;
  const std::string config = ItemsOf(input, data);
  const uint32_t cut = input.Byte();
  TProject project;
  auto& members = project.members;
  if (placing & 1) members.push_back({"config.mcf", config});
  for (uint32_t i = 0; i < fillers; ++i) {
    members.push_back({"filler/" + std::to_string(i % fillerNames), i % 3 ? std::to_string(i) : ""});
    if (i == fillers / 2 && (placing & 2)) members.insert(members.end(), data.begin(), data.end());
  }
  if (!(placing & 2)) members.insert(members.end(), data.begin(), data.end());
  members.push_back({"config.mcf", placing & 4 ? "Items:\n  junk\n" : config});
  if (placing & 8) members.push_back({"config.mcf", "a second configuration, never read"});
  project.cut = cut & 0x80;
  project.cutAt = cut & 0x7f;
  return project;
}

// The first member of each name, as a walk from the first member finds it.
std::map<std::string, std::string> FirstMembers(const TMembers& members) {
  std::map<std::string, std::string> first;
  for (const auto& member : members) first.emplace(member.name, member.bytes);
  return first;
}

void CheckReader(TStream& archive, const TProject& project, size_t archiveSize) {
  TTarFileReader reader(archive);
  for (const auto& member : FirstMembers(project.members)) {
    TMemoryStream copied;
    bool found = false;
    fuzz::Refusable([&] { found = reader.LoadStream(member.first, copied); });
    if (copied.Size() > static_cast<int64_t>(archiveSize)) __builtin_trap();
    if (!project.cut && (!found || copied.ToString() != member.second)) __builtin_trap();
  }
  TMemoryStream none;
  bool foundNone = false;
  fuzz::Refusable([&] { foundNone = reader.LoadStream("no such member", none); });
  if (foundNone || reader.HeaderWalks() != 1) __builtin_trap();
}

TItem* previous = nullptr;

void CheckLoad(TStream& archive) {
  if (!previous) previous = ItemList().AddItem(ItemClassOf<TFuzzConsumerItem>());
  archive.SetPosition(0);
  bool refused = false;
  try {
    ItemList().LoadFromStream(archive);
  } catch (const Exception&) {
    refused = true;
  }
  if (refused && (ItemList().GetCount() != 1 || ItemList().GetItem(0) != previous)) __builtin_trap();
  if (!refused && ItemList().IndexOf(previous) >= 0) __builtin_trap();
  fuzz::SettleItems();
  if (refused) return;
  fuzz::ClearItems();
  previous = nullptr;
}

void WriteNoSeeds(const std::filesystem::path&) {}

}  // namespace
}  // namespace tsq

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  tsq::fuzz::StartWorld(*argc, *argv, tsq::WriteNoSeeds);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace tsq;
  const TProject project = ProjectOf(data, size);
  std::string tar = TarOf(project.members);
  if (project.cut) tar.resize(tar.size() * project.cutAt / 128);
  TMemoryStream archive;
  fuzz::FillStream(archive, reinterpret_cast<const uint8_t*>(tar.data()), tar.size());
  CheckReader(archive, project, tar.size());
  CheckLoad(archive);
  return 0;
}
