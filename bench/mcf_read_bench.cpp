// Reading MCF text whose names come out of order, as a hand-edited or crafted configuration has
// them, against the same text with its names in order: a name is found by an index whatever the
// order, and a list is sorted only when it is listed (putting each name in its place grew as n²:
// 52 s against 0.3 s for the sections, 2.4 s against 0.1 s for the values; sorting once read
// still made them 2.9 and 6.3 times the names in order; probing a hash table of megabytes for
// every name, one cache miss each, still 1.6 to 2 times). And a text of a million empty sections
// (12.9 MB; 9.5 s and 29 times its size in memory before): its time, and its peak against the
// text's size.
#include <algorithm>
#include <cstdio>
#include <memory>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "bench_driver.h"
#include "bench_peak_memory.h"
#include "foundation/mcf_file.h"
#include "foundation/stream.h"

namespace tsq::bench {
namespace {

std::string NumberedName(const char* prefix, int i) {
  const std::string digits = std::to_string(i);
  return prefix + std::string(6 - std::min<size_t>(6, digits.size()), '0') + digits;
}

// count sections (or values) in the order given.
std::shared_ptr<TMemoryStream> McfText(const std::vector<int>& order, bool sections) {
  std::string text;
  for (int i : order) text += sections ? NumberedName("s", i) + ":\nend\n" : NumberedName("v", i) + " = 1\n";
  auto stream = std::make_shared<TMemoryStream>();
  stream->WriteBuffer(text.data(), static_cast<int64_t>(text.size()));
  return stream;
}

void Read(TMemoryStream& stream) {
  stream.SetPosition(0);
  TutlMCFFile file;
  file.LoadFromStream(stream);
  KeepAlive(&file);
}

void AddManySections(std::vector<TBenchCase>& cases) {
  const int kSections = BenchCount(1000000);
  std::vector<int> order(kSections);
  std::iota(order.begin(), order.end(), 0);
  auto text = McfText(order, true);
  const double textMiB = static_cast<double>(text->Size()) / kMiB;
  auto peaks = std::make_shared<std::vector<double>>();
  auto timedRead = [text, peaks] {
    double ms = 0;
    peaks->push_back(PeakGrowthMiB([&] { ms = Milliseconds([&] { Read(*text); }); }));
    return ms;
  };
  TBenchCase time;
  time.name = "MCF read, 1,000,000 empty sections";
  char size[32];
  std::snprintf(size, sizeof size, "%.1f MB", static_cast<double>(text->Size()) / 1e6);
  time.size = size;
  time.baselineName = "none";
  time.goal = 1000;
  time.figures = [timedRead] { return Rounds(timedRead, 0); };
  time.note = [peaks, textMiB] {
    char note[120];
    std::snprintf(note, sizeof note, "%.1f MiB of text; peak %.1f MiB (median of %zu)", textMiB, Median(*peaks),
                  peaks->size());
    return std::string(note);
  };
  cases.push_back(time);
  TBenchCase peak = time;
  peak.name = "MCF read, 1,000,000 empty sections, peak memory";
  peak.baselineName = "the text";
  peak.unit = "MiB";
  peak.goal = 5;
  peak.goalIsRatio = true;
  peak.note = nullptr;
  peak.figures = [timedRead, peaks, textMiB] {
    return Rounds(
        [timedRead, peaks] {
          timedRead();
          return peaks->back();
        },
        textMiB);
  };
  cases.push_back(peak);
}

const TBenchRegistrar registrar("MCF read", [](std::vector<TBenchCase>& cases) {
  AddManySections(cases);
  const struct {
    const char* name;
    int count;
    bool sections, shuffled;  // else in reverse order
    double goal;
  } texts[] = {{"MCF read, sections in reverse order", 200000, true, false, 1.2},
               {"MCF read, values shuffled", 100000, false, true, 1.2}};
  for (const auto& t : texts) {
    std::vector<int> sorted(static_cast<size_t>(t.count));
    std::iota(sorted.begin(), sorted.end(), 0);
    std::vector<int> order = sorted;
    if (t.shuffled) std::shuffle(order.begin(), order.end(), std::mt19937(7));
    else std::reverse(order.begin(), order.end());
    auto ours = McfText(order, t.sections), baseline = McfText(sorted, t.sections);
    cases.push_back({t.name, std::to_string(t.count), [ours] { Read(*ours); }, [baseline] { Read(*baseline); },
                     "the same names in order", t.goal});
  }
});

}  // namespace
}  // namespace tsq::bench
