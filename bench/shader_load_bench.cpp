// Loading the shader files of the bad-input report: files that each include the next twice (14,
// 16, 18 and 30 levels; they took 0.9 s, 3.1 s, 24 s and for ever), ten includes of one 16 MB file
// (4.7 s, 660 MB), 10,000 classes over ten files that include each other, each extending the one
// before (more than 120 s), and a 15 MB class name in an $EXTENDS and in an $INCLUDE (a message of
// 15 MB). Each is loaded or refused within the load's budget now; each row is the time of one
// load, then its peak memory, with the answer in a note. Also the sizes of the scale report:
// 10,000 classes over 26 files whose procedures each call their parent's with {$INHERITED}
// (28 s), and one file of 1,100 functions (refused for its 2,048 tokens).
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "bench_driver.h"
#include "bench_peak_memory.h"
#include "shaderfile/shader_file.h"
#include "tests/shaderfile/large_shader_files.h"
#include "tests/shaderfile/memory_files.h"

namespace tsq::bench {
namespace {

// The files of one generator and the one to load; the answer and figures of its loads.
struct TShaderLoad {
  std::shared_ptr<test::TMemoryFiles> files = std::make_shared<test::TMemoryFiles>();
  std::string root;
  std::string answer;
  std::vector<double> times, peaks;

  void Run() {
    double ms = 0;
    peaks.push_back(PeakGrowthMiB([&] {
      ms = Milliseconds([&] {
        TengShaderFile file;
        try {
          file.LoadFromFile(root, files);
          answer = "loaded, " + std::to_string(file.GetClassCount() - 1) + " classes";
        } catch (const std::exception& e) {
          answer = std::string("refused (\"") + e.what() + "\")";
        }
      });
    }));
    times.push_back(ms);
  }

  std::string Size() const {
    size_t bytes = 0;
    for (const auto& [name, text] : files->files) bytes += text.size();
    char size[32];
    if (bytes >= 1 << 20) std::snprintf(size, sizeof size, "%.1f MiB", bytes / kMiB);
    else std::snprintf(size, sizeof size, "%zu bytes", bytes);
    return size;
  }
};

std::string IncludeToken(const std::string& aName) { return "{$INCLUDE '" + aName + "'}\n"; }

std::shared_ptr<TShaderLoad> DoublingIncludes(int aLevels) {
  auto load = std::make_shared<TShaderLoad>();
  for (int i = 0; i < aLevels; ++i) {
    const std::string next = IncludeToken("f" + std::to_string(i + 1) + ".shdr");
    load->files->files["d/f" + std::to_string(i) + ".shdr"] = next + next;
  }
  load->files->files["d/f" + std::to_string(aLevels) + ".shdr"] = "x = 1.0;\n";
  load->root = "d/f0.shdr";
  return load;
}

// A 16,000,000-byte file of 16,000 lines, which loads alone, included once or ten times.
std::shared_ptr<TShaderLoad> BigIncludes(int aIncludes) {
  auto load = std::make_shared<TShaderLoad>();
  std::string big;
  while (big.size() < 16000000) big += std::string(999, 'x') + "\n";
  load->files->files["big.shdr"] = big;
  std::string root;
  for (int i = 0; i < aIncludes; ++i) root += IncludeToken("big.shdr");
  load->files->files["root.shdr"] = root;
  load->root = "root.shdr";
  return load;
}

// c<k> includes c<k-1> and declares 1,000 classes, each extending the class before it.
std::shared_ptr<TShaderLoad> ClassChain() {
  auto load = std::make_shared<TShaderLoad>();
  std::string previous;
  for (int k = 0; k < 10; ++k) {
    std::string text = k > 0 ? IncludeToken("c" + std::to_string(k - 1) + ".shdr") : std::string();
    for (int i = 0; i < 1000; ++i) {
      const std::string name = "K" + std::to_string(k) + "_" + std::to_string(i);
      text += "{$CLASS " + name + (previous.empty() ? "" : " $EXTENDS " + previous) + "}{$END}\n";
      previous = name;
    }
    load->files->files["c" + std::to_string(k) + ".shdr"] = text;
  }
  load->root = "c9.shdr";
  return load;
}

std::shared_ptr<TShaderLoad> LoadOf(const test::TShaderFiles& aFiles) {
  auto load = std::make_shared<TShaderLoad>();
  load->files->files = aFiles.files;
  load->root = aFiles.root;
  return load;
}

std::shared_ptr<TShaderLoad> LongName(const std::string& aPrefix, const std::string& aSuffix) {
  auto load = std::make_shared<TShaderLoad>();
  load->files->files["long.shdr"] = aPrefix + std::string(15 << 20, 'Z') + aSuffix;
  load->root = "long.shdr";
  return load;
}

// Two rows of one generator: the time of a load (goal 1 s) and its peak (goal 100 MiB when it
// is refused).
void AddLoad(std::vector<TBenchCase>& cases, const std::string& name, const std::shared_ptr<TShaderLoad>& load,
             bool refused) {
  const std::string size = load->Size();
  TBenchCase time;
  time.name = name + ", time";
  time.size = size;
  time.baselineName = "none";
  time.goal = 1000;
  time.figures = [load] {
    return Rounds([load] {
      load->Run();
      return load->times.back();
    }, 0);
  };
  time.note = [load] {
    char peak[48];
    std::snprintf(peak, sizeof peak, "; median peak %.1f MiB", Median(load->peaks));
    return load->answer + peak;
  };
  cases.push_back(time);
  TBenchCase peak = time;
  peak.name = name + ", peak memory";
  peak.unit = "MiB";
  peak.goal = refused ? 100 : 0;
  peak.figures = [load] {
    return Rounds([load] {
      load->Run();
      return load->peaks.back();
    }, 0);
  };
  peak.note = nullptr;
  cases.push_back(peak);
}

const TBenchRegistrar registrar("shader load", [](std::vector<TBenchCase>& cases) {
  for (int levels : {14, 16, 18, 30})
    AddLoad(cases, "shader load, includes doubling over " + std::to_string(levels) + " levels",
            DoublingIncludes(levels), true);
  AddLoad(cases, "shader load, one include of a 16 MB file", BigIncludes(1), false);
  AddLoad(cases, "shader load, ten includes of a 16 MB file", BigIncludes(10), true);
  AddLoad(cases, "shader load, 10,000 classes over ten files", ClassChain(), false);
  AddLoad(cases, "shader load, 10,000 $INHERITED classes over 26 files", LoadOf(test::MakeInheritedChain(10000, 26)),
          false);
  AddLoad(cases, "shader load, one file of 1,100 functions", LoadOf(test::MakeManyFunctions(1100)), false);
  AddLoad(cases, "shader load, a 15 MB name after $EXTENDS", LongName("{$CLASS A $EXTENDS ", "}{$END}\n"), true);
  AddLoad(cases, "shader load, a 15 MB name in $INCLUDE", LongName("{$INCLUDE '", "'}\n"), true);
});

}  // namespace
}  // namespace tsq::bench
