// Opening the project of the bad-input report: 20,000 empty members and 2,000 texture items of
// 2 x 2 pixels, about 10 MB. It took 40 s while every member lookup walked the archive from its
// first member. One row is the time of the load (every item made, its settings, picture and links
// restored, its jobs posted), with the time until every item has its texture and preview in a
// note; the other its peak memory, until settled, against the file.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "bench_driver.h"
#include "foundation/gui_dispatch.h"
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

// A project of one item whose caption is 64 MiB of text, as a caption pasted whole makes it: its
// peak memory against the file (copies of the value for each step of reading it once took twelve
// times the file) and the GUI thread's longest gap meanwhile (the reading held it 2 s).
const int64_t kCaptionBytes = BenchCount(64) * 1024 * 1024;

std::string WriteCaptionProject() {
  const std::string file = TItemBenchWorld::Get().Dir() + "/long-caption.tsqp";
  const std::string words = "a caption pasted whole ";
  std::string caption;
  caption.reserve(static_cast<size_t>(kCaptionBytes) + words.size());
  while (static_cast<int64_t>(caption.size()) < kCaptionBytes) caption += words;
  TTarFileWriter writer(file);
  AddMember(writer, "config.mcf",
            "Items:\n  Item100000:\n    Caption = '" + caption + "'\n    ClassName = TTextureItem\n  end\nend\n");
  writer.Finish();
  return file;
}

// The longest wait of a call handed to the GUI thread every millisecond while body runs there.
double LongestGuiGapMs(const std::function<void()>& body) {
  using Clock = std::chrono::steady_clock;
  struct TGaps {
    std::mutex lock;
    Clock::time_point end = Clock::time_point::max();
    double longestMs = 0;
  };
  auto gaps = std::make_shared<TGaps>();
  std::atomic<bool> stop{false};
  std::thread ticker([&] {
    while (!stop) {
      const auto posted = Clock::now();
      GuiDispatcher().Queue([gaps, posted] {
        std::lock_guard<std::mutex> hold(gaps->lock);
        const auto ran = std::min(Clock::now(), gaps->end);
        gaps->longestMs = std::max(gaps->longestMs, std::chrono::duration<double, std::milli>(ran - posted).count());
      });
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  });
  body();
  {
    std::lock_guard<std::mutex> hold(gaps->lock);
    gaps->end = Clock::now();
  }
  stop = true;
  ticker.join();
  GuiDispatcher().ProcessPending();
  std::lock_guard<std::mutex> hold(gaps->lock);
  return gaps->longestMs;
}

void AddLongCaption(std::vector<TBenchCase>& cases) {
  auto file = std::make_shared<std::string>(WriteCaptionProject());
  const double fileMiB = static_cast<double>(std::filesystem::file_size(*file)) / kMiB;
  auto gaps = std::make_shared<std::vector<double>>();
  auto loads = std::make_shared<std::vector<double>>();
  auto open = [file, gaps, loads] {
    TItemList list;
    const double peak = PeakGrowthMiB([&] {
      gaps->push_back(LongestGuiGapMs([&] { loads->push_back(Milliseconds([&] { list.LoadFromFile(*file); })); }));
    });
    list.Clear();
    return peak;
  };
  TBenchCase peak;
  peak.name = "project load, 64 MiB caption, peak memory";
  peak.size = "1 item";
  peak.baselineName = "the project file";
  peak.unit = "MiB";
  peak.goal = 3;
  peak.goalIsRatio = true;
  peak.figures = [open, fileMiB] { return Rounds(open, fileMiB); };
  peak.note = [loads] {
    char note[80];
    std::snprintf(note, sizeof note, "load %.0f ms (median of %zu)", Median(*loads), loads->size());
    return std::string(note);
  };
  cases.push_back(peak);
  TBenchCase gap;
  gap.name = "project load, 64 MiB caption, longest GUI gap";
  gap.size = "1 item";
  gap.baselineName = "none";
  gap.goal = 100;
  gap.figures = [open, gaps] {
    return Rounds(
        [open, gaps] {
          open();
          return gaps->back();
        },
        0);
  };
  cases.push_back(gap);
}

const TBenchRegistrar longCaption("project load, long caption", AddLongCaption);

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
