// Opening the project of the bad-input report: 20,000 empty members and 2,000 texture items of
// 2 x 2 pixels, about 10 MB. It took 40 s while every member lookup walked the archive from its
// first member. One row is the time of the load (every item made, its settings, picture and links
// restored, its jobs posted), with the time until every item has its texture and preview in a
// note; the other its peak memory, until settled, against the file.
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "bench_driver.h"
#include "gl/bitmap_data.h"
#include "item_bench_world.h"
#include "items/item_list.h"
#include "items/tar_file_writer.h"
#include "bench_peak_memory.h"

namespace tsq::bench {
namespace {

const int kEmptyMembers = BenchCount(20000);
const int kTextures = BenchCount(2000);

void AddMember(TTarFileWriter& writer, const std::string& name, const std::string& bytes) {
  TMemoryStream stream;
  if (!bytes.empty()) stream.WriteBuffer(bytes.data(), static_cast<int64_t>(bytes.size()));
  stream.SetPosition(0);
  writer.SaveStream(name, stream);
}

std::string RawPicture(int seed) {
  TglBitmapBuffer pixels = AllocateBitmapBuffer(2 * 2 * 4);
  for (int i = 0; i < 16; ++i) pixels[i] = static_cast<uint8_t>(seed * 31 + i * 17);
  TglBitmapData picture;
  picture.SetData(std::move(pixels), tfRGBA8ub4, 2, 2);
  TMemoryStream stream;
  picture.SaveToStream(stream, ftRAW);
  return stream.ToString();
}

// The empty members first, then the pictures, the configuration last, as the report had them.
std::string WriteProject() {
  const std::string file = TItemBenchWorld::Get().Dir() + "/many-members.tsqp";
  TTarFileWriter writer(file);
  for (int i = 0; i < kEmptyMembers; ++i) AddMember(writer, "empty/" + std::to_string(i), "");
  std::string config = "Items:\n";
  for (int i = 0; i < kTextures; ++i) {
    const std::string name = "Item" + std::to_string(100000 + i);
    AddMember(writer, name + ".raw", RawPicture(i));
    config += "  " + name + ":\n    ClassName = TTextureItem\n  end\n";
  }
  AddMember(writer, "config.mcf", config + "end\n");
  writer.Finish();
  return file;
}

struct TProjectLoad {
  std::string file;
  std::vector<double> loads, peaks;

  std::vector<double> settled;

  // The time of one load into a fresh list, in ms; its items are then left to settle.
  double Open() {
    TItemList list;
    peaks.push_back(PeakGrowthMiB([&] {
      const auto start = std::chrono::steady_clock::now();
      loads.push_back(Milliseconds([&] { list.LoadFromFile(file); }));
      TItemBenchWorld::Get().WaitIdle(list);
      settled.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }));
    list.Clear();
    return loads.back();
  }
};

const TBenchRegistrar registrar("project load", [](std::vector<TBenchCase>& cases) {
  auto load = std::make_shared<TProjectLoad>();
  load->file = WriteProject();
  const double fileMiB = static_cast<double>(std::filesystem::file_size(load->file)) / kMiB;
  const std::string size = std::to_string(kEmptyMembers) + " + " + std::to_string(kTextures) + " members";
  TBenchCase time;
  time.name = "project load, empty members and 2 x 2 texture items";
  time.size = size;
  time.baselineName = "none";
  time.goal = 1000;
  time.figures = [load] { return Rounds([load] { return load->Open(); }, 0); };
  time.note = [load, fileMiB] {
    char note[160];
    std::snprintf(note, sizeof note, "%.1f MiB file; every item settled after %.0f ms, peak %.1f MiB (medians of %zu)",
                  fileMiB, Median(load->settled), Median(load->peaks), load->loads.size());
    return std::string(note);
  };
  cases.push_back(time);
  TBenchCase peak;
  peak.name = "project load, empty members and 2 x 2 texture items, peak memory";
  peak.size = size;
  peak.baselineName = "the project file";
  peak.unit = "MiB";
  peak.goal = 3;
  peak.goalIsRatio = true;
  peak.figures = [load, fileMiB] {
    return Rounds(
        [load] {
          load->Open();
          return load->peaks.back();
        },
        fileMiB);
  };
  cases.push_back(peak);
});

}  // namespace
}  // namespace tsq::bench
