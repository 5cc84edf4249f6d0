#pragma once
// Runs the reference GLSL compiler (glslangValidator) over generated lines; "" when it accepts
// them, else its report.
#include <cstdio>
#include <fstream>
#include <string>

#include "shaderfile/meta_data.h"
#include "tests/support/temp_dir.h"

namespace tsq::test {

inline std::string GlslErrors(const TengShaderCode& aCode, const std::string& aStage) {
  const TempDir dir("tsq-glsl");
  const std::string file = dir.File("shader." + aStage);
  {
    std::ofstream out(file);
    for (const std::string& line : aCode) out << line << "\n";
  }
  std::string command = "glslangValidator -d -S " + aStage + " " + file + " 2>&1";
  std::string report;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return "glslangValidator does not run";
  char buffer[512];
  while (fgets(buffer, sizeof buffer, pipe) != nullptr) report += buffer;
  int status = pclose(pipe);
  return status == 0 ? std::string() : report.empty() ? "glslangValidator failed" : report;
}

}  // namespace tsq::test
