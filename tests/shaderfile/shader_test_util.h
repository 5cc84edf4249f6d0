#pragma once
// Small helpers of the shader-file tests: parsing a source into a container, laying out what a
// part generates, and catching an engine error as its class name and message.
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "foundation/exceptions.h"
#include "shaderfile/generator_args.h"
#include "shaderfile/parse_args.h"
#include "shaderfile/container_parts.h"
#include "shaderfile/shader_exceptions.h"
#include "shaderfile/shader_file.h"

namespace tsq::test {

template <typename TCntr = TengShaderPartCntr>
std::unique_ptr<TCntr> ParseSource(const std::string& aSource, std::string* aRest = nullptr) {
  auto root = std::make_unique<TCntr>(nullptr);
  if constexpr (requires { root->Filename; }) root->Filename = "test.shdr";
  TengParseArgs args(aSource, "test.shdr");
  std::string rest = root->Parse(args);
  if (aRest != nullptr) *aRest = rest;
  return root;
}

inline TengShaderCode LayoutOf(TengShaderGeneratorArgs& aArgs) {
  TengShaderCode code;
  aArgs.GenerateCode(code);
  return code;
}

// "<class>: <message>" of the engine error that aRun raises, or "no error".
inline std::string ErrorOf(const std::function<void()>& aRun) {
  try {
    aRun();
  } catch (const Exception& e) {
    return std::string(e.ClassName()) + ": " + e.Message();
  }
  return "no error";
}

// A shader file whose messages are kept as "<level>: <message>".
struct TLoggedShaderFile {
  TengShaderFile file;
  std::vector<std::string> log;
  TLoggedShaderFile() {
    file.OnLog = [this](TengShaderPart*, TutlLogLevel aLevel, const std::string& aMsg) {
      log.push_back(std::string(LogLevelName(aLevel)) + ": " + aMsg);
    };
  }
};

}  // namespace tsq::test
