// What a texture item's load of a large picture costs: its time and its peak memory, an 8192²
// RGBA8 PNG against the picture's decoded size and against libpng decoding the file with one
// glTexImage2D and mipmaps; and the 16384² grey files of the bad-input report (an interlaced PNG
// and a 1-bit BMP), which as 8-bit RGBA textures would take four times their 256 MiB and are
// refused, and as grey textures load. The peak is the process's resident high-water mark,
// reset before each load, less what was resident before it: the render thread's and GL's
// memory count, as they do for the user.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "bench_driver.h"
#include "bench_peak_memory.h"
#include "image_bench_data.h"
#include "item_bench_world.h"
#include "items/item_class.h"
#include "items/texture_item.h"
#include "kit/dialog_service.h"
#include "raw_texture_load.h"
#include "tests/support/hostile_pictures.h"

namespace tsq::bench {
namespace {

// Takes the message box of a refused load, which would wait for a click.
class TRecordedMessages : public IDialogService {
public:
  TModalResult MessageDlg(const std::string&, const std::string& text, TMsgDlgType, TMsgDlgButtons) override {
    last = text;
    return mrOk;
  }
  bool ExecuteFileDialog(TFileDialogRequest&) override { return false; }
  bool InputQuery(const std::string&, const std::string&, std::string&) override { return false; }
  std::string last;
};

// A texture item made for one load and deleted after it, so that each load starts from nothing,
// its texture and preview included. Keeps the message of a refused load, "" for one that took.
struct TItemLoad {
  TItemLoad(std::string file, TglBitmapFormat format) : file(std::move(file)), format(format) {}

  std::string file;
  TglBitmapFormat format;
  std::string refusal;

  void Run() {
    TRecordedMessages messages;
    const TDialogServiceOverride answered(messages);
    TItemPtr<> item = ItemClassOf<TTextureItem>().Create();
    auto& texture = static_cast<TTextureItem&>(*item);
    texture.LoadFromFile(file, format);
    TItemBenchWorld::Get().WaitIdle(texture);
    refusal = messages.last;
  }
};

// A case of a load's peak memory against the picture it decodes to, at most three times that.
TBenchCase PeakAgainstPicture(std::string name, int side) {
  TBenchCase peak;
  peak.name = std::move(name);
  peak.size = SizeName(side);
  peak.baselineName = "decoded picture";
  peak.unit = "MiB";
  peak.goal = 3;
  peak.goalIsRatio = true;
  return peak;
}

void AddRgba8Cases(std::vector<TBenchCase>& cases) {
  const int kSide = BenchSide(8192);
  const std::string file = TItemBenchWorld::Get().Dir() + "/rgba8-8192.png";
  WriteBenchPng(file, kSide, tfRGBA8ub4);
  auto ours = std::make_shared<TItemLoad>(file, tfRGBA8ui1);
  auto baseline = std::make_shared<TRawTextureLoad>();
  baseline->file = file;
  baseline->size = kSide;
  baseline->channels = 4;
  baseline->mipmaps = true;
  const double decoded = static_cast<double>(kSide) * kSide * 4 / kMiB;
  cases.push_back({"texture item load PNG RGBA8", SizeName(kSide), [ours] { ours->Run(); },
                   [baseline] {
                     baseline->Run();
                     baseline->Release();
                   },
                   "libpng + glTexImage2D + mipmaps", 1.2});
  TBenchCase peak = PeakAgainstPicture("texture item load PNG RGBA8, peak memory", kSide);
  peak.figures = [ours, decoded] { return Rounds([ours] { return PeakGrowthMiB([ours] { ours->Run(); }); }, decoded); };
  cases.push_back(peak);
  TBenchCase bare = peak;
  bare.baselineName = "libpng + glTexImage2D + mipmaps";
  bare.goal = 1.5;
  bare.figures = [ours, baseline] {
    const double bareMiB = Rounds(
        [baseline] {
          return PeakGrowthMiB([baseline] {
            baseline->Run();
            baseline->Release();
          });
        },
        0).ours;
    return Rounds([ours] { return PeakGrowthMiB([ours] { ours->Run(); }); }, bareMiB);
  };
  cases.push_back(bare);
}

// Each file of the report as a texture of 8-bit RGBA, refused from its header within a second
// (its time, with its peak in a note), and of grey, loaded (its peak against the 256 MiB it
// decodes to, with its time in a note).
void AddReportCases(std::vector<TBenchCase>& cases) {
  const std::string dir = TItemBenchWorld::Get().Dir();
  for (const test::THostilePicture& picture : {test::InterlacedGreyPng(), test::OneBitBmp(16384)}) {
    const std::string file = dir + "/" + picture.name;
    test::WriteSparseFile(picture, file);
    for (TglBitmapFormat format : {tfRGBA8ui1, tfLuminance8ub1}) {
      const bool refused = format == tfRGBA8ui1;
      auto load = std::make_shared<TItemLoad>(file, format);
      auto times = std::make_shared<std::vector<double>>(), peaks = std::make_shared<std::vector<double>>();
      TBenchCase bench;
      bench.name = picture.name + " as " + BitmapFormatName(format) + (refused ? ", time" : ", peak memory");
      bench.size = "16384²";
      bench.baselineName = refused ? "none" : "decoded picture";
      bench.unit = refused ? "ms" : "MiB";
      bench.goal = refused ? 1000 : 3;
      bench.goalIsRatio = !refused;
      bench.figures = [load, times, peaks, refused] {
        return Rounds(
            [load, times, peaks, refused] {
              times->push_back(Milliseconds([&] { peaks->push_back(PeakGrowthMiB([load] { load->Run(); })); }));
              return refused ? times->back() : peaks->back();
            },
            refused ? 0 : 256);
      };
      bench.note = [load, times, peaks, refused] {
        const std::string result = load->refusal.empty() ? "loaded" : "refused (\"" + load->refusal + "\")";
        char figure[64];
        if (refused) std::snprintf(figure, sizeof figure, "; peak %.1f MiB", Median(*peaks));
        else std::snprintf(figure, sizeof figure, "; %.0f ms", Median(*times));
        return result + figure + " (median of " + std::to_string(times->size()) + ")";
      };
      cases.push_back(bench);
    }
  }
}

// Progressive grey JPEGs as luminance textures: the decoder keeps every coefficient of such a
// file (2 bytes a pixel) besides the picture, so its peak is three times the picture at least;
// the 16384² one was refused as an unknown file, the 12000² one peaked at 3.2 times.
void AddProgressiveJpegCases(std::vector<TBenchCase>& cases) {
  const std::string dir = TItemBenchWorld::Get().Dir();
  for (int side : {16384, 12000}) {
    const std::string file = dir + "/progressive-" + std::to_string(side) + ".jpg";
    const std::vector<uint8_t> jpeg = test::ManyScanJpeg(side, 2);
    std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(jpeg.data()), std::ssize(jpeg));
    auto load = std::make_shared<TItemLoad>(file, tfLuminance8ub1);
    auto times = std::make_shared<std::vector<double>>();
    TBenchCase bench = PeakAgainstPicture("progressive grey JPEG as tfLuminance8ub1, peak memory", side);
    const double decoded = double(side) * side / kMiB;
    bench.figures = [load, times, decoded] {
      return Rounds(
          [load, times] {
            double peak = 0;
            times->push_back(Milliseconds([&] { peak = PeakGrowthMiB([load] { load->Run(); }); }));
            return peak;
          },
          decoded);
    };
    bench.note = [load, times] {
      const std::string result = load->refusal.empty() ? "loaded" : "refused (\"" + load->refusal + "\")";
      char figure[64];
      std::snprintf(figure, sizeof figure, "; %.0f ms (median of %zu)", Median(*times), times->size());
      return result + figure;
    };
    cases.push_back(bench);
  }
}

const TBenchRegistrar registrar("texture load memory", [](std::vector<TBenchCase>& cases) {
  AddRgba8Cases(cases);
  AddReportCases(cases);
  AddProgressiveJpegCases(cases);
});

}  // namespace
}  // namespace tsq::bench
