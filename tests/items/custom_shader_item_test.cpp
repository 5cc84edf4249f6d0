// Custom shader items on the real render thread: stages drawing known colours and sources,
// sizes and formats, source entries and their slots, and every problem kept as text.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <random>

#include "foundation/exceptions.h"
#include "items/brightness_contrast_filter.h"
#include "items/custom_shader_property.h"
#include "render/render_limits.h"
#include "shaderfile/shader_file.h"
#include "tests/foundation/log_recorder.h"
#include "tests/gl/fake_entry_point.h"
#include "tests/items/custom_shader_fixture.h"
#include "tests/items/shader_test_support.h"

namespace tsq {
namespace {

using testing_bitmap::PixelAt;

// Runs custom shader items from stage files to pixels and compares what is read back with colours
// worked out here. A test writes a shader file or takes one from the examples, adds it as a stage,
// names its uniforms and samplers and waits for the item to be idle; code, compile errors,
// locations and pixels belong to the latest edit from then on. Other tests move source entries
// between slots, push sizes and texture units past their limits, and check that loading, compiling
// and generating errors stay as text on the stage while the item remains usable. The last one
// edits at random while jobs run.
const char* const kOrange = "{$MAIN}\n  gl_FragColor = vec4(1.0, 0.5, 0.25, 1.0);\n{$END}\n";

class CustomShaderItem : public CustomShaderTest {
protected:
  // Every pixel's channels against expected(source pixels...), within one step.
  template <class Expected>
  void ExpectPixels(const TglBitmapData& result, const std::vector<const TglBitmapData*>& sources,
                    Expected expected) {
    // One index walks the result and the sources together, so the sources must have the size of
    // the result.
    for (int64_t i = 0; i < int64_t{result.GetWidth()} * result.GetHeight(); ++i) {
      std::vector<TglBitmapPixel> in;
      for (const auto* source : sources) in.push_back(PixelAt(*source, i));
      const std::array<double, 4> want = expected(in);
      const TglBitmapPixel got = PixelAt(result, i);
      const uint32_t channels[4] = {got.data.r, got.data.g, got.data.b, got.data.a};
      // One step of 1/255 is left for the driver's rounding, and the extra 0.01 for the arithmetic
      // in double. The ASSERT stops at the first wrong channel, so a wrong picture gives one
      // message and not thousands.
      for (int c = 0; c < 4; ++c)
        ASSERT_NEAR(channels[c], want[c], 1.01) << "pixel " << i << " channel " << c;
    }
  }

  static std::array<double, 4> Channels(const TglBitmapPixel& p) {
    return {double(p.data.r), double(p.data.g), double(p.data.b), double(p.data.a)};
  }
};

TEST_F(CustomShaderItem, FragmentExampleMixesTwoSourcesByTheFloatUniform) {
  auto first = Texture(4, 3, 1);
  auto second = Texture(4, 3, 2);
  auto item = CreateItem<TCustomShaderItem>();
  // There is one slot more than there are source entries: the last, empty one is called "new
  // Source", and linking into it adds an entry and opens the next empty slot. So the count goes
  // from 1 to 2 with the first link.
  EXPECT_EQ(item->GetSourceCount(), 1);
  EXPECT_EQ(item->GetSourceName(0), "new Source");
  EXPECT_EQ(item->GetSource(0), nullptr);
  TShader& stage = AddStage(*item, Example("mix_sources.shdr"));
  AddUniform(stage, "uMix", utFloat, {0.25});
  item->SetSource(0, first.get());
  EXPECT_EQ(item->GetSourceCount(), 2);
  // An entry without a uniform name is shown by its number counted from 1; the sampler's name
  // replaces that once it is set.
  EXPECT_EQ(item->GetSourceName(0), "Source 1");
  item->GetSourceItem(0)->SetUniformName("uSource0");
  EXPECT_EQ(item->GetSourceName(0), "uSource0");
  AddSource(*item, *second, "uSource1");
  ASSERT_TRUE(WaitIdle(*item));

  EXPECT_EQ(stage.ErrorLevel(), 0) << stage.ErrorText();
  EXPECT_EQ(item->GetDescription(), "Custom; RGBA8");
  EXPECT_EQ(item->GetSourceItem(1)->LocationState(), lsFound);
  EXPECT_EQ(item->GetWidth(), 4);
  EXPECT_EQ(item->GetHeight(), 3);
  EXPECT_EQ(stage.GetUniform(0)->State(), usFound);
  auto a = ReadBack(*first), b = ReadBack(*second), result = ReadBack(*item);
  ExpectPixels(*result, {a.get(), b.get()}, [](const std::vector<TglBitmapPixel>& in) {
    std::array<double, 4> mixed{};
    // With uMix at 0.25 a channel of 200 in the first source and 100 in the second gives 150 + 25
    // = 175.
    for (int c = 0; c < 4; ++c) mixed[c] = Channels(in[0])[c] * 0.75 + Channels(in[1])[c] * 0.25;
    return mixed;
  });
  // Two entries and the empty slot after them make 0 to 2 the valid slots, so 4 is refused for
  // reading and for linking.
  EXPECT_THROW(item->GetSourceName(4), EOutOfRange);
  EXPECT_THROW(item->SetSource(4, first.get()), EOutOfRange);
}

TEST_F(CustomShaderItem, VertexAndFragmentPairFollowTheirUniformAndProperty) {
  auto source = Texture(3, 3, 3);
  auto item = CreateItem<TCustomShaderItem>();
  // Both stages come from the same file and differ in the class they take from it and in their GL
  // type.
  AddStage(*item, Example("tint.shdr"), "TintVert", GL_VERTEX_SHADER);
  TShader& fragment = AddStage(*item, Example("tint.shdr"), "TintFrag");
  AddUniform(fragment, "uTint", utVec4, {1, 0.5, 0.25, 1});
  AddSource(*item, *source, "uSource");
  ASSERT_EQ(fragment.GetPropertyCount(), 1);
  EXPECT_EQ(fragment.GetProperty(0)->Name(), "Invert");
  EXPECT_EQ(fragment.GetFileClassCount(), 3);
  // The list names the classes of the whole file, which is why the fragment stage also shows the
  // vertex stage's class.
  EXPECT_EQ(fragment.GetFileClassName(2), "TintVert");
  auto in = ReadBack(*source);
  for (bool invert : {false, true}) {
    // The property changes the generated code of the same stage; the tint uniform was set once,
    // before the loop, and must still hold for the code made anew.
    fragment.FindProperty("Invert")->SetValue(TengVariant(invert));
    ASSERT_TRUE(WaitIdle(*item));
    ASSERT_EQ(fragment.ErrorLevel(), 0) << fragment.ErrorText();
    ExpectPixels(*ReadBack(*item), {in.get()}, [invert](const std::vector<TglBitmapPixel>& p) {
      const double tint[4] = {1, 0.5, 0.25, 1};
      std::array<double, 4> out{};
      for (int c = 0; c < 4; ++c) {
        // The tint is rounded before the inversion, and alpha is not inverted. A green of 201
        // becomes 100.5, rounded to 101, and 154 when inverted; the shader's unrounded 154.5 stays
        // within the step allowed.
        out[c] = std::round(Channels(p[0])[c] * tint[c]);
        if (invert && c < 3) out[c] = 255 - out[c];
      }
      return out;
    });
  }
}

TEST_F(CustomShaderItem, FixedSizeAndOutputFormatWinOverTheSource) {
  auto source = Texture(5, 4, 4);
  auto item = CreateItem<TCustomShaderItem>();
  AddStage(*item, WriteFile("orange.shdr", kOrange));
  item->SetSource(0, source.get());
  ASSERT_TRUE(WaitIdle(*item));
  EXPECT_EQ(item->GetWidth(), 5);
  item->SetOutputSize(300, 200);
  item->SetFixedSize(true);
  ASSERT_TRUE(WaitIdle(*item));
  EXPECT_EQ(item->GetWidth(), 300);
  EXPECT_EQ(item->GetHeight(), 200);
  const auto orange = ReadBack(*item);
  EXPECT_EQ(PixelAt(*orange, 0).data.r, 255u);
  // Green 0.5 is 127.5 of 255 and may be rounded either way. The last index is the corner opposite
  // to pixel 0, so the whole 300 x 200 was drawn and not a part of the source's size.
  EXPECT_NEAR(PixelAt(*orange, 300 * 200 - 1).data.g, 128, 1);
  for (TglBitmapFormat format : {tfRGB8ub3, tfLuminance8ub1, tfLuminance8Alpha8ub2, tfRGBA16us4, tfBGRA8ub4}) {
    item->SetOutputFormat(format);
    ASSERT_TRUE(WaitIdle(*item));
    EXPECT_EQ(item->GetFormat(), format);
    const auto data = ReadBack(*item);
    EXPECT_EQ(data->GetWidth(), 300);
    // Full scale differs between 8 and 16 bits a channel, so the test asks for some red rather
    // than for 255.
    EXPECT_NE(PixelAt(*data, 0).data.r, 0u) << TutlEnumHelper<TglBitmapFormat>::ToString(format);
  }
  // tfEmpty hands the choice of format back to the source, and clearing the fixed size does the
  // same for the size: RGBA8 and a width of 5 again.
  item->SetOutputFormat(tfEmpty);
  item->SetFixedSize(false);
  ASSERT_TRUE(WaitIdle(*item));
  EXPECT_EQ(item->GetFormat(), tfRGBA8ub4);
  EXPECT_EQ(item->GetWidth(), 5);
}

TEST_F(CustomShaderItem, OutputSizeStaysWithinOnePixelAndTheLargestTexture) {
  auto item = CreateItem<TCustomShaderItem>();
  // Zero and negative sides are both raised to 1.
  item->SetOutputSize(0, -5);
  EXPECT_EQ(item->OutputWidth(), 1);
  EXPECT_EQ(item->OutputHeight(), 1);
  GLint largest = 0;
  // GL can be asked where a context is current, hence the trip to the render thread.
  // OnRenderThread waits, so the local variable is filled when it returns.
  OnRenderThread([&] { gl::glGetIntegerv(GL_MAX_TEXTURE_SIZE, &largest); });
  ASSERT_GT(largest, 0);
  EXPECT_EQ(RenderMaxTextureSize(), largest);
  // Each side is limited by itself: the width is cut to the largest texture and the height of 7
  // stays.
  item->SetOutputSize(100000, 7);
  EXPECT_EQ(item->OutputWidth(), largest);
  EXPECT_EQ(item->OutputHeight(), 7);
  ASSERT_TRUE(WaitIdle(*item));
}

// A driver that answers no texture size, which Mesa never does.
std::atomic<int> textureSizeQueries{0};
void (*realGetIntegerv)(GLenum, GLint*) = nullptr;
// Answers the texture size query with 0 and counts it; other queries reach the driver, so the
// remaining limits are learnt as usual.
void GetIntegerWithoutTextureSize(GLenum name, GLint* value) {
  if (name != GL_MAX_TEXTURE_SIZE) return realGetIntegerv(name, value);
  ++textureSizeQueries;
  *value = 0;
}

// The limits are learnt as a render context is made; one that the driver does not give is
// logged and stays unknown, and the size falls back to a safe one. Learnt here on this thread's
// context, which the fake answers until a context is activated again.
TEST_F(CustomShaderItem, ATextureLimitTheDriverDoesNotGiveIsLoggedAndLeftUnknown) {
  OnRenderThread([] {});  // the render thread has made its context before the driver changes
  test::TLogRecorder log(TutlLogLevel::llWarning);
  {
    TScopedFakeEntryPoint fake(gl::glGetIntegerv, &GetIntegerWithoutTextureSize);
    realGetIntegerv = fake.Saved();
    LearnRenderLimits();
  }
  // One query: the limit is not asked for again when the driver gives nothing.
  EXPECT_EQ(textureSizeQueries, 1);
  // Zero stands for unknown, and it replaces the value learnt earlier instead of leaving that in
  // force.
  EXPECT_EQ(RenderMaxTextureSize(), 0);
  EXPECT_EQ(log.Matching("GL limit 0x0d33 not known: the render context gave none", TutlLogLevel::llWarning).size(),
            1u);
  auto item = CreateItem<TCustomShaderItem>();
  item->SetOutputSize(100000, 7);
  EXPECT_LE(item->OutputWidth(), 16384);
  // The limit is shared beyond this item, so it is learnt again from the real driver; otherwise
  // whatever runs later in this process would find it unknown.
  LearnRenderLimits();
  EXPECT_GT(RenderMaxTextureSize(), 0);
  ASSERT_TRUE(WaitIdle(*item));
}

TEST_F(CustomShaderItem, DeletingASourceEntryMovesTheLaterSlotsDown) {
  auto a = Texture(2, 2, 5), b = Texture(2, 2, 6), c = Texture(2, 2, 7);
  auto item = CreateItem<TCustomShaderItem>();
  AddStage(*item, Example("mix_sources.shdr"));
  AddSource(*item, *a, "uSource0");
  AddSource(*item, *b, "uSource1");
  AddSource(*item, *c, "uSource2");
  ASSERT_TRUE(WaitIdle(*item));
  std::vector<int32_t> told;
  item->AddSourceChangedHandler(TSourceChangedEvent(&told, 0, [&](TItem*, int32_t slot) { told.push_back(slot); }));
  item->DeleteSourceItem(0);
  // After the deletion slot 0 holds b, slot 1 holds c and slot 2 is the empty one at the end.
  // Handlers hear of these three in order, after a first call for slot 0, the one deleted.
  EXPECT_EQ(told, (std::vector<int32_t>{0, 0, 1, 2}));
  ASSERT_EQ(item->GetSourceItemCount(), 2);
  EXPECT_EQ(item->GetSource(0), b.get());
  EXPECT_EQ(item->GetSource(1), c.get());
  EXPECT_FALSE(item->DependsOn(a.get()));
  EXPECT_EQ(item->GetFormat(), tfRGBA8ub4) << "the first source is b now";
  // b was linked in slot 1 and now sits in slot 0, so its destruction must empty the slot it holds
  // today.
  b.reset();
  EXPECT_EQ(item->GetSource(0), nullptr);
  EXPECT_EQ(item->GetSource(1), c.get()) << "the destroyed source was found in its moved slot";
  // c was linked in slot 2, which is now the new Source slot. An index remembered from the linking
  // would act there and leave a dead pointer in slot 1.
  c.reset();
  EXPECT_EQ(item->GetSourceItemCount(), 2) << "no entry was added through the new Source slot";
  EXPECT_EQ(item->GetSource(1), nullptr);
  EXPECT_FALSE(item->DependsOn(a.get()));
  ASSERT_TRUE(WaitIdle(*item));
  // With no stage left the item has nothing to draw with, yet its jobs must still run through to
  // the preview.
  item->DeleteShader(0);
  ASSERT_TRUE(WaitIdle(*item));
  EXPECT_EQ(ChainOf(item.get()).back(), "RenderPreview");
}

TEST_F(CustomShaderItem, CompileErrorsAreKeptUntilTheFixedFileIsReloaded) {
  // The shader file itself is well formed; the unknown name comes to light when the driver
  // compiles the generated code.
  const std::string file = WriteFile("broken.shdr", "{$MAIN}\n  gl_FragColor = vec4(undefinedName);\n{$END}\n");
  auto item = CreateItem<TCustomShaderItem>();
  TShader& stage = AddStage(*item, file);
  ASSERT_TRUE(WaitIdle(*item));
  EXPECT_EQ(stage.ErrorLevel(), 2);
  EXPECT_NE(stage.ErrorText().find("undefinedName"), std::string::npos) << stage.ErrorText();
  EXPECT_FALSE(item->LinkLog().empty());
  EXPECT_EQ(item->Status(), isNormal) << "a link failure fails no job";
  // Rewriting the file is not enough by itself: the stage is told to read it again, and the
  // success must clear the stage's error as well as the link log.
  WriteFile("broken.shdr", kOrange);
  stage.ReloadFile();
  ASSERT_TRUE(WaitIdle(*item));

  EXPECT_EQ(stage.ErrorLevel(), 0) << stage.ErrorText();
  EXPECT_EQ(stage.ErrorText(), "");
  EXPECT_EQ(item->LinkLog(), "");
}

TEST_F(CustomShaderItem, FilesThatCannotBeLoadedKeepThePreviousCodeAndTheItemRenders) {
  struct TCase {
    std::string name, content;
  };
  // Starts like a directive to lead the parser into one. Because 7919 is odd, the low byte runs
  // through all 256 values, zero included, 16 times in 4096 steps: 0, 239, 222 and so on.
  std::string junk = "{$";
  for (int i = 0; i < 4096; ++i) junk += static_cast<char>((i * 7919) & 0xFF);
  // In order: a block without its end, an include that does not exist, bytes that are no text, and
  // a file one byte over the size limit.
  const std::vector<TCase> cases = {
      {"unclosed.shdr", "{$MAIN}\n  gl_FragColor = vec4(1.0);\n"},
      {"include.shdr", "{$INCLUDE 'missing.shdr'}\n" + std::string(kOrange)},
      {"junk.shdr", junk},
      {"huge.shdr", std::string(TengShaderFile::kMaxFileSize + 1, ' ')},
  };
  auto item = CreateItem<TCustomShaderItem>();
  // A format and a fixed size let the item render without a source, so the pixel check below
  // depends on the stage alone.
  item->SetOutputFormat(tfRGBA8ub4);
  item->SetOutputSize(2, 2);
  item->SetFixedSize(true);
  TShader& stage = AddStage(*item, WriteFile("good.shdr", kOrange));
  ASSERT_TRUE(WaitIdle(*item));
  const std::string code = stage.Source();
  ASSERT_FALSE(code.empty());
  // The bad files follow one another with no good one between them, so the code has to outlast
  // several failures in a row.
  for (const TCase& c : cases) {
    stage.SetFilename(WriteFile(c.name, c.content));
    ASSERT_TRUE(WaitIdle(*item)) << c.name;
    EXPECT_EQ(stage.ErrorLevel(), 2) << c.name;
    EXPECT_EQ(stage.ErrorText().rfind("error while loading file (", 0), 0u) << c.name << ": " << stage.ErrorText();
    EXPECT_EQ(stage.Source(), code) << c.name;
    EXPECT_EQ(stage.GetFileClassCount(), 1) << c.name;
    // Red at 255 is the orange of the first file: the program made from the kept code still draws.
    EXPECT_EQ(PixelAt(*ReadBack(*item), 0).data.r, 255u) << c.name;
  }
  // The loading error is there when SetFilename returns, without waiting for the item; the jobs
  // that follow deal with code and not with reading the file.
  stage.SetFilename(WriteFile("unclosed.shdr", "{$MAIN}\n  gl_FragColor = vec4(1.0);\n"));
  EXPECT_EQ(stage.ErrorText().rfind("error while loading file (File=", 0), 0u) << stage.ErrorText();
  stage.SetFilename(dir_.File("absent.shdr"));
  EXPECT_NE(stage.ErrorText().find("unable to open file: "), std::string::npos) << stage.ErrorText();
  ASSERT_TRUE(WaitIdle(*item));
}

TEST_F(CustomShaderItem, GenerationErrorsShowAndKeepTheCode) {
  // The call to a missing function stands in a branch that is skipped while Fail is false. The
  // file therefore loads and generates at first, and fails in the generator once the property is
  // set.
  const std::string file = WriteFile("throw.shdr",
                                     "{$PROPERTY Fail 'False'}\n{$MAIN}\n{$IF Fail}\n  {$CALL missing};\n{$END}\n"
                                     "  gl_FragColor = vec4(1.0);\n{$END}\n");
  auto item = CreateItem<TCustomShaderItem>();
  TShader& stage = AddStage(*item, file);
  ASSERT_TRUE(WaitIdle(*item));
  const std::string code = stage.Source();
  stage.FindProperty("Fail")->SetValue(TengVariant("True"));
  ASSERT_TRUE(WaitIdle(*item));
  EXPECT_EQ(stage.ErrorLevel(), 2);
  EXPECT_EQ(stage.ErrorText().rfind("error while generating shader code (File=", 0), 0u) << stage.ErrorText();
  EXPECT_EQ(stage.Source(), code);
}

TEST_F(CustomShaderItem, SourcesBeyondTheTextureUnitsStayUnboundWithoutAGLError) {
  auto source = Texture(2, 2, 13);
  auto item = CreateItem<TCustomShaderItem>();
  AddStage(*item, WriteFile("ninth.shdr",
                            "{$UNIFORM sampler2D uSource9}\n{$MAIN}\n"
                            "  gl_FragColor = texture2D(uSource9, gl_TexCoord[0].st);\n{$END}\n"));
  GLint units = 0;
  OnRenderThread([&] { gl::glGetIntegerv(GL_MAX_COMBINED_TEXTURE_IMAGE_UNITS, &units); });
  ASSERT_GT(units, 10);
  // Gathers the many links into one update, so that the item's jobs start when it ends and not at
  // each link.
  item->BeginUpdate(TItemProperties());
  // The loop includes units itself and so adds one entry too many: with 32 units the entries are 0
  // to 32, and the last has no unit left.
  for (GLint i = 0; i <= units; ++i) AddSource(*item, *source, "uSource" + std::to_string(i));
  item->EndUpdate();
  ASSERT_TRUE(WaitIdle(*item));
  EXPECT_EQ(item->GetSourceItem(9)->LocationState(), lsFound);
  EXPECT_EQ(item->GetSourceItem(units)->LocationState(), lsNoUnit);
  testing_bitmap::ExpectSamePixels(*ReadBack(*source), *ReadBack(*item), "the tenth source, on unit 9");
  // The error flag belongs to the context that did the binding, so it is read on the render
  // thread.
  OnRenderThread([] { EXPECT_EQ(gl::glGetError(), static_cast<GLenum>(GL_NO_ERROR)); });
}

// Red 255 on every fourth column: any filtered reduction by four gives 63.75 everywhere, the
// texels of level 0 give 0 or 255.
std::unique_ptr<TglBitmapData> Stripes(int32_t width, int32_t height) {
  return test::PictureOf(width, height, [](int32_t x, int32_t) {
    return test::TRgba{static_cast<uint8_t>(x % 4 == 0 ? 255 : 0), 0, 0, 255};
  });
}

// Level 2 of picture (its width and height multiples of 4): the red of every 4 x 4 block.
std::vector<double> RedOfLevelTwo(TglBitmapData& picture) {
  // Converts the caller's picture in place, so that red is the first of four bytes in the sum
  // below.
  picture.ConvertTo(tfRGBA8ub4);
  const int32_t w = picture.GetWidth() / 4, h = picture.GetHeight() / 4;
  std::vector<double> level(static_cast<size_t>(w) * h, 0.0);
  // Each texel adds a sixteenth of its red to its block. A block of the stripes has four texels of
  // 255, which makes 4 * 255 / 16 = 63.75.
  for (int32_t y = 0; y < picture.GetHeight(); ++y)
    for (int32_t x = 0; x < picture.GetWidth(); ++x)
      level[static_cast<size_t>(y / 4) * w + x / 4] +=
          picture.Data()[(int64_t{y} * picture.GetWidth() + x) * 4] / 16.0;
  return level;
}

// The user's shader reads its source four times smaller than the item is: every pixel lands on
// a texel centre of the source's level 2, whose mipmaps it must find whatever the sizes, from a
// texture item and from a filter's result alike.
TEST_F(CustomShaderItem, ASourceTheShaderReadsMinifiedIsSampledFromItsMipmaps) {
  test::MountBuiltDataArchive();
  const std::string shader = WriteFile("quarter.shdr",
                                       "{$UNIFORM sampler2D uSource}\n{$MAIN}\n"
                                       "  gl_FragColor = texture2D(uSource, gl_TexCoord[0].st * 4.0);\n{$END}\n");
  struct TCase {
    int32_t width, height;
    bool throughFilter;
  };
  // The sizes cover a square power of two, sides that are none and a long picture; each side
  // divides by 4, as RedOfLevelTwo needs (1500 gives 375).
  for (const TCase c : {TCase{512, 512, false}, TCase{512, 512, true}, TCase{1500, 1000, false},
                        TCase{1500, 1000, true}, TCase{4096, 1024, true}}) {
    SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height) +
                 (c.throughFilter ? " from a filter" : " from a texture"));
    TMemoryStream png;
    Stripes(c.width, c.height)->SaveToStream(png, ftPNG);
    auto texture = CreateItem<TTextureItem>();
    texture->LoadFromFile(WriteFile("stripes.png", png.ToString()), tfRGBA8ub4);
    ASSERT_TRUE(WaitIdle(*texture));
    auto filter = CreateItem<TBrightnessContrastFilter>();
    TItem2D* source = texture.get();
    if (c.throughFilter) {
      filter->SetSource(0, texture.get());
      ASSERT_TRUE(WaitIdle(*filter));
      source = filter.get();
    }
    auto item = CreateItem<TCustomShaderItem>();
    AddStage(*item, shader);
    AddSource(*item, *source, "uSource");
    ASSERT_TRUE(WaitIdle(*item));
    ASSERT_EQ(item->GetWidth(), c.width);

    const auto sourcePixels = ReadBack(*source);
    ASSERT_EQ(sourcePixels->Data()[0], 255) << "the source's first column";
    // The expected level is worked out from the source as read back and not from the stripes, so
    // whatever the filter itself changes is already in it.
    const std::vector<double> level = RedOfLevelTwo(*sourcePixels);
    auto result = ReadBack(*item);
    result->ConvertTo(tfRGBA8ub4);
    const int32_t lw = c.width / 4, lh = c.height / 4;
    double worst = 0;
    for (int32_t y = 0; y < c.height; ++y)
      for (int32_t x = 0; x < c.width; ++x) {
        // Coordinates times 4 run from 0 to 4 and repeat the source four times each way, hence the
        // remainder. At width 512 level 2 is 128 wide, and pixel 130 reads its texel 2.
        const double want = level[static_cast<size_t>(y % lh) * lw + x % lw];
        const double red = result->Data()[(int64_t{y} * c.width + x) * 4];
        worst = std::max(worst, std::abs(red - want));
      }
    // Reading level 0 instead would be off by 63.75 on a black column and 191.25 on a red one, far
    // outside the two steps allowed.
    EXPECT_LE(worst, 2.0);
  }
}

// Stages, uniforms and sources change on the GUI thread while the program and content jobs of
// earlier changes run; the sanitizer builds check that no job reads what the GUI changes.
TEST_F(CustomShaderItem, EditsWhileJobsRunLeaveAConsistentItem) {
  auto first = Texture(3, 3, 11), second = Texture(3, 3, 12);
  auto item = CreateItem<TCustomShaderItem>();
  // The fixed seed repeats the same edits in each run of a build; how they fall between the jobs
  // still varies.
  std::mt19937 random(5);
  // The count must be above zero, since it is the divisor; the cases below check their counts
  // before they pick.
  auto pick = [&](int32_t count) { return static_cast<int32_t>(random() % static_cast<uint32_t>(count)); };
  int notifications = 0;
  for (int step = 0; step < 300; ++step) {
    switch (random() % 8) {
      case 0: {
        TShader& stage = AddStage(*item, Example(random() % 2 ? "mix_sources.shdr" : "tint.shdr"),
                                  random() % 2 ? "TintFrag" : "");
        stage.OnChange = [&](TShader&) { ++notifications; };
        break;
      }
      case 1:
        if (item->GetShaderCount() > 0) item->DeleteShader(pick(item->GetShaderCount()));
        break;
      case 2:
        if (item->GetShaderCount() > 0) {
          TShader& stage = *item->GetShader(pick(item->GetShaderCount()));
          // Both names are added as vec4 to whichever stage was picked, so some are missing from
          // its shader and uMix, a float elsewhere in these tests, has another type here.
          TUniform& uniform = AddUniform(stage, random() % 2 ? "uMix" : "uTint", utVec4, {0.5, 0.5, 0.5, 1});
          uniform.OnChange = [&](TUniform&) { ++notifications; };
        }
        break;
      case 3:
        if (item->GetShaderCount() > 0) {
          TShader& stage = *item->GetShader(pick(item->GetShaderCount()));
          if (stage.GetUniformCount() > 0) stage.DeleteUniform(pick(stage.GetUniformCount()));
          // Stages without an Invert property give null here and are left as they are.
          if (auto* invert = stage.FindProperty("Invert")) invert->SetValue(TengVariant(random() % 2 == 0));
        }
        break;
      case 4:
        AddSource(*item, random() % 2 ? *first : *second, random() % 2 ? "uSource0" : "uSource");
        break;
      case 5:
        if (item->GetSourceItemCount() > 0) item->DeleteSourceItem(pick(item->GetSourceItemCount()));
        break;
      case 6:
        if (item->GetSourceItemCount() > 0)
          item->GetSourceItem(pick(item->GetSourceItemCount()))->SetUniformName(random() % 2 ? "uSource1" : "");
        break;
      case 7:
        item->SetFixedSize(random() % 2 == 0);
        break;
    }
    // Lets finished jobs report back between edits without waiting for the item to become idle, so
    // later edits can meet jobs still running.
    dispatcher_.Pump();
  }
  ASSERT_TRUE(WaitIdle(*item));
  EXPECT_GT(notifications, 0);
  // A uniform its shader does not have must get a result too; usUnknown would mean that no
  // finished program job looked at it.
  for (int32_t i = 0; i < item->GetShaderCount(); ++i)
    for (int32_t u = 0; u < item->GetShader(i)->GetUniformCount(); ++u)
      EXPECT_NE(item->GetShader(i)->GetUniform(u)->State(), usUnknown) << "every uniform got a result";
  EXPECT_EQ(item->GetSourceCount(), item->GetSourceItemCount() + 1);
  // Both textures are still alive and entries were removed by DeleteSourceItem alone, so an empty
  // slot among the entries would mean that a move lost its source.
  for (int32_t i = 0; i < item->GetSourceItemCount(); ++i) EXPECT_NE(item->GetSource(i), nullptr);
}

}  // namespace
}  // namespace tsq
