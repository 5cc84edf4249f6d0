// Custom shader items in project files: the stages' files and the files they include travel
// inside the project, and settings, uniforms, properties and sources come back from it.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <regex>

#include "foundation/mcf_file.h"
#include "items/custom_shader_property.h"
#include "items/item_class.h"
#include "items/item_list.h"
#include "tests/items/custom_shader_fixture.h"
#include "tests/shaderfile/memory_files.h"

namespace tsq {
namespace {

const char* const kVertex =
    "{$VARYING vec2 vUv}\n{$MAIN}\n  vUv = gl_MultiTexCoord0.st;\n"
    "  gl_Position = gl_ModelViewProjectionMatrix * gl_Vertex;\n{$END}\n";
const char* const kLibrary = "float Scale(float v, float n)\n{\n  return v * n / 4.0;\n}\n";
const char* const kFragment =
    "{$INCLUDE 'lib.shdr'}\n{$PROPERTY Count '1'}\n{$VARYING vec2 vUv}\n{$UNIFORM sampler2D uSource}\n"
    "{$UNIFORM mat2 uSwap}\n{$MAIN}\n  vec4 c = texture2D(uSource, vUv);\n"
    "  gl_FragColor = vec4(uSwap * c.rg, Scale(c.b, {$ECHO Count}.0), 1.0);\n{$END}\n";

const char* const kSavedKeys =
    "Item:\n"
    "  Caption = Custom\n"
    "  ClassName = TCustomShaderItem\n"
    "  FixedSize = -1\n"
    "  Format = tfEmpty\n"
    "  PositionX = 10\n"
    "  PositionY = 20\n"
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
  if (FILE* pipe = popen(("tar -tf '" + projectFile + "'").c_str(), "r")) {
    char line[1024];
    while (fgets(line, sizeof line, pipe)) {
      std::string name = line;
      if (!name.empty() && name.back() == '\n') name.pop_back();
      names.push_back(name);
    }
    pclose(pipe);
  }
  return names;
}

class CustomShaderProject : public CustomShaderTest {
protected:
  void SetUp() override {
    CustomShaderTest::SetUp();
    RegisterItemClass(ItemClassOf<TTextureItem>());
    RegisterItemClass(ItemClassOf<TCustomShaderItem>());
    list_ = std::make_unique<TItemList>();
  }
  void TearDown() override {
    if (list_) list_->Clear();
    list_.reset();
    UnregisterItemClass(ItemClassOf<TCustomShaderItem>());
    UnregisterItemClass(ItemClassOf<TTextureItem>());
    CustomShaderTest::TearDown();
  }

  template <class T>
  T* Find() {
    for (int32_t i = 0; i < list_->GetCount(); ++i)
      if (auto* item = dynamic_cast<T*>(list_->GetItem(i))) return item;
    return nullptr;
  }

  std::unique_ptr<TItemList> list_;
};

TEST_F(CustomShaderProject, ReopensFromItsMembersWithoutTheFilesOnDisk) {
  auto picture = testing_bitmap::MakeImage(tfRGBA8ub4, 4, 4, 9);
  TMemoryStream png;
  picture->SaveToStream(png, ftPNG);
  auto* texture = static_cast<TTextureItem*>(list_->AddItem(ItemClassOf<TTextureItem>()));
  texture->LoadFromFile(WriteFile("source.png", png.ToString()), tfRGBA8ub4);
  auto* item = static_cast<TCustomShaderItem*>(list_->AddItem(ItemClassOf<TCustomShaderItem>()));
  AddStage(*item, WriteFile("vert.shdr", kVertex), "", GL_VERTEX_SHADER);
  WriteFile("lib.shdr", kLibrary);
  TShader& fragment = AddStage(*item, WriteFile("frag.shdr", kFragment));
  // Column by column (0, 0) and (1, 0): transposed, the matrix takes red into green.
  AddUniform(fragment, "uSwap", utMat2, {0, 0, 1, 0}, true);
  fragment.FindProperty("Count")->SetValue(TengVariant("3"));
  AddSource(*item, *texture, "uSource");
  item->SetOutputFormat(tfRGBA8ub4);
  ASSERT_TRUE(WaitIdle(*texture));
  ASSERT_TRUE(WaitIdle(*item));
  ASSERT_EQ(fragment.ErrorLevel(), 0) << fragment.ErrorText();
  const auto before = ReadBack(*item);
  const auto in = ReadBack(*texture);
  ASSERT_EQ(before->GetWidth(), 4) << "the size that the source took while it was loading";
  for (int64_t i = 0; i < 16; ++i) {
    const auto p = testing_bitmap::PixelAt(*in, i), q = testing_bitmap::PixelAt(*before, i);
    ASSERT_EQ(q.data.r, 0u);
    ASSERT_NEAR(q.data.g, p.data.r, 1);
    ASSERT_NEAR(q.data.b, p.data.b * 3.0 / 4.0, 1);
  }

  const std::string project = dir_.File("project.tsqp");
  list_->SaveToFile(project);
  for (const char* name : {"vert.shdr", "frag.shdr", "lib.shdr"}) std::filesystem::remove(dir_.File(name));
  const std::string section = ItemSectionName(item);
  int shaderMembers = 0;
  for (const auto& member : MembersOf(project))
    if (std::regex_match(member, std::regex(section + "_SFPF[0-9A-F]{16}_(vert|frag|lib)\\.shdr"))) ++shaderMembers;
  EXPECT_EQ(shaderMembers, 3);

  list_->LoadFromFile(project);
  auto* loaded = Find<TCustomShaderItem>();
  ASSERT_NE(loaded, nullptr);
  ASSERT_TRUE(WaitIdle(*Find<TTextureItem>()));
  ASSERT_TRUE(WaitIdle(*loaded));
  ASSERT_EQ(loaded->GetShaderCount(), 2);
  TShader& again = *loaded->GetShader(1);
  EXPECT_EQ(again.ErrorLevel(), 0) << again.ErrorText();
  EXPECT_EQ(again.Filename(), dir_.File("frag.shdr"));
  ASSERT_NE(again.FindProperty("Count"), nullptr);
  EXPECT_EQ(again.FindProperty("Count")->Value(), TengVariant(std::string("3")));
  EXPECT_TRUE(again.GetUniform(0)->Value().Transpose);
  EXPECT_EQ(loaded->GetShader(0)->ShaderType(), static_cast<GLenum>(GL_VERTEX_SHADER));
  ASSERT_EQ(loaded->GetSourceItemCount(), 1);
  EXPECT_EQ(loaded->GetSourceItem(0)->UniformName(), "uSource");
  EXPECT_EQ(loaded->GetSource(0), Find<TTextureItem>());
  testing_bitmap::ExpectSamePixels(*before, *ReadBack(*loaded), "reopened");
}

TEST_F(CustomShaderProject, AMissingStageMemberIsAStoredLoadError) {
  auto* item = static_cast<TCustomShaderItem*>(list_->AddItem(ItemClassOf<TCustomShaderItem>()));
  AddStage(*item, WriteFile("orange.shdr", "{$MAIN}\n  gl_FragColor = vec4(1.0);\n{$END}\n"));
  ASSERT_TRUE(WaitIdle(*item));
  TutlMCFFile file(nullptr, 1);
  item->SaveSettings(file.Section("Items.A"));
  TutlMCFSection& stage = file.Section("Items.A.Shaders.Shader000");
  stage.SetString("ShaderType", "stNoSuchStage");
  file.Section("Items.A").SetString("Format", "tfNoSuchFormat");
  file.Section("Items.A.Size").SetInt("Width", 0);
  auto* loaded = static_cast<TCustomShaderItem*>(list_->AddItem(ItemClassOf<TCustomShaderItem>()));
  loaded->LoadSettings(file.Section("Items.A"));
  test::TMemoryFiles none;
  loaded->LoadData(none, "A");
  ASSERT_TRUE(WaitIdle(*loaded));
  TShader& again = *loaded->GetShader(0);
  EXPECT_EQ(again.ShaderType(), static_cast<GLenum>(GL_FRAGMENT_SHADER)) << "an unknown stage type keeps the current";
  EXPECT_EQ(loaded->OutputFormat(), tfEmpty);
  EXPECT_EQ(loaded->OutputWidth(), 1);
  EXPECT_EQ(again.ErrorLevel(), 2);
  EXPECT_NE(again.ErrorText().find("unable to open file: " + again.SaveFilename()), std::string::npos)
      << again.ErrorText();
}

TEST_F(CustomShaderProject, SavedKeys) {
  auto* item = static_cast<TCustomShaderItem*>(list_->AddItem(ItemClassOf<TCustomShaderItem>()));
  item->SetCaption("Custom");
  item->SetPosition({10, 20});
  WriteFile("lib.shdr", kLibrary);
  TShader& stage = AddStage(*item, WriteFile("frag.shdr", kFragment));
  stage.SetName("Fragment");
  AddUniform(stage, "uLevel", utInt, {3});
  item->AddSourceItem();
  item->GetSourceItem(0)->SetUniformName("uSource");
  item->SetFixedSize(true);
  item->SetOutputSize(300, 200);
  ASSERT_TRUE(WaitIdle(*item));
  TutlMCFFile file(nullptr, 1);
  item->SaveSettings(file.Section("Item"));
  TMemoryStream text;
  file.SaveToStream(text);
  const std::string saved =
      std::regex_replace(text.ToString(), std::regex("SFPF[0-9A-F]{16}_"), "SFPF<token>_");
  const std::string folder = dir_.Path().string();
  EXPECT_EQ(std::regex_replace(saved, std::regex(folder), "<dir>"), kSavedKeys);
}

}  // namespace
}  // namespace tsq
