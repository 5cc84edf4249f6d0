/*
 * Loads shader texts from memory or a temporary folder and checks what users see of them: logged
 * messages, error texts with file, line and column, generated GLSL and saved files. A typical test
 * fills a map from path to text, hands it to LoadFromFile, then calls GenerateCode on the file or
 * on a class found in it. The include tests go on to SaveToFile and compare the code of a reloaded
 * copy with that of the original. Files in memory also record the order in which they were saved.
 * Some results go through glslangValidator, so those tests fail where it cannot be run.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "glsl_check.h"
#include "memory_files.h"
#include "shader_test_util.h"
#include "shaderfile/include_part.h"
#include "shaderfile/meta_part.h"
#include "shaderfile/shader_file.h"
#include "tests/support/temp_dir.h"

namespace tsq {
namespace {

using test::ErrorOf;

// A temporary folder with files in sub-folders of their own.
class TTempFolder : public test::TempDir {
public:
  TTempFolder() : TempDir("tsq-shader") {}
  // Creates the folders in aName first, so a name such as "shader/filter/main.shdr" can be written
  // into an empty folder. The full path comes back for LoadFromFile.
  std::string Write(const std::string& aName, const std::string& aText) const {
    std::filesystem::path file = Path() / aName;
    std::filesystem::create_directories(file.parent_path());
    test::WriteWholeFile(file.string(), aText);
    return file.string();
  }
  std::string Read(const std::string& aName) const { return test::ReadWholeFile(File(aName)); }
};

using TLogged = test::TLoggedShaderFile;

TEST(Messages, ReachTheLogOncePerRunFromTakenBranchesOnly) {
  auto files = std::make_shared<test::TMemoryFiles>();
  // Neither property has a value, so both conditions start out false. {$THROW} follows the ten
  // characters of {$IF Stop} on the fourth line, hence position 4:11 in the error below.
  files->files["m.shdr"] =
      "{$PROPERTY Warn}{$PROPERTY Stop}\n{$INFO 'start'}\n{$IF Warn}{$WARNING 'no normal map'}{$END}\n"
      "{$IF Stop}{$THROW 'stopped here'}{$END}\n{$ERROR bad}\n";
  TLogged logged;
  logged.file.LoadFromFile("m.shdr", files);
  TengShaderCode code;
  logged.file.GenerateCode(code);
  // The log was never cleared between load and generation, so one entry of each kind also shows
  // that loading alone logs nothing.
  EXPECT_EQ(logged.log, (std::vector<std::string>{"Info: start", "Error: bad"}));
  logged.log.clear();
  logged.file.SetProperty("Warn", TengVariant(true));
  logged.file.GenerateCode(code);
  EXPECT_EQ(logged.log, (std::vector<std::string>{"Info: start", "Warning: no normal map", "Error: bad"}));
  logged.file.SetProperty("Stop", TengVariant(true));
  EXPECT_EQ(ErrorOf([&] { logged.file.GenerateCode(code); }),
            "EengShaderPartThrow: EengShaderPartThrow (m.shdr 4:11): stopped here");
  // The text keeps tokens whatever branch was taken, and the bare word of {$ERROR bad} comes back
  // quoted. This is checked before the same object loads n.shdr.
  EXPECT_NE(logged.file.GetText().find("{$WARNING 'no normal map'}"), std::string::npos);
  EXPECT_NE(logged.file.GetText().find("{$ERROR 'bad'}"), std::string::npos);
  // The expected count includes the token's own name: $INFO and one message make 2, while {$INFO a
  // b} has 3.
  EXPECT_EQ(ErrorOf([&] { files->files["n.shdr"] = "{$INFO a b}"; logged.file.LoadFromFile("n.shdr", files); }),
            "EengInvalidParamterCount: EengInvalidParamterCount (n.shdr 1:1): invalid parameter count in "
            "$INFO(expected 2parameter)");
}

TEST(Meta, VersionExtensionAndLayout) {
  struct TCase {
    std::string token, result;
  };
  // A result is either the number of the meta type with its name and values, or the error message.
  // Columns point at the offending parameter: in {$META $VERSION 330 core} the number starts at 17
  // and "core" at 21. An unknown name such as $FOO is kept as type 1, and 99999999999, too large
  // for 32 bits, gets the same error as 3.3.
  for (const TCase& c : std::vector<TCase>{
           {"{$META $VERSION 330}", "2 $VERSION 330"},
           {"{$META $VERSION 130 compatibility}", "2 $VERSION 130 compatibility"},
           {"{$META $VERSION compatibility}", "2 $VERSION compatibility"},
           {"{$META $EXTENSION GL_ARB_shading_language_420pack enable}",
            "3 $EXTENSION GL_ARB_shading_language_420pack enable"},
           {"{$META $LAYOUT '(location = 0) out vec4 c'}", "4 $LAYOUT '(location = 0) out vec4 c'"},
           {"{$META $FOO 'a b' c}", "1 $FOO 'a b' c"},
           {"{$META $VERSION 3.3}", "EengInvalidParamter (t.shdr 1:17): version must be an number or \"compatibility\""},
           {"{$META $VERSION 330 core}",
            "EengInvalidParamter (t.shdr 1:21): only \"compatibility\" is alowed as second parameter"},
           {"{$META $VERSION 99999999999}",
            "EengInvalidParamter (t.shdr 1:17): version must be an number or \"compatibility\""},
           {"{$META $VERSION}", "EengInvalidParamterCount (t.shdr 1:1): invalid parameter count in $META(expected 3 to 4parameter)"},
           {"{$META}", "EengInvalidParamterCount (t.shdr 1:1): invalid parameter count in $META(expected  at least 2parameter)"},
           {"{$META $EXTENSION a}", "EengInvalidParamterCount (t.shdr 1:1): invalid parameter count in $META(expected 4parameter)"},
           {"{$META $LAYOUT}", "EengInvalidParamterCount (t.shdr 1:1): invalid parameter count in $META(expected 3parameter)"},
       }) {
    auto files = std::make_shared<test::TMemoryFiles>();
    files->files["t.shdr"] = c.token;
    TengShaderFile file;
    std::string result;
    try {
      file.LoadFromFile("t.shdr", files);
      auto* meta = dynamic_cast<TengShaderPartMeta*>(file.GetChild(0));
      ASSERT_NE(meta, nullptr);
      result = std::to_string(meta->MetaData->MetaType) + " " + meta->MetaData->Name;
      for (const auto& v : meta->MetaData->Values) result += v.Quoted ? " '" + v.Text + "'" : " " + v.Text;
      // substr(2) cuts the type digit and the space, so "2 $VERSION 330" becomes "$VERSION 330".
      // This relies on types of one digit.
      EXPECT_EQ(meta->GetText(), "{$META " + result.substr(2) + "}");
    } catch (const EengShaderPart& e) {
      result = e.Message();
    }
    EXPECT_EQ(result, c.result) << c.token;
  }
}

TEST(Meta, GeneratedVersionLineComesFirst) {
  auto files = std::make_shared<test::TMemoryFiles>();
  // The extension stands before the version on purpose: GLSL allows only comments and white space
  // ahead of #version, so generation has to reorder the two.
  files->files["t.shdr"] =
      "{$CLASS F}{$META $EXTENSION GL_ARB_explicit_attrib_location enable}{$META $VERSION 330 compatibility}\n"
      "{$META $LAYOUT '(location = 0) out vec4 outColor'}\n{$MAIN}\n  outColor = vec4(1.0);\n{$END}\n{$END}\n";
  TengShaderFile file;
  file.LoadFromFile("t.shdr", files);
  TengShaderCode code;
  file.FindClass("F")->GenerateCode(code);
  EXPECT_EQ(code, (TengShaderCode{"#version 330 compatibility", "#extension GL_ARB_explicit_attrib_location : enable",
                                  "layout(location = 0) out vec4 outColor;", "", "void main(void)", "{",
                                  "    outColor = vec4(1.0);", "}"}));
  EXPECT_EQ(test::GlslErrors(code, "frag"), "");
}

TEST(Includes, FilesBesideAndAboveTakePartAndSaveUnderTheirOwnNames) {
  TTempFolder folder;
  folder.Write("shader/lib.shdr",
               "{$STATIC Gain '2.0'}\n{$CLASS Lib}\n{$PROC scale vec4 c}\n  gl_FragColor = c * {$ECHO Gain};\n{$END}\n"
               "{$END}\n");
  // Base calls scale without declaring it. The call resolves only in LevelsFrag, which extends
  // both Lib and Base, and comes out as Lib_scale.
  folder.Write("shader/filter/common.shdr",
               "{$PROPERTY Strength}\n{$CLASS Base}\n{$UNIFORM vec4 uColor}\n{$MAIN}\n  {$CALL scale 'uColor'};\n"
               "{$END}\n{$END}\n");
  std::string main = folder.Write("shader/filter/main.shdr",
                                  "{$INCLUDE '../lib.shdr'}\n{$INCLUDE 'common.shdr'}\n"
                                  "{$CLASS LevelsFrag $EXTENDS Lib Base}\n{$END}\n");
  TengShaderFile file;
  file.LoadFromFile(main);
  // One more than the three declared classes Lib, Base and LevelsFrag.
  EXPECT_EQ(file.GetClassCount(), 4);
  EXPECT_NE(file.FindClass("Base"), &file);
  std::vector<std::string> names;
  file.GetPropertyNames(names);
  EXPECT_EQ(names, std::vector<std::string>{"Strength"});
  TengShaderCode code;
  file.FindClass("LevelsFrag")->GenerateCode(code);
  const TengShaderCode expected{"uniform vec4 uColor;", "", "void Lib_scale(vec4 c)", "{", "    gl_FragColor = c * 2.0;",
                                "}", "", "void main(void)", "{", "    Lib_scale(uColor);", "}"};
  EXPECT_EQ(code, expected);
  EXPECT_EQ(test::GlslErrors(code, "frag"), "");

  // The save gets a folder of its own, so that the listing below holds nothing but what it wrote.
  std::filesystem::create_directories(folder.Path() / "out");
  std::string target = (folder.Path() / "out/saved.shdr").string();
  file.SaveToFile(target);
  std::vector<std::string> saved;
  for (const auto& entry : std::filesystem::directory_iterator(folder.Path() / "out"))
    saved.push_back(entry.path().filename().string());
  // The included files, then the file that names them.
  std::sort(saved.begin(), saved.end(), [](const std::string& a, const std::string& b) { return a.size() > b.size(); });
  // Stops the test on another count, since the lines below index three names.
  ASSERT_EQ(saved.size(), 3u);
  // Sorting by length does not settle the order of the two included files if their lengths tie or
  // their prefixes differ in length, so the names decide.
  if (saved[0].find("_common.shdr") == std::string::npos) std::swap(saved[0], saved[1]);
  EXPECT_EQ(saved[0].substr(0, 4), "SFPF");
  EXPECT_NE(saved[0].find("_common.shdr"), std::string::npos);
  EXPECT_EQ(saved[1].substr(0, 4), "SFPF");
  EXPECT_NE(saved[1].find("_lib.shdr"), std::string::npos);
  EXPECT_EQ(saved[2], "saved.shdr");
  std::string text = folder.Read("out/saved.shdr");
  EXPECT_NE(text.find("{$INCLUDE '" + saved[0] + "'}"), std::string::npos) << text;
  EXPECT_NE(text.find("{$INCLUDE '" + saved[1] + "'}"), std::string::npos) << text;

  // After the save the children know their new names: generating and saving again work alike.
  TengShaderCode again;
  file.FindClass("LevelsFrag")->GenerateCode(again);
  EXPECT_EQ(again, expected);
  file.SaveToFile(target);
  // Equal text means that the second save kept the names given by the first instead of making new
  // ones.
  EXPECT_EQ(folder.Read("out/saved.shdr"), text);
  TengShaderFile reloaded;
  reloaded.LoadFromFile(target);
  TengShaderCode fromSaved;
  reloaded.FindClass("LevelsFrag")->GenerateCode(fromSaved);
  EXPECT_EQ(fromSaved, expected);
}

TEST(Includes, SavingDropsTheDirectoryOfAPrefixedName) {
  auto files = std::make_shared<test::TMemoryFiles>();
  files->files["a/main.shdr"] = "{$INCLUDE '../../SFPFx.shdr'}\n";
  // The key is the including file's folder joined to the include name as written, with no ".."
  // resolved.
  files->files["a/../../SFPFx.shdr"] = "x;\n";
  TengShaderFile file;
  file.LoadFromFile("a/main.shdr", files);
  file.SaveToFile("out/main.shdr", files);
  // The included file is written before the file that names it.
  EXPECT_EQ(files->saved, (std::vector<std::string>{"out/SFPFx.shdr", "out/main.shdr"}));
  EXPECT_EQ(files->files["out/main.shdr"], "{$INCLUDE 'SFPFx.shdr'}\n");
}

// A reopened project's includes keep the names an earlier save gave them; two of them from
// different folders, or one and the saved file itself, can then bear one name. Each is written
// under a name of its own, and the saved copy generates what the original did.
TEST(Includes, SavedNamesThatMeetInOneFolderAreMadeUnique) {
  const std::string kept = "SFPF0000000000000001_lib.shdr";
  for (const std::string& target : {std::string("out/main.shdr"), "out/" + kept}) {
    auto files = std::make_shared<test::TMemoryFiles>();
    // Three includes share one file name in d, d/sub and d/sub/sub. The last is named from within
    // the second, so its path is relative to that file and not to main.shdr.
    files->files["d/main.shdr"] = "{$INCLUDE '" + kept + "'}\n{$INCLUDE 'sub/" + kept +
                                  "'}\n{$MAIN}\n  gl_FragColor = A() + B();\n{$END}\n";
    files->files["d/" + kept] = "vec4 A()\n{\n  return vec4(0.5);\n}\n";
    files->files["d/sub/" + kept] = "{$INCLUDE 'sub/" + kept + "'}\nvec4 B()\n{\n  return C();\n}\n";
    files->files["d/sub/sub/" + kept] = "vec4 C()\n{\n  return vec4(0.25);\n}\n";
    TengShaderFile file;
    file.LoadFromFile("d/main.shdr", files);
    TengShaderCode expected;
    file.GenerateCode(expected);
    file.SaveToFile(target, files);

    std::vector<std::string> saved = files->saved;
    ASSERT_EQ(saved.size(), 4u) << target;
    // Checked before the sort, which loses the order of saving.
    EXPECT_EQ(saved.back(), target);
    std::sort(saved.begin(), saved.end());
    // adjacent_find sees only neighbours, so duplicates show up only in sorted names.
    const auto twice = std::adjacent_find(saved.begin(), saved.end());
    EXPECT_TRUE(twice == saved.end()) << "two files saved as " << *twice;
    TengShaderFile reloaded;
    // Loads through the saved {$INCLUDE} tokens, so it also fails if a file was renamed but the
    // token naming it was not.
    reloaded.LoadFromFile(target, files);
    TengShaderCode code;
    reloaded.GenerateCode(code);
    EXPECT_EQ(code, expected) << target;
    EXPECT_EQ(test::GlslErrors(code, "frag"), "");
  }
}

TEST(Includes, MissingFilesCyclesAndErrorsInsideArePositioned) {
  auto files = std::make_shared<test::TMemoryFiles>();
  files->files["d/self.shdr"] = "x;\n{$INCLUDE 'self.shdr'}";
  files->files["d/a.shdr"] = "{$INCLUDE 'b.shdr'}";
  files->files["d/b.shdr"] = "\n\n  {$INCLUDE 'a.shdr'}";
  files->files["d/missing.shdr"] = "\n{$INCLUDE 'none.shdr'}";
  files->files["d/broken.shdr"] = "{$INCLUDE 'bad.shdr'}";
  files->files["d/bad.shdr"] = "\n\n{$PROC}";
  // The chain is far longer than the limit. c1 to c64 are 64 nested includes below c0, so the
  // token in c64 that asks for c65 is refused, and the missing c1000 is never reached.
  for (int i = 0; i < 1000; ++i) files->files["d/c" + std::to_string(i) + ".shdr"] = "{$INCLUDE 'c" + std::to_string(i + 1) + ".shdr'}";
  struct TCase {
    std::string name, error;
  };
  // Errors are placed in the file that holds the faulty token, not in the one being loaded:
  // d/a.shdr fails at 3:3 of b.shdr, after two empty lines and two spaces. The position shows the
  // bare file name, the message the path with its folder.
  for (const TCase& c : std::vector<TCase>{
           {"d/self.shdr", "EengShaderPart (self.shdr 2:1): include cycle: d/self.shdr includes itself"},
           {"d/a.shdr", "EengShaderPart (b.shdr 3:3): include cycle: d/a.shdr includes itself"},
           {"d/missing.shdr", "EengShaderPart (missing.shdr 2:1): unable to open file: d/none.shdr"},
           {"d/broken.shdr", "EengInvalidParamterCount (bad.shdr 3:1): invalid parameter count in $PROC(expected  at "
                             "least 2parameter)"},
           {"d/c0.shdr", "EengShaderPart (c64.shdr 1:1): includes nested too deeply (more than 64 files)"},
       }) {
    TengShaderFile file;
    try {
      file.LoadFromFile(c.name, files);
      // Reached only when the load succeeds. It records a failure without leaving the loop, so the
      // remaining cases still run.
      ADD_FAILURE() << "no error for " << c.name;
    } catch (const EengShaderPart& e) {
      EXPECT_EQ(e.Message(), c.error);
    }
  }
}

}  // namespace
}  // namespace tsq
