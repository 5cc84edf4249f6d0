// The shader-file parser on any bytes: loading, generating the code of every class and writing
// the file back may refuse the input with the engine's own errors, but never crash, hang or
// throw anything else. Included files are looked up in memory, where the input lives beside a
// small library, "lib.shdr", so that an $INCLUDE of it brings classes, procedures, statics and
// properties of another file into play, and a folder "lib/" of files that include each other,
// with a class of 2,000 functions over four files that each call the one before twice
// ("lib/calls/root.shdr"), for the searches of a shader of many calls.
// fuzz-links: tsq_shaderfile
#include <map>
#include <memory>
#include <string>

#include "foundation/named_file.h"
#include "fuzz_input.h"
#include "shaderfile/shader_file.h"
#include "tests/shaderfile/call_chain_files.h"

namespace {

class TMemoryFiles : public tsq::IutlFileReader, public tsq::IutlFileWriter {
public:
  bool LoadStream(const std::string& aName, tsq::TStream& aStream) override {
    auto it = files.find(aName);
    if (it == files.end()) return false;
    aStream.WriteBuffer(it->second.data(), static_cast<int64_t>(it->second.size()));
    return true;
  }
  void SaveStream(const std::string& aName, tsq::TStream& aStream) override {
    std::string bytes(static_cast<size_t>(aStream.Size() - aStream.Position()), '\0');
    aStream.ReadBuffer(bytes.data(), static_cast<int64_t>(bytes.size()));
    files["saved/" + aName] = bytes;
  }
  std::map<std::string, std::string> files;
};

// What an input can include: a class to extend and call into, a static and a property.
constexpr const char* kLibrary =
    "{$STATIC Gain '2.0'}\n"
    "{$PROPERTY LibMode 'a'}\n"
    "{$CLASS Lib}\n"
    "{$UNIFORM vec4 uLib}\n"
    "{$PROC scale vec4 c}\n"
    "  gl_FragColor = c * {$ECHO Gain};\n"
    "{$END}\n"
    "{$FUNC float square $INLINE float v}\n"
    "  return v * v;\n"
    "{$END}\n"
    "{$IF LibMode = 'a'}\n"
    "{$MAIN}\n"
    "  {$CALL scale 'uLib'};\n"
    "{$END}\n"
    "{$END}\n"
    "{$END}\n";

// A folder of files that include each other, for the limits of a whole load: "lib/d0.shdr"
// includes d1 twice, d1 d2 twice and so on, 511 files in all, beyond the files a load may
// parse; "lib/c2.shdr" includes c1, which includes c0, each with classes that extend the classes
// before them, also across the files; "lib/a.shdr" and "lib/b.shdr" include each other, and
// "lib/back.shdr" includes the input itself.
std::map<std::string, std::string> LibraryFolder() {
  std::map<std::string, std::string> folder;
  for (int i = 0; i < 8; ++i) {
    const std::string next = "{$INCLUDE 'd" + std::to_string(i + 1) + ".shdr'}\n";
    folder["lib/d" + std::to_string(i) + ".shdr"] = next + "{$STATIC D" + std::to_string(i) + " '1'}\n" + next;
  }
  folder["lib/d8.shdr"] = "{$CLASS Deep}\n{$MAIN}\n  gl_FragColor = vec4(1.0);\n{$END}\n{$END}\n";
  std::string previous;
  for (int k = 0; k < 3; ++k) {
    std::string text = k > 0 ? "{$INCLUDE 'c" + std::to_string(k - 1) + ".shdr'}\n" : "";
    for (const char* suffix : {"a", "b"}) {
      const std::string name = "C" + std::to_string(k) + suffix;
      text += "{$CLASS " + name + (previous.empty() ? "" : " $EXTENDS " + previous) + "}\n" +
              "{$PROC p" + name + "}\n  x = 1.0;\n{$END}\n{$END}\n";
      previous = name;
    }
    folder["lib/c" + std::to_string(k) + ".shdr"] = text;
  }
  folder["lib/a.shdr"] = "{$CLASS A}{$END}\n{$INCLUDE 'b.shdr'}\n";
  folder["lib/b.shdr"] = "{$CLASS B $EXTENDS A}{$END}\n{$INCLUDE 'a.shdr'}\n";
  folder["lib/back.shdr"] = "{$INCLUDE '../fuzz.shdr'}\n";
  folder.merge(tsq::test::MakeCallChain(2000, 4, "lib/calls/").files);
  return folder;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace tsq;
  auto files = std::make_shared<TMemoryFiles>();
  static const std::map<std::string, std::string> kFolder = LibraryFolder();
  files->files = kFolder;
  files->files["fuzz.shdr"] = std::string(reinterpret_cast<const char*>(data), size);
  files->files["lib.shdr"] = kLibrary;
  TengShaderFile file;
  bool loaded = false;
  fuzz::Refusable([&] {
    file.LoadFromFile("fuzz.shdr", files);
    loaded = true;
  });
  if (!loaded) return 0;
  for (int32_t i = 0; i < file.GetClassCount(); ++i) {
    fuzz::Refusable([&] {
      TengShaderCode code;
      file.FindClass(file.GetClassName(i))->GenerateCode(code);
    });
  }
  fuzz::Refusable([&] { file.SaveToFile("out.shdr", files); });
  return 0;
}
