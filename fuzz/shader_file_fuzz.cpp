// The shader-file parser on any bytes: loading, generating the code of every class and writing
// the file back may refuse the input with the engine's own errors, but never crash, hang or
// throw anything else. Included files are looked up in memory, where the input lives beside a
// small library, "lib.shdr", so that an $INCLUDE of it brings classes, procedures, statics and
// properties of another file into play.
// fuzz-links: tsq_shaderfile
#include <map>
#include <memory>
#include <string>

#include "foundation/named_file.h"
#include "fuzz_input.h"
#include "shaderfile/shader_file.h"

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

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace tsq;
  auto files = std::make_shared<TMemoryFiles>();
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
