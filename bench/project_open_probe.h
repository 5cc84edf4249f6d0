#pragma once
// Opening a generated project as File / Open Project does, in tsq_bench_gui_probe ("open",
// gui_probe/open_probe.h), a process of its own, under openbox as a user has it: the pieces that
// write such a project (members, small raw pictures) and read the probe's figures.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>

#include "bench_driver.h"
#include "tests/support/stop_child.h"
#include "foundation/exception.h"
#include "foundation/stream.h"
#include "gl/bitmap_data.h"
#include "gl/raw_file.h"
#include "items/tar_file_writer.h"

namespace tsq::bench {

// openbox on the benchmark's display for as long as it lives.
class TProbeWindowManager {
public:
  TProbeWindowManager() {
    pid_ = fork();
    if (pid_ == 0) {
      execlp("openbox", "openbox", "--sm-disable", static_cast<char*>(nullptr));
      _exit(127);
    }
    sleep(1);
  }
  ~TProbeWindowManager() { test::StopChild(pid_, "openbox"); }
  TProbeWindowManager(const TProbeWindowManager&) = delete;
  TProbeWindowManager& operator=(const TProbeWindowManager&) = delete;

private:
  pid_t pid_ = -1;
};

inline void AddProjectMember(TTarFileWriter& writer, const std::string& name, const std::string& content) {
  TMemoryStream stream;
  stream.WriteBuffer(content.data(), static_cast<int64_t>(content.size()));
  stream.SetPosition(0);
  writer.SaveStream(name, stream);
}

// A texture item's member: a 16 × 16 RGBA picture in the raw format, different for each index.
inline std::string SmallRawPicture(int index) {
  TglBitmapData picture;
  TglBitmapBuffer pixels(new uint8_t[16 * 16 * 4]);
  for (int i = 0; i < 16 * 16 * 4; ++i) pixels[i] = static_cast<uint8_t>(i * 7 + index);
  picture.SetData(std::move(pixels), tfRGBA8ub4, 16, 16);
  TMemoryStream stream;
  SaveRawFile(picture, stream);
  return std::string(reinterpret_cast<const char*>(stream.Memory()), static_cast<size_t>(stream.Size()));
}

// What the probe measured: processor time of the whole process until idle, wall time, the GUI
// thread's longest gap (ms), the resident memory the project added (KiB), and the file's size.
struct TProjectOpenFigures {
  double cpuMs = -1, wallMs = -1, gapMs = -1, residentKiB = -1, fileKiB = 0;
};

// probe: the probe program; the benchmark's own unless another build's is compared.
inline TProjectOpenFigures OpenProjectInProbe(const std::string& file,
                                             const std::string& probe = BenchDir() + "tsq_bench_gui_probe") {
  const std::string command = probe + " open " + file;
  FILE* output = popen(command.c_str(), "r");
  if (!output) throw Exception("cannot start " + command);
  TProjectOpenFigures figures;
  bool found = false;
  char line[512];
  while (std::fgets(line, sizeof line, output)) {
    std::istringstream in(line);
    std::string tag;
    if (in >> tag >> figures.cpuMs >> figures.wallMs >> figures.gapMs >> figures.residentKiB && tag == "open")
      found = true;
  }
  // A probe that failed or never came to rest (it gives up after its grace) measured nothing:
  // its figures would read as met goals.
  if (pclose(output) != 0 || !found) throw Exception("the probe did not open " + file + " to rest");
  figures.fileKiB = static_cast<double>(std::filesystem::file_size(file)) / 1024;
  return figures;
}

}  // namespace tsq::bench
