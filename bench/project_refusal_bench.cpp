// Loading the crafted projects of the bad-input report: a config of 100,000 empty texture items
// (it took 20 s and 2 GB before the loader capped the item count) and a config of one 5 MB line
// (10 s and 482 MB, its whole text quoted in the message). Both are refused now; each row is the
// time of the refusal, with its message in a note.
#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "bench_driver.h"
#include "item_bench_world.h"
#include "items/item_list.h"
#include "items/tar_file_writer.h"

namespace tsq::bench {
namespace {

constexpr int kRounds = 3;

std::string WriteProject(const std::string& name, const std::string& config) {
  const std::string file = TItemBenchWorld::Get().Dir() + "/" + name;
  TTarFileWriter writer(file);
  TMemoryStream stream;
  stream.WriteBuffer(config.data(), static_cast<int64_t>(config.size()));
  stream.SetPosition(0);
  writer.SaveStream("config.mcf", stream);
  writer.Finish();
  return file;
}

struct TRefusal {
  std::string file;
  std::string message = "loaded";

  // The time of one load into a fresh list, in ms.
  double Load() {
    TItemList list;
    const auto start = std::chrono::steady_clock::now();
    try {
      list.LoadFromFile(file);
      message = "loaded";
    } catch (const std::exception& e) {
      message = e.what();
    }
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  }
};

void AddRefusal(std::vector<TBenchCase>& cases, const char* name, const std::string& file) {
  auto refusal = std::make_shared<TRefusal>();
  refusal->file = file;
  TBenchCase bench;
  bench.name = name;
  bench.size = "—";
  bench.baselineName = "none";
  bench.goal = 1000;
  bench.figures = [refusal] {
    std::vector<double> times;
    for (int i = 0; i < kRounds; ++i) times.push_back(refusal->Load());
    std::sort(times.begin(), times.end());
    return TBenchFigures{times[times.size() / 2], 0, times.front(), times.back()};
  };
  bench.note = [refusal] { return "\"" + refusal->message + "\""; };
  cases.push_back(bench);
}

const TBenchRegistrar registrar("project refusal", [](std::vector<TBenchCase>& cases) {
  std::string items = "Items:\n";
  for (int i = 0; i < 100000; ++i) items += "  Item" + std::to_string(1000000 + i) + ":\n    ClassName = TTextureItem\n  end\n";
  items += "end\n";
  AddRefusal(cases, "project load, 100,000 empty texture items", WriteProject("many-items.tsp", items));
  AddRefusal(cases, "project load, a config line of 5 MB",
             WriteProject("long-line.tsp", "Items:\n  " + std::string(5000000, 'x') + "\nend\n"));
});

}  // namespace
}  // namespace tsq::bench
