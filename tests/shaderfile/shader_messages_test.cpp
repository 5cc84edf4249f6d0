/*
 * Each case loads a small in-memory shader file that holds one enormous name and compares the
 * whole error text, which must quote only the first 80 characters followed by an ellipsis.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "memory_files.h"
#include "shader_test_util.h"
#include "shaderfile/shader_file.h"

namespace tsq {
namespace {

using test::ErrorOf;

TEST(ShaderMessages, LongNamesAndTokensAreQuotedByTheirStart) {
  // This is 15,728,640 characters, so a message that quoted the name in full would be just as
  // long.
  const std::string name(15 << 20, 'Z');
  const std::string start80(80, 'Z');
  auto files = std::make_shared<test::TMemoryFiles>();
  files->files["d/extends.shdr"] = "{$CLASS A $EXTENDS " + name + "}{$END}";
  files->files["d/include.shdr"] = "{$INCLUDE '" + name + "'}";
  files->files["d/token.shdr"] = "{$" + name + "}";
  files->files["d/identifier.shdr"] = "{$CLASS '-" + name + "'}{$END}";
  struct TCase {
    std::string file, error;
  };
  // A leading '$' or '-' counts towards the 80, hence the 79 Z's taken by substr(1). The directory
  // "d/" before the include name does not count, so 80 Z's follow it.
  for (const TCase& c : std::vector<TCase>{
           {"d/extends.shdr", "EengUnknownIdentifier: EengUnknownIdentifier (extends.shdr 1:1): unknown identifier: " +
                                  start80 + "\u2026"},
           {"d/include.shdr",
            "EengShaderPart: EengShaderPart (include.shdr 1:1): unable to open file: d/" + start80 + "\u2026"},
           {"d/token.shdr",
            "EengShaderPart: EengShaderPart (token.shdr 1:1): unknown token '$" + start80.substr(1) + "\u2026'"},
           {"d/identifier.shdr", "EengInvalidIdentifier: EengInvalidIdentifier (identifier.shdr 1:1): invalid "
                                 "identifier: -" + start80.substr(1) + "\u2026"},
       }) {
    TengShaderFile file;
    EXPECT_EQ(ErrorOf([&] { file.LoadFromFile(c.file, files); }), c.error) << c.file;
  }
}

}  // namespace
}  // namespace tsq
