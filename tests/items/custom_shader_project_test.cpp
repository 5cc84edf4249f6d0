// Custom shader items in project files: the stages' files and the files they include travel
// inside the project, and settings, uniforms, properties and sources come back from it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <regex>

#include "foundation/mcf_file.h"
#include "items/custom_shader_property.h"
#include "items/item_class.h"
#include "items/item_list.h"
#include "tests/items/custom_shader_fixture.h"
#include "tests/shaderfile/memory_files.h"

namespace tsq {
namespace {

// Writes vUv, the varying that kFragment reads to look up uSource, so its name and type must match
// in both texts.
const char* const kVertex =
    "{$VARYING vec2 vUv}\n{$MAIN}\n  vUv = gl_MultiTexCoord0.st;\n"
    "  gl_Position = gl_ModelViewProjectionMatrix * gl_Vertex;\n{$END}\n";
// Scale makes the effect of the Count property measurable in the blue channel: with Count at 3, a
// blue of 200 becomes 200 * 3 / 4 = 150.
const char* const kLibrary = "float Scale(float v, float n)\n{\n  return v * n / 4.0;\n}\n";
const char* const kFragment =
    "{$INCLUDE 'lib.shdr'}\n{$PROPERTY Count '1'}\n{$VARYING vec2 vUv}\n{$UNIFORM sampler2D uSource}\n"
    "{$UNIFORM mat2 uSwap}\n{$MAIN}\n  vec4 c = texture2D(uSource, vUv);\n"
    "  gl_FragColor = vec4(uSwap * c.rg, Scale(c.b, {$ECHO Count}.0), 1.0);\n{$END}\n";

// The exact text that SavedKeys expects, with <dir> and <token> standing for the two parts the
// test does not fix. Keys come in alphabetical order ahead of the nested sections, and the integer
// value lists 16 entries although utInt uses just the first. The space after "ShaderClass ="
// belongs to the format, so an editor that trims it breaks the comparison.
const char* const kSavedKeys =
    "Item:\n"
    "  Caption = Custom\n"
    "  ClassName = TCustomShaderItem\n"
    "  FixedSize = -1\n"
    "  Format = tfEmpty\n"
    "  PositionX = 10\n"
    "  PositionY = 20\n"
    "  Stacking = 0\n"
    "  TextureMagFilter = mfLinear\n"
    "  TextureMinFilter = mfLinearMipmapLinear\n"
    "  TextureWrapS = twRepeat\n"
    "  TextureWrapT = twRepeat\n"
    "  Shaders:\n"
    "    Shader000:\n"
    "      Filename = <dir>/frag.shdr\n"
    "      Name = Fragment\n"
    "      SaveFilename = SFPF<token>_frag.shdr\n"
    "      ShaderClass = \n"
    "      ShaderType = stFragment\n"
    "      Properties:\n"
    "        Property000:\n"
    "          Name = Count\n"
    "          Value = '1'\n"
    "        end\n"
    "      end\n"
    "      Uniforms:\n"
    "        Uniform000:\n"
    "          Name = uLevel\n"
    "          Transpose = 0\n"
    "          Type = utInt\n"
    "          Value:\n"
    "            Integer:\n"
    "              000 = 3\n"
    "              001 = 0\n"
    "              002 = 0\n"
    "              003 = 0\n"
    "              004 = 0\n"
    "              005 = 0\n"
    "              006 = 0\n"
    "              007 = 0\n"
    "              008 = 0\n"
    "              009 = 0\n"
    "              010 = 0\n"
    "              011 = 0\n"
    "              012 = 0\n"
    "              013 = 0\n"
    "              014 = 0\n"
    "              015 = 0\n"
    "            end\n"
    "          end\n"
    "        end\n"
    "      end\n"
    "    end\n"
    "  end\n"
    "  Size:\n"
    "    Height = 200\n"
    "    Width = 300\n"
    "  end\n"
    "  Sources:\n"
    "    Source000:\n"
    "      UniformName = uSource\n"
    "    end\n"
    "  end\n"
    "end\n";

// The member names of a project, as GNU tar lists them.
std::vector<std::string> MembersOf(const std::string& projectFile) {
  std::vector<std::string> names;
  // The single quotes let the shell take a path with spaces as one argument. If the pipe cannot be
  // opened the list stays empty, which a caller sees as a project without members.
  if (FILE* pipe = popen(("tar -tf '" + projectFile + "'").c_str(), "r")) {
    char line[1024];
    while (fgets(line, sizeof line, pipe)) {
      std::string name = line;
      // fgets keeps the line end, which would stop a whole-name match against the member.
      if (!name.empty() && name.back() == '\n') name.pop_back();
      names.push_back(name);
    }
    pclose(pipe);
  }
  return names;
}

// Registers both item classes around each test and owns the list that is saved and reopened. A
// saved item carries its ClassName, so the classes are registered before a test gets to load a
// project.
class CustomShaderProject : public CustomShaderTest {
protected:
  void SetUp() override {
    CustomShaderTest::SetUp();
    RegisterItemClass(ItemClassOf<TTextureItem>());
    RegisterItemClass(ItemClassOf<TCustomShaderItem>());
    list_ = std::make_unique<TItemList>();
  }
  void TearDown() override {
    // gtest runs TearDown even when SetUp failed, so list_ may still be null. The items go first,
    // while their classes are still registered and the base fixture is still up; the rest undoes
    // SetUp in reverse order.
    if (list_) list_->Clear();
    list_.reset();
    UnregisterItemClass(ItemClassOf<TCustomShaderItem>());
    UnregisterItemClass(ItemClassOf<TTextureItem>());
    CustomShaderTest::TearDown();
  }

  // Gives the first item of type T in list order, or null when there is none. The list keeps
  // ownership, so the pointer must not be used once the list has been cleared.
  template <class T>
  T* Find() {
    for (int32_t i = 0; i < list_->GetCount(); ++i)
      if (auto* item = dynamic_cast<T*>(list_->GetItem(i))) return item;
    return nullptr;
  }

  std::unique_ptr<TItemList> list_;
};

// Renders a texture through two stages, saves, deletes the shader files and reopens. The shader
// makes the transpose flag, the property and the include each change the pixels, so losing one of
// them on the way shows in the image as well as in the getters.
TEST_F(CustomShaderProject, ReopensFromItsMembersWithoutTheFilesOnDisk) {
  auto picture = testing_bitmap::MakeImage(tfRGBA8ub4, 4, 4, 9);
  TMemoryStream png;
  picture->SaveToStream(png, ftPNG);
  auto* texture = static_cast<TTextureItem*>(list_->AddItem(ItemClassOf<TTextureItem>()));
  texture->LoadFromFile(WriteFile("source.png", png.ToString()), tfRGBA8ub4);
  auto* item = static_cast<TCustomShaderItem*>(list_->AddItem(ItemClassOf<TCustomShaderItem>()));
  AddStage(*item, WriteFile("vert.shdr", kVertex), "", GL_VERTEX_SHADER);
  // The include has to exist before the fragment stage that names it is added.
  WriteFile("lib.shdr", kLibrary);
  TShader& fragment = AddStage(*item, WriteFile("frag.shdr", kFragment));
  // Column by column (0, 0) and (1, 0): transposed, the matrix takes red into green.
  AddUniform(fragment, "uSwap", utMat2, {0, 0, 1, 0}, true);
  // Differs from the default '1' in the file, so a reopened stage that fell back to the default
  // would be noticed.
  fragment.FindProperty("Count")->SetValue(TengVariant("3"));
  AddSource(*item, *texture, "uSource");
  item->SetOutputFormat(tfRGBA8ub4);
  // The texture is waited for first because the item has no fixed size and takes its size from
  // this source.
  ASSERT_TRUE(WaitIdle(*texture));
  ASSERT_TRUE(WaitIdle(*item));
  ASSERT_EQ(fragment.ErrorLevel(), 0) << fragment.ErrorText();
  const auto before = ReadBack(*item);
  const auto in = ReadBack(*texture);
  ASSERT_EQ(before->GetWidth(), 4) << "the size that the source took while it was loading";
  // 16 is the 4 x 4 pixels of the picture.
  for (int64_t i = 0; i < 16; ++i) {
    const auto p = testing_bitmap::PixelAt(*in, i), q = testing_bitmap::PixelAt(*before, i);
    // The values 0, 0, 1, 0 read as rows give red = 0 and green = source red. Without the
    // transpose they would give red = source green and green = 0, so these two checks tell the
    // cases apart.
    ASSERT_EQ(q.data.r, 0u);
    ASSERT_NEAR(q.data.g, p.data.r, 1);
    // Count is 3 here, so a source blue of 100 must come out as 75; the default of 1 would give
    // 25. The tolerance of 1 covers rounding to 8 bits.
    ASSERT_NEAR(q.data.b, p.data.b * 3.0 / 4.0, 1);
  }

  const std::string project = dir_.File("project.tsqp");
  list_->SaveToFile(project);
  // With the stage files and the include gone from disk, the reopened stages can get their code
  // from the project alone.
  for (const char* name : {"vert.shdr", "frag.shdr", "lib.shdr"}) std::filesystem::remove(dir_.File(name));
  // Taken before the reload, since the section name comes from the item object and is the prefix
  // of its members.
  const std::string section = ItemSectionName(item);
  int shaderMembers = 0;
  // The whole name must match: section, SFPF with 16 hex digits, then the plain file name. Three
  // are expected, two stages and one include; the texture's own data does not match the pattern.
  for (const auto& member : MembersOf(project))
    if (std::regex_match(member, std::regex(section + "_SFPF[0-9A-F]{16}_(vert|frag|lib)\\.shdr"))) ++shaderMembers;
  EXPECT_EQ(shaderMembers, 3);

  list_->LoadFromFile(project);
  // The objects are looked up afresh after the load; item, texture and fragment from before it are
  // not touched again.
  auto* loaded = Find<TCustomShaderItem>();
  ASSERT_NE(loaded, nullptr);
  ASSERT_TRUE(WaitIdle(*Find<TTextureItem>()));
  ASSERT_TRUE(WaitIdle(*loaded));
  ASSERT_EQ(loaded->GetShaderCount(), 2);
  // Stages keep the order they were added in: 0 is the vertex stage, 1 the fragment stage.
  TShader& again = *loaded->GetShader(1);
  EXPECT_EQ(again.ErrorLevel(), 0) << again.ErrorText();
  // The stage still reports the path it was first loaded from, although that file no longer
  // exists.
  EXPECT_EQ(again.Filename(), dir_.File("frag.shdr"));
  ASSERT_NE(again.FindProperty("Count"), nullptr);
  EXPECT_EQ(again.FindProperty("Count")->Value(), TengVariant(std::string("3")));
  EXPECT_TRUE(again.GetUniform(0)->Value().Transpose);
  EXPECT_EQ(loaded->GetShader(0)->ShaderType(), static_cast<GLenum>(GL_VERTEX_SHADER));
  ASSERT_EQ(loaded->GetSourceItemCount(), 1);
  EXPECT_EQ(loaded->GetSourceItem(0)->UniformName(), "uSource");
  // The source must point at the texture item that was reopened with it, which shows that links
  // between items are restored and not just the uniform name.
  EXPECT_EQ(loaded->GetSource(0), Find<TTextureItem>());
  testing_bitmap::ExpectSamePixels(*before, *ReadBack(*loaded), "reopened");
}

// Saves a good item, spoils some of its settings in memory, and loads them into a second item with
// no member files at hand. Bad settings fall back to usable values, while the absent file ends as
// an error stored on the stage.
TEST_F(CustomShaderProject, AMissingStageMemberIsAStoredLoadError) {
  auto* item = static_cast<TCustomShaderItem*>(list_->AddItem(ItemClassOf<TCustomShaderItem>()));
  AddStage(*item, WriteFile("orange.shdr", "{$MAIN}\n  gl_FragColor = vec4(1.0);\n{$END}\n"));
  ASSERT_TRUE(WaitIdle(*item));
  TutlMCFFile file(nullptr, 1);
  item->SaveSettings(file.Section("Items.A"));
  TutlMCFSection& stage = file.Section("Items.A.Shaders.Shader000");
  stage.SetString("ShaderType", "stNoSuchStage");
  file.Section("Items.A").SetString("Format", "tfNoSuchFormat");
  // A width of 0 is raised to 1 on loading, as the check of OutputWidth below expects.
  file.Section("Items.A.Size").SetInt("Width", 0);
  auto* loaded = static_cast<TCustomShaderItem*>(list_->AddItem(ItemClassOf<TCustomShaderItem>()));
  loaded->LoadSettings(file.Section("Items.A"));
  // An empty set of files, so opening the stage's member must fail. The name "A" passed to
  // LoadData is the last part of the section the settings came from.
  test::TMemoryFiles none;
  loaded->LoadData(none, "A");
  ASSERT_TRUE(WaitIdle(*loaded));
  TShader& again = *loaded->GetShader(0);
  EXPECT_EQ(again.ShaderType(), static_cast<GLenum>(GL_FRAGMENT_SHADER)) << "an unknown stage type keeps the current";
  EXPECT_EQ(loaded->OutputFormat(), tfEmpty);
  EXPECT_EQ(loaded->OutputWidth(), 1);
  // orange.shdr is still on disk at this point, so the error also shows that loading does not fall
  // back to the original path. The message names the saved member name, not that path.
  EXPECT_EQ(again.ErrorLevel(), 2);
  EXPECT_NE(again.ErrorText().find("unable to open file: " + again.SaveFilename()), std::string::npos)
      << again.ErrorText();
}

// Compares the complete settings text, so an added, renamed or reordered key fails here and
// kSavedKeys has to change with it.
TEST_F(CustomShaderProject, SavedKeys) {
  auto* item = static_cast<TCustomShaderItem*>(list_->AddItem(ItemClassOf<TCustomShaderItem>()));
  item->SetCaption("Custom");
  item->SetPosition({10, 20});
  WriteFile("lib.shdr", kLibrary);
  TShader& stage = AddStage(*item, WriteFile("frag.shdr", kFragment));
  stage.SetName("Fragment");
  // kFragment declares no uLevel; the uniform is saved all the same, because settings hold what
  // the user entered and not what the program uses.
  AddUniform(stage, "uLevel", utInt, {3});
  // This source has a uniform name but no item linked to it, so its section holds UniformName
  // alone.
  item->AddSourceItem();
  item->GetSourceItem(0)->SetUniformName("uSource");
  item->SetFixedSize(true);
  item->SetOutputSize(300, 200);
  ASSERT_TRUE(WaitIdle(*item));
  TutlMCFFile file(nullptr, 1);
  item->SaveSettings(file.Section("Item"));
  TMemoryStream text;
  file.SaveToStream(text);
  // The 16 hex digits and the test folder are not known in advance, so both are replaced by
  // placeholders before comparing.
  const std::string saved =
      std::regex_replace(text.ToString(), std::regex("SFPF[0-9A-F]{16}_"), "SFPF<token>_");
  const std::string folder = dir_.Path().string();
  EXPECT_EQ(std::regex_replace(saved, std::regex(folder), "<dir>"), kSavedKeys);
}

// Shader files whose names all end in lib.shdr, each include one folder deeper than the file
// that names it: after a reopen the includes keep their saved names, and a stage's new name must
// not meet any of them.
const char* const kTintMain = "{$INCLUDE 'inc/lib.shdr'}\n{$MAIN}\n  gl_FragColor = Tint();\n{$END}\n";
// Keys are paths below the case's folder. An include resolves against the file naming it, so
// deep/lib.shdr reaches deep/inc/lib.shdr and then deep/inc/inc/lib.shdr. The results differ by
// folder: "one" paints (0.25, 0.5, 0.75, 1.0), while "deep" paints half of Base, (0.5, 0.25,
// 0.125, 0.5), so mixing up the files changes the pixels.
const std::map<std::string, std::string> kLibFiles = {
    {"one/lib.shdr", kTintMain},
    {"one/inc/lib.shdr", "vec4 Tint()\n{\n  return vec4(0.25, 0.5, 0.75, 1.0);\n}\n"},
    {"deep/lib.shdr", kTintMain},
    {"deep/inc/lib.shdr", "{$INCLUDE 'inc/lib.shdr'}\nvec4 Tint()\n{\n  return Base() * 0.5;\n}\n"},
    {"deep/inc/inc/lib.shdr", "vec4 Base()\n{\n  return vec4(1.0, 0.5, 0.25, 1.0);\n}\n"},
    {"vert/lib.shdr", "{$INCLUDE 'inc/lib.shdr'}\n{$MAIN}\n  gl_Position = Place(gl_Vertex);\n{$END}\n"},
    {"vert/inc/lib.shdr", "vec4 Place(vec4 v)\n{\n  return gl_ModelViewProjectionMatrix * v;\n}\n"},
};

// The file is a key of kLibFiles.
struct TStageOf {
  const char* file;
  GLenum type;
};
// Captions must differ within a case, because the outcome is keyed by them.
struct TItemOf {
  const char* caption;
  std::vector<TStageOf> stages;
};

// Per item caption: each stage's code, and the pixels of the result.
struct TProjectOutcome {
  std::map<std::string, std::vector<std::string>> code;
  std::map<std::string, std::unique_ptr<TglBitmapData>> pixels;
};

class CustomShaderResave : public CustomShaderProject {
protected:
  // The pointers belong to list_ and must be fetched again after each load.
  std::vector<TCustomShaderItem*> Items() {
    std::vector<TCustomShaderItem*> items;
    for (int32_t i = 0; i < list_->GetCount(); ++i)
      if (auto* item = dynamic_cast<TCustomShaderItem*>(list_->GetItem(i))) items.push_back(item);
    return items;
  }

  // Waits for each item before reading its sources and pixels. It uses EXPECT because gtest's
  // ASSERT macros cannot return from a function with a result, so callers check for failures
  // themselves.
  TProjectOutcome Outcome() {
    TProjectOutcome outcome;
    for (TCustomShaderItem* item : Items()) {
      EXPECT_TRUE(WaitIdle(*item)) << item->Caption();
      for (int32_t i = 0; i < item->GetShaderCount(); ++i) {
        const TShader& stage = *item->GetShader(i);
        EXPECT_EQ(stage.ErrorLevel(), 0) << item->Caption() << " stage " << i << ": " << stage.ErrorText();
        outcome.code[item->Caption()].push_back(stage.Source());
      }
      outcome.pixels[item->Caption()] = ReadBack(*item);
    }
    return outcome;
  }
};

// Records code and pixels from the files on disk, then repeats save, delete and reopen three
// times. Later rounds save stages that came out of a project themselves, which is where new member
// names can meet names kept from the save before.
TEST_F(CustomShaderResave, EveryFileKeepsAMemberOfItsOwnThroughThreeSavesAndReopens) {
  const struct {
    const char* name;
    std::vector<TItemOf> items;
  } cases[] = {
      {"a stage that includes a file of its own name", {{"A", {{"one/lib.shdr", GL_FRAGMENT_SHADER}}}}},
      {"includes of includes", {{"A", {{"deep/lib.shdr", GL_FRAGMENT_SHADER}}}}},
      {"two stages of one file name",
       {{"A", {{"vert/lib.shdr", GL_VERTEX_SHADER}, {"one/lib.shdr", GL_FRAGMENT_SHADER}}}}},
      {"two items that use one file",
       {{"A", {{"deep/lib.shdr", GL_FRAGMENT_SHADER}}}, {"B", {{"deep/lib.shdr", GL_FRAGMENT_SHADER}}}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    list_->Clear();
    // The shader files get a folder apart from dir_, where the project is written, so deleting
    // them leaves the project alone.
    const test::TempDir folder;
    for (const auto& [name, text] : kLibFiles) {
      std::filesystem::create_directories(std::filesystem::path(folder.File(name)).parent_path());
      test::WriteWholeFile(folder.File(name), text);
    }
    for (const TItemOf& wanted : c.items) {
      auto* item = static_cast<TCustomShaderItem*>(list_->AddItem(ItemClassOf<TCustomShaderItem>()));
      item->SetCaption(wanted.caption);
      item->SetOutputFormat(tfRGBA8ub4);
      // These items have no source to take a size from, so it is fixed at 4 x 4.
      item->SetFixedSize(true);
      item->SetOutputSize(4, 4);
      for (const TStageOf& stage : wanted.stages) AddStage(*item, folder.File(stage.file), "", stage.type);
    }
    const TProjectOutcome first = Outcome();
    // Stops when the reference itself is bad, as later comparisons would mean nothing. HasFailure
    // covers the whole test, so a failure in an earlier case also ends the run here.
    if (HasFailure()) return;

    const std::string project = dir_.File("resaved.tsqp");
    for (int round = 1; round <= 3; ++round) {
      SCOPED_TRACE("round " + std::to_string(round));
      list_->SaveToFile(project);
      std::vector<std::string> members = MembersOf(project);
      // Sorting puts equal names side by side, which adjacent_find needs to see them.
      std::sort(members.begin(), members.end());
      const auto twice = std::adjacent_find(members.begin(), members.end());
      // gtest evaluates the streamed message only when the check fails, so the iterator is not
      // dereferenced when it is the end.
      EXPECT_TRUE(twice == members.end()) << "two members named " << *twice;
      // From the second round on the folder is already gone; remove_all then just returns 0.
      std::filesystem::remove_all(folder.Path());
      list_->LoadFromFile(project);
      const TProjectOutcome again = Outcome();
      // Each round is compared with the first outcome, not the one before it, so small changes
      // cannot add up unseen. Comparing the maps also catches a lost item or stage.
      EXPECT_EQ(again.code, first.code);
      for (const auto& [caption, pixels] : first.pixels) {
        // Ends the test with the caption in the message, where at() below would throw on a missing
        // key.
        ASSERT_EQ(again.pixels.count(caption), 1u) << caption;
        testing_bitmap::ExpectSamePixels(*pixels, *again.pixels.at(caption), caption);
      }
    }
  }
}

}  // namespace
}  // namespace tsq
