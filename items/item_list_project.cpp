// Saving and loading the project file: a tar archive with the items' data members first and the
// configuration "config.mcf" last, one section per item and the links between them.
#include <sys/stat.h>

#include <algorithm>
#include <charconv>
#include <map>
#include <vector>

#include "foundation/exceptions.h"
#include "foundation/file_replacement.h"
#include "foundation/format.h"
#include "foundation/mcf_file.h"
#include "foundation/quoted_input.h"
#include "foundation/wait_serving_gui.h"
#include "items/beside_gui_files.h"
#include "items/item_2d.h"
#include "items/item_class.h"
#include "items/item_consumer.h"
#include "items/item_list.h"
#include "items/tar_file_reader.h"
#include "items/tar_file_writer.h"

namespace tsq {
namespace {

constexpr const char* kConfigMember = "config.mcf";
constexpr TutlMCFLineEndMarkerMode kConfigMode = 1;
// Far more items than any project holds (each node window takes room on the canvas, each 2D
// item a texture); a file that asks for more is refused before it costs gigabytes in items.
constexpr int32_t kMaxProjectItems = 10000;

std::string SourceKey(int32_t index) { return Format("%.3d", index); }

void SaveSources(IItemConsumer& consumer, TutlMCFSection& section) {
  TutlMCFSection& sources = section.Section("Sources");
  for (int32_t slot = 0; slot < consumer.GetSourceCount(); ++slot)
    if (TItem2D* source = consumer.GetSource(slot)) sources.SetString(SourceKey(slot), ItemSectionName(source));
}

// Only a whole decimal number is a slot index.
bool ParseSourceIndex(const std::string& key, int32_t& index) {
  const char* end = key.data() + key.size();
  const auto [rest, error] = std::from_chars(key.data(), end, index);
  return !key.empty() && error == std::errc() && rest == end;
}

using TItemsByName = std::map<std::string, TItem*>;

void LoadSources(IItemConsumer& consumer, TutlMCFSection& sources, const TItemsByName& items) {
  for (int32_t i = 0; i < sources.GetValueCount(); ++i) {
    const std::string key = sources.GetValueName(i);
    int32_t index = 0;
    if (!ParseSourceIndex(key, index)) throw Exception("invalid source index: " + QuotedInput(key));
    const auto found = items.find(sources.GetString(key));
    if (found == items.end()) throw Exception("invalid source name: " + QuotedInput(key));
    auto* source = dynamic_cast<TItem2D*>(found->second);
    if (!source) throw Exception("source is not a 2D item: " + QuotedInput(key));
    consumer.SetSource(index, source);
  }
}

void RestoreItem(TItem& item, const std::string& name, TutlMCFSection& section, IutlFileReader& reader,
                 const TItemsByName& items) {
  item.LoadSettings(section);
  item.LoadData(reader, name);
  auto* consumer = dynamic_cast<IItemConsumer*>(&item);
  if (consumer && section.SectionExists("Sources")) LoadSources(*consumer, section.Section("Sources"), items);
}

// Releases the held-back jobs of every 2D item; a failure of one does not keep the others held.
void ReleaseItems(const TItemsByName& items, std::exception_ptr& error) {
  for (const auto& [name, item] : items) {
    auto* item2D = dynamic_cast<TItem2D*>(item);
    if (!item2D) continue;
    try {
      item2D->EndUpdate();
    } catch (...) {
      if (!error) error = std::current_exception();
    }
  }
}

// The node windows' stacking becomes each item's place among the project's windows, bottom
// first: saving a project that was only opened writes the same file again.
void RankStacking(const std::vector<TItemPtr<>>& items) {
  std::vector<TItem*> bottomFirst;
  for (const auto& item : items) bottomFirst.push_back(item.get());
  std::stable_sort(bottomFirst.begin(), bottomFirst.end(),
                   [](const TItem* a, const TItem* b) { return a->Stacking() < b->Stacking(); });
  for (size_t place = 0; place < bottomFirst.size(); ++place) bottomFirst[place]->SetStacking(static_cast<int64_t>(place));
}

// The file a project is read from, for its archive's messages; empty for a stream that is no file
// (a preset of the data archive).
std::string ProjectFileName(const TStream& stream) {
  const auto* file = dynamic_cast<const TFileStream*>(&stream);
  return file ? file->ShownName() : std::string();
}

// The configuration is parsed beside the GUI thread, as the members are read: one value can be
// tens of megabytes (a caption pasted whole), which takes long enough to be seen. Its text goes
// once parsed, before the items take their settings.
void ReadConfig(IutlFileReader& reader, TutlMCFFile& file) {
  TMemoryStream config;
  if (!reader.LoadStream(kConfigMember, config)) throw Exception("invalid file");
  config.SetPosition(0);
  RunBesideGui([&] { file.LoadFromStream(config); });
}

bool FileExists(const std::string& fileName) {
  struct stat info {};
  return stat(fileName.c_str(), &info) == 0;
}

}  // namespace

// The file is written, flushed to the disk and put in place beside the GUI thread: at the sizes
// of pictures users make each of them takes long enough to be seen.
void TItemList::SaveToFile(const std::string& fileName) {
  TFileReplacement replacement(fileName);
  {
    TTarFileWriter tarWriter(replacement.TemporaryName(), fileName);
    TBesideGuiFileWriter writer(tarWriter);
    TMemoryStream config;
    WriteProject(writer, config);
    config.SetPosition(0);
    writer.SaveStream(kConfigMember, config);
    RunBesideGui([&] { tarWriter.Finish(); });
  }
  RunBesideGui([&] { replacement.Commit(); });
}

// Writing the data members waits for the render thread and serves the GUI meanwhile, where a
// click that came just before the save (a node window raised) can still land: the configuration
// is taken whole first, so that the file holds the project as it was when the save began.
void TItemList::WriteProject(IutlFileWriter& writer, TStream& config) {
  TutlMCFFile file(nullptr, kConfigMode);
  RankStacking(items_);
  for (const auto& item : items_) {
    TutlMCFSection& section = file.Section("Items." + ItemSectionName(item.get()));
    item->SaveSettings(section);
    if (auto* consumer = dynamic_cast<IItemConsumer*>(item.get())) SaveSources(*consumer, section);
  }
  file.SaveToStream(config);
  for (const auto& item : items_) item->SaveData(writer, ItemSectionName(item.get()));
}

// The new project is built beside the current one, which goes only once the new one is whole:
// a file that turns out broken halfway (cut off, a bad link, a bad setting) leaves the user the
// project they had, not half of the new one or nothing.
void TItemList::LoadFromStream(TStream& stream) {
  const int32_t current = GetCount();
  loading_ = true;
  try {
    try {
      ReadProject(stream);
    } catch (...) {
      DeleteFrom(current);
      throw;
    }
    // The current items go last first, as Clear takes them.
    for (int32_t i = current - 1; i >= 0; --i) Delete(i);
  } catch (...) {
    EndLoad();
    throw;
  }
  EndLoad();
}

void TItemList::EndLoad() {
  loading_ = false;
  loadEndHandlers_.CallForwards();
}

void TItemList::DeleteFrom(int32_t first) {
  while (GetCount() > first) Delete(GetCount() - 1);
}

void TItemList::ReadProject(TStream& stream) {
  TItemsByName items;
  TTarFileReader tarReader(stream, ProjectFileName(stream));
  TBesideGuiFileReader reader(tarReader);
  TutlMCFFile file(nullptr, kConfigMode);
  std::exception_ptr error;
  try {
    ReadConfig(reader, file);

    // First every item, with its jobs held back, so that links can find any of them.
    TutlMCFSection& sections = file.Section("Items");
    if (sections.GetSectionCount() > kMaxProjectItems) {
      throw Exception(Format("too many items in the project: %d (at most %d)", sections.GetSectionCount(),
                             kMaxProjectItems));
    }
    for (int32_t i = 0; i < sections.GetSectionCount(); ++i) {
      const std::string className = sections.GetSectionByIndex(i).GetString("ClassName", "");
      const TItemClass* itemClass = FindItemClass(className);
      if (!itemClass) throw Exception("invalid item class: " + QuotedInput(className));
      TItem* item = AddItem(*itemClass);
      items[sections.GetSectionName(i)] = item;
      if (auto* item2D = dynamic_cast<TItem2D*>(item)) item2D->BeginUpdate(TItemProperties());
    }
    for (const auto& [name, item] : items) RestoreItem(*item, name, sections.Section(name), reader, items);
  } catch (...) {
    error = std::current_exception();
  }
  ReleaseItems(items, error);
  if (error) std::rethrow_exception(error);
}

void TItemList::LoadFromFile(const std::string& fileName) {
  if (!FileExists(fileName)) throw EFileDoesntExists(fileName);
  TFileStream stream(fileName, fmOpenRead);
  LoadFromStream(stream);
}

}  // namespace tsq
