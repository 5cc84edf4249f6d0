// A custom shader stage's code is generated beside the GUI thread: the GUI thread goes on serving
// while a shader file of many calls is generated, the item shows itself busy meanwhile, and the
// code is the one the stage's file gives.
#include <gtest/gtest.h>

#include "foundation/gui_dispatch.h"
#include "items/custom_shader_property.h"
#include "tests/items/custom_shader_fixture.h"
#include "tests/shaderfile/call_chain_files.h"
#include "tests/support/items/held_render_job.h"

namespace tsq {
namespace {

class CustomShaderCode : public CustomShaderTest {
protected:
  // The chain's files in the test folder; the root's path.
  std::string WriteChain(int functions, int files) {
    const test::TCallChain chain = test::MakeCallChain(functions, files, dir_.File(""), true);
    for (const auto& [name, text] : chain.files) test::WriteWholeFile(name, text);
    return chain.root;
  }
};

TEST_F(CustomShaderCode, AStageOfAThousandsCallsIsGeneratedWhileTheGuiThreadServes) {
  auto item = CreateItem<TCustomShaderItem>();
  item->SetOutputFormat(tfRGBA8ub4);
  item->SetOutputSize(2, 2);
  item->SetFixedSize(true);
  ASSERT_TRUE(WaitIdle(*item));
  test::THeldRenderJob held("GenerateShaderCode", item.get());
  bool served = false;
  held.SetOnHold([&] { served = true; });
  TShader& stage = AddStage(*item, WriteChain(2000, 4), test::TCallChain::kClass);
  // The code is not made on the caller's thread: the stage has its classes, the item is busy.
  EXPECT_EQ(stage.Source(), "");
  EXPECT_EQ(stage.GetFileClassCount(), 2);
  EXPECT_EQ(item->Status(), isUpdating);
  bool queued = false;
  GuiDispatcher().Queue([&] { queued = true; });
  ASSERT_TRUE(PumpUntil([&] { return held.Holding() && served && queued; }));
  EXPECT_EQ(stage.Source(), "") << "the code came before its job ended";
  EXPECT_EQ(item->Status(), isUpdating);
  held.Release();
  ASSERT_TRUE(WaitIdle(*item));
  EXPECT_FALSE(held.GaveUp()) << "the GUI thread waited for the code";
  EXPECT_EQ(stage.ErrorLevel(), 0) << stage.ErrorText();
  EXPECT_NE(stage.Source().find("float Chain_f1999(float x, float g)"), std::string::npos);
  EXPECT_NE(stage.Source().find("/* Chain_f1997(x, Gain) + Chain_f1997(x, g) */"), std::string::npos);
  EXPECT_NE(stage.Source().find("gl_FragColor = vec4(Chain_f1999(0.5, 1.0));"), std::string::npos);
}

TEST_F(CustomShaderCode, ANewRequestWhileTheCodeIsMadeGivesTheNewCode) {
  const std::string file = WriteFile("tint.shdr",
                                     "{$PROPERTY Red '0.25'}\n{$MAIN}\n"
                                     "  gl_FragColor = vec4({$ECHO Red}, 0.0, 0.0, 1.0);\n{$END}\n");
  auto item = CreateItem<TCustomShaderItem>();
  TShader* stage = nullptr;
  {
    test::THeldRenderJob held("GenerateShaderCode", item.get());
    stage = &AddStage(*item, file);
    ASSERT_TRUE(PumpUntil([&] { return held.Holding(); }));
    stage->FindProperty("Red")->SetValue(TengVariant("0.75"));
    held.Release();
  }
  ASSERT_TRUE(WaitIdle(*item));
  EXPECT_EQ(stage->ErrorLevel(), 0) << stage->ErrorText();
  EXPECT_NE(stage->Source().find("vec4(0.75, 0.0, 0.0, 1.0)"), std::string::npos) << stage->Source();
}

}  // namespace
}  // namespace tsq
