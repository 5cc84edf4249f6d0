// OBJ import against a bare pass over the same text that reads every number with from_chars and
// keeps nothing. The baseline is linear in the text, so a ratio that stays put from the small
// file to the million-line one shows that merging vertices stays linear too.
#include <charconv>
#include <memory>
#include <string>

#include "bench_driver.h"
#include "foundation/stream.h"
#include "gl/mesh_data_reader.h"

namespace tsq::bench {
namespace {

// A grid of n by n quads with a texture coordinate and a normal per corner: about 2 (n + 1)²
// lines, half of them positions, half faces of four points.
std::shared_ptr<std::string> GridObj(int n) {
  auto text = std::make_shared<std::string>();
  for (int y = 0; y <= n; ++y)
    for (int x = 0; x <= n; ++x)
      *text += "v " + std::to_string(x * 0.01) + " " + std::to_string(y * 0.01) + " 0\n";
  *text += "vt 0 0\nvn 0 0 1\n";
  for (int y = 0; y < n; ++y)
    for (int x = 0; x < n; ++x) {
      const int a = y * (n + 1) + x + 1, b = a + 1, c = a + n + 2, d = a + n + 1;
      *text += "f " + std::to_string(a) + "/1/1 " + std::to_string(b) + "/1/1 " + std::to_string(c) + "/1/1 " +
               std::to_string(d) + "/1/1\n";
    }
  return text;
}

void OursImport(const std::string& text) {
  TMemoryStream stream;
  stream.WriteBuffer(text.data(), static_cast<int64_t>(text.size()));
  stream.SetPosition(0);
  TresMeshData mesh;
  TresMeshDataReader(&mesh).LoadObj(stream);
  KeepAlive(mesh.Indices().data());
}

// Every run of digits, signs, dots and exponents read as a float.
void BareNumbers(const std::string& text) {
  TMemoryStream stream;
  stream.WriteBuffer(text.data(), static_cast<int64_t>(text.size()));
  const char* p = text.data();
  const char* end = p + text.size();
  double sum = 0;
  while (p < end) {
    float value = 0;
    const auto result = std::from_chars(p, end, value);
    if (result.ec == std::errc()) {
      sum += value;
      p = result.ptr;
    } else {
      ++p;
    }
  }
  KeepAlive(&sum);
}

const TBenchRegistrar registrar("OBJ import", [](std::vector<TBenchCase>& cases) {
  for (int n : {250, 707}) {
    const auto text = GridObj(n);
    const std::string lines = std::to_string(2 * (n + 1) * (n + 1) / 1000) + "k lines";
    cases.push_back({"OBJ import", lines, [text] { OursImport(*text); }, [text] { BareNumbers(*text); },
                     "from_chars over the text"});
  }
});

}  // namespace
}  // namespace tsq::bench
