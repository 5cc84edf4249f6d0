// Reading MCF text whose names come out of order, as a hand-edited or crafted configuration has
// them, against the same text with its names in order: a section keeps its names sorted, at a
// cost that grows as n log n (putting each name in its place grew as n²: 52 s against 0.3 s for
// the sections, 2.4 s against 0.1 s for the values).
#include <algorithm>
#include <memory>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "bench_driver.h"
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

const TBenchRegistrar registrar("MCF read", [](std::vector<TBenchCase>& cases) {
  const struct {
    const char* name;
    int count;
    bool sections, shuffled;  // else in reverse order
    double goal;              // shuffled names cost a real sort
  } texts[] = {{"MCF read, sections in reverse order", 200000, true, false, 1.5},
               {"MCF read, values shuffled", 100000, false, true, 2}};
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
