// Loading and generating one class whose functions each call the one before twice, spread over
// included files (the calls' report: 2,000 functions over 4 files took 8.0 s, 15,000 over 30
// files had not ended after 290 s, every call searching the whole class). Each row is the time
// of one load and one generation of the class, with the answer and the search steps in a note.
// Also one statement of 100,000 lines that ends in an inline call.
#include <memory>
#include <string>
#include <vector>

#include "bench_driver.h"
#include "bench_peak_memory.h"
#include "shaderfile/shader_file.h"
#include "tests/shaderfile/call_chain_files.h"
#include "tests/shaderfile/memory_files.h"

namespace tsq::bench {
namespace {

struct TChainRun {
  test::TCallChain chain;
  std::shared_ptr<test::TMemoryFiles> files = std::make_shared<test::TMemoryFiles>();
  std::string answer;
  bool mayRefuse = false;  // a chain past the load's search budget may be refused, as quickly

  double Run() {
    return Milliseconds([&] {
      TengShaderFile file;
      try {
        file.LoadFromFile(chain.root, files);
        TengShaderCode code;
        file.FindClass(test::TCallChain::kClass)->GenerateCode(code);
        answer = "generated, " + std::to_string(code.size()) + " lines; search steps: load " +
                 std::to_string(file.Budget().SearchSteps()) + ", generation " +
                 std::to_string(file.Budget().GenerationSearchSteps());
      } catch (const std::exception& e) {
        if (!mayRefuse) throw;
        answer = std::string("refused (\"") + e.what() + "\")";
      }
    });
  }
};

// A main program whose one statement runs over aLines lines before it calls an inline function:
// the call moves that statement aside (it took 61 ms at 4,000 lines, the square of the lines).
test::TCallChain LongStatement(int aLines) {
  test::TCallChain one;
  one.root = "long.shdr";
  std::string text = std::string("{$CLASS ") + test::TCallChain::kClass +
                     "}\n{$FUNC float sq $INLINE float v}\n  return v * v;\n{$END}\n{$MAIN}\n  float y = 1.0\n";
  for (int i = 0; i < aLines; ++i) text += "    + 1.0\n";
  text += "    + {$CALL sq '2.0'};\n  gl_FragColor = vec4(y);\n{$END}\n{$END}\n";
  one.files[one.root] = text;
  return one;
}

void AddRun(std::vector<TBenchCase>& cases, const std::string& name, const std::shared_ptr<TChainRun>& run) {
  size_t bytes = 0;
  for (const auto& [file, text] : run->chain.files) bytes += text.size();
  TBenchCase row;
  row.name = name;
  row.size = std::to_string(bytes / 1024) + " KiB";
  row.baselineName = "none";
  row.goal = 1000;
  row.figures = [run] { return Rounds([run] { return run->Run(); }, 0); };
  row.note = [run] { return run->answer; };
  cases.push_back(row);
}

void AddChain(std::vector<TBenchCase>& cases, int functions, int fileCount, bool mayRefuse) {
  auto run = std::make_shared<TChainRun>();
  run->mayRefuse = mayRefuse;
  run->chain = test::MakeCallChain(functions, fileCount);
  run->files->files = run->chain.files;
  AddRun(cases,
         "shader calls, load + generate " + std::to_string(functions) + " chained functions (" +
             std::to_string(fileCount) + " files)",
         run);
}

const TBenchRegistrar registrar("shader calls", [](std::vector<TBenchCase>& cases) {
  AddChain(cases, 2000, 4, false);
  AddChain(cases, 15000, 30, true);
  auto longStatement = std::make_shared<TChainRun>();
  longStatement->chain = LongStatement(100000);
  longStatement->files->files = longStatement->chain.files;
  AddRun(cases, "shader calls, load + generate an inline call after a statement of 100,000 lines", longStatement);
});

}  // namespace
}  // namespace tsq::bench
