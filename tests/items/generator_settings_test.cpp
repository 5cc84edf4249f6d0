// The generators' settings: slots, the monochrome output formats and alpha switch, the blur's
// kernel uniforms and its result without a source, and keeping everything across a project saved
// and opened again.
#include <gtest/gtest.h>

#include "foundation/exceptions.h"
#include "foundation/mcf_file.h"
#include "gl/gl_loader.h"
#include "items/blur_generator.h"
#include "items/item_class.h"
#include "items/item_classes.h"
#include "items/item_list.h"
#include "items/monochromatic_generator.h"
#include "items/noise_detection_generator.h"
#include "tests/items/shader_item_projects.h"
#include "tests/items/shader_test_support.h"
#include "tests/support/items/item_idle.h"

namespace tsq {
namespace {

using TJobs = std::vector<std::string>;

// One row of three pixels, which is where the width 3 and height 1 expected below come from. Their
// alphas are partial, full and zero, so that an alpha that is dropped or scaled shows in the
// result.
const std::vector<test::TRgba> kSourcePixels = {{200, 100, 50, 128}, {10, 20, 30, 255}, {255, 255, 255, 0}};

class GeneratorSettings : public ShaderItemTest {
protected:
  // Loads the pixels into the same texture item again, in another format.
  void Reload(TTextureItem& texture, TglBitmapFormat format) {
    // The counter gives each reload a file name of its own, so none writes over an earlier file.
    const std::string file = dir_.File("reload" + std::to_string(files_++) + ".raw");
    {
      // The inner block destroys the stream before the load opens the same file, so that
      // everything written is there to be read.
      TFileStream stream(file, fmCreate);
      test::PictureOf(kSourcePixels)->SaveToStream(stream, ftRAW);
    }
    texture.LoadFromFile(file, format);
  }
};

TEST_F(GeneratorSettings, OneUnnamedSlotAndADescriptionOfTheirOwn) {
  auto source = Source(kSourcePixels, tfRGBA8ub4);
  // The format in a description is that of the output: the same RGBA8 source gives Lum8A8 for the
  // monochrome generator.
  const std::pair<TItemPtr<TGeneratorItem>, std::string> generators[] = {
      {CreateItem<TNoiseDetectionGenerator>(), "NoiseDetect; RGBA8"},
      {CreateItem<TMonochromaticGenerator>(), "Monochromatic; Lum8A8"},
      {CreateItem<TBlurGenerator>(), "Blur; RGBA8"},
  };
  for (const auto& [generator, description] : generators) {
    EXPECT_EQ(generator->GetSourceCount(), 1);
    EXPECT_EQ(generator->GetSourceName(0), "unknown");
    // Slot 0 is the only one, so 1 is the first index out of range.
    EXPECT_THROW(generator->SetSource(1, source.get()), EOutOfRange);
    generator->SetSource(0, source.get());
    ASSERT_TRUE(WaitIdle(*generator));
    EXPECT_EQ(generator->GetDescription(), description);
    EXPECT_EQ(generator->GetWidth(), 3);
    EXPECT_EQ(generator->GetHeight(), 1);
  }
}

TEST_F(GeneratorSettings, MonochromeOutputIsALuminanceFormatThatFollowsTheAlphaSwitch) {
  auto mono = CreateItem<TMonochromaticGenerator>();
  auto rgb = Source(kSourcePixels, tfRGB8ub3);
  mono->SetSource(0, rgb.get());
  ASSERT_TRUE(WaitIdle(*mono));
  EXPECT_EQ(mono->GetFormat(), tfLuminance8ub1);
  EXPECT_FALSE(mono->AlphaEnabled());
  // Clears the jobs recorded so far, so that the chain looked at next holds only what the switch
  // causes.
  ForgetJobs();
  mono->SetAlphaEnabled(true);
  EXPECT_FALSE(mono->AlphaEnabled()) << "the source has no alpha";
  EXPECT_EQ(ChainOf(mono.get()), TJobs{});

  auto rgba = Source(kSourcePixels, tfRGBA8ub4);
  mono->SetSource(0, rgba.get());
  ASSERT_TRUE(WaitIdle(*mono));
  EXPECT_EQ(mono->GetFormat(), tfLuminance8Alpha8ub2);
  EXPECT_TRUE(mono->AlphaEnabled()) << "a new source with alpha switches it on";
  ForgetJobs();
  mono->SetAlphaEnabled(false);
  ASSERT_TRUE(WaitIdle(*mono));
  EXPECT_EQ(mono->GetFormat(), tfLuminance8ub1);
  // Without alpha the output goes from two channels to one, so the buffer's format and the shader
  // are renewed before the render that uses both.
  EXPECT_EQ(ChainOf(mono.get()), (TJobs{"UpdateBufferFormat", "ReloadShaderGL", "Render", "RenderPreview"}));
  mono->SetAlphaEnabled(true);
  ASSERT_TRUE(WaitIdle(*mono));
  EXPECT_EQ(mono->GetFormat(), tfLuminance8Alpha8ub2);
  // The texture itself must have the format too, not just the item's own record of it.
  EXPECT_EQ(ReadBack(*mono)->Format(), tfLuminance8Alpha8ub2);
}

TEST_F(GeneratorSettings, MonochromeRetestsAlphaWhenTheSourceChangesFormat) {
  auto texture = Source(kSourcePixels, tfRGBA8ub4);
  auto mono = CreateItem<TMonochromaticGenerator>();
  mono->SetSource(0, texture.get());
  ASSERT_TRUE(WaitIdle(*mono));
  ASSERT_TRUE(mono->AlphaEnabled());

  Reload(*texture, tfRGB8ub3);
  // The texture is waited for first: the generator can take over the new format only when the load
  // is done.
  ASSERT_TRUE(WaitIdle(*texture));
  ASSERT_TRUE(WaitIdle(*mono));
  EXPECT_FALSE(mono->SourceHasAlpha());
  EXPECT_FALSE(mono->AlphaEnabled()) << "the source lost its alpha";
  EXPECT_EQ(mono->GetFormat(), tfLuminance8ub1) << "a luminance format, not the source's";
  // The first pixel (200, 100, 50) should give 59.8 + 58.7 + 5.7 = 124.2. The tolerance of 1
  // leaves room for the rounding to 8 bits.
  const auto opaque = ReadBack(*mono);
  ASSERT_EQ(opaque->Format(), tfLuminance8ub1);
  // Without alpha the luminance is that of the colour alone.
  EXPECT_NEAR(test::ColorAt(*opaque, 0)[0] * 255, 0.299 * 200 + 0.587 * 100 + 0.114 * 50, 1);

  // Alpha comes back through the source already linked. That updates SourceHasAlpha but leaves the
  // switch off, unlike a new source given to SetSource, which turns it on.
  Reload(*texture, tfRGBA8ub4);
  ASSERT_TRUE(WaitIdle(*texture));
  ASSERT_TRUE(WaitIdle(*mono));
  EXPECT_TRUE(mono->SourceHasAlpha());
  EXPECT_FALSE(mono->AlphaEnabled()) << "the switch stays as the user last saw it";
  EXPECT_EQ(mono->GetFormat(), tfLuminance8ub1);
}

// Reads the uniforms of the blur's program, which this context shares.
class TProbedBlur : public TBlurGenerator {
public:
  // Gives 0 while there is no shader. GL finds no uniform in program 0 and answers -1, just as for
  // a uniform that the program lacks.
  GLuint ProgramID() const { return Shader() ? Shader()->ID() : 0; }
};

TEST_F(GeneratorSettings, OnlyTheGaussianBlurHasAVariance) {
  auto source = Source(kSourcePixels, tfRGBA8ub4);
  auto blur = CreateItem<TProbedBlur>();
  blur->SetBlurType(btAverageSquare);
  // The averaging kernel's program has no place for this value, so the item has to hold it until
  // the Gaussian program is loaded further down.
  blur->SetVariance(4.5f);
  blur->SetSource(0, source.get());
  ASSERT_TRUE(WaitIdle(*blur));
  EXPECT_EQ(gl::glGetUniformLocation(blur->ProgramID(), "uVariance"), -1);
  const GLint radius = gl::glGetUniformLocation(blur->ProgramID(), "uRadius");
  // Finding the radius also shows that the -1 for the variance came from a real program and not
  // from a missing one.
  ASSERT_NE(radius, -1);
  GLfloat value = 0;
  gl::glGetUniformfv(blur->ProgramID(), radius, &value);
  // The test never sets the radius, so this is its default.
  EXPECT_EQ(value, 5.0f);

  ForgetJobs();
  blur->SetBlurType(btGaussian);
  ASSERT_TRUE(WaitIdle(*blur));
  // Another kernel means another program. The chain has no uniform job of its own, yet the
  // variance set at the start must have reached the new program.
  EXPECT_EQ(ChainOf(blur.get()), (TJobs{"ReloadShaderGL", "Render", "RenderPreview"}));
  // Uniform locations belong to one linked program, so this one is asked for only after the
  // reload.
  const GLint variance = gl::glGetUniformLocation(blur->ProgramID(), "uVariance");
  ASSERT_NE(variance, -1);
  gl::glGetUniformfv(blur->ProgramID(), variance, &value);
  EXPECT_EQ(value, 4.5f);

  ForgetJobs();
  blur->SetVariance(1.25f);
  ASSERT_TRUE(WaitIdle(*blur));
  // A new value keeps the program: the chain starts with the uniforms instead of a reload, and the
  // location found above stays valid.
  EXPECT_EQ(ChainOf(blur.get()), (TJobs{"ApplyUniformsGL", "Render", "RenderPreview"}));
  gl::glGetUniformfv(blur->ProgramID(), variance, &value);
  EXPECT_EQ(value, 1.25f);
}

TEST_F(GeneratorSettings, BlurWithoutASourceEndsNormalAndKeepsItsPixels) {
  auto source = Source(kSourcePixels, tfRGBA8ub4);
  auto blur = CreateItem<TBlurGenerator>();
  blur->SetSource(0, source.get());
  ASSERT_TRUE(WaitIdle(*blur));
  const auto before = ReadBack(*blur);
  blur->SetSource(0, nullptr);
  // Forgotten only after the slot is emptied, so that nothing recorded up to then counts towards
  // the chain expected from Invalidate.
  ForgetJobs();
  blur->Invalidate();
  ASSERT_TRUE(WaitIdle(*blur));
  EXPECT_EQ(blur->Status(), isNormal);
  // The render job runs even without a source, but it must leave the buffer alone, which the
  // comparison of the pixels shows.
  EXPECT_EQ(ChainOf(blur.get()), (TJobs{"Render", "RenderPreview"}));
  ExpectSamePixels(*before, *ReadBack(*blur), "kept");

  // This one has no earlier result to keep, so only the end of the wait and the status matter.
  auto fresh = CreateItem<TBlurGenerator>();
  fresh->Invalidate();
  ASSERT_TRUE(WaitIdle(*fresh)) << "a blur that never had a source";
  EXPECT_EQ(fresh->Status(), isNormal);
}

// Before the alpha weight scaled the alpha, a project stored it without "AlphaWeightsAlpha",
// and with alpha on it played no part (the presets stored 0 to keep it out of the luminance):
// there it loads as 1, so that such a project shows the alpha it showed. A weight stored with
// the key is kept.
TEST_F(GeneratorSettings, MonochromeOfAnOlderProjectShowsTheAlphaItShowed) {
  auto texture = Source(kSourcePixels, tfRGBA8ub4);
  // The expected alphas are taken from the texture as it reads back, so both sides of the
  // comparison come from GL.
  const auto sourcePixels = ReadBack(*texture);
  TutlMCFFile file(nullptr);
  auto mono = CreateItem<TMonochromaticGenerator>();
  mono->SetAlpha(0.25f);
  mono->SaveSettings(file.Section("Now"));
  EXPECT_TRUE(file.Section("Now").GetBool("AlphaWeightsAlpha", false));
  // Written by hand without "AlphaWeightsAlpha". The stored weight 0 must therefore load as 1;
  // taken as it stands, it would make the result fully transparent.
  TutlMCFSection& older = file.Section("Older");
  older.SetFloat("Alpha", 0);
  older.SetBool("AlphaEnabled", true);
  for (const auto& [name, weight] : {std::pair{"Older", 1.0f}, std::pair{"Now", 0.25f}}) {
    // A new item for each section, so that no value of the first load can pass for one of the
    // second.
    auto loaded = CreateItem<TMonochromaticGenerator>();
    loaded->LoadSettings(file.Section(name));
    loaded->SetSource(0, texture.get());
    ASSERT_TRUE(WaitIdle(*loaded));
    EXPECT_EQ(loaded->Alpha(), weight) << name;
    ASSERT_TRUE(loaded->AlphaEnabled()) << name;
    const auto result = ReadBack(*loaded);
    // For the source alphas 128, 255 and 0, the weight 1 gives the same values again, and 0.25
    // gives 32, 64 (from 63.75) and 0.
    for (int32_t i = 0; i < test::PixelCount(*result); ++i)
      EXPECT_NEAR(test::ColorAt(*result, i)[3] * 255, std::round(weight * test::ColorAt(*sourcePixels, i)[3] * 255), 1)
          << name << ", pixel " << i;
  }
}

TEST_F(GeneratorSettings, BlurKeysSpellTheVarianceAsStoredAndRejectUnknownKernels) {
  auto blur = CreateItem<TBlurGenerator>();
  // Neither this nor the kernel below is the default (2.5 and btGaussian, as the load further down
  // shows), so finding them in the section proves that they were written.
  blur->SetVariance(3.5f);
  blur->SetBlurType(btAverageCircle);
  TutlMCFFile file(nullptr);
  blur->SaveSettings(file.Section("Blur"));
  const TutlMCFSection& saved = file.Section("Blur");
  // "Varianz" is the key of the project format. Reading or writing another spelling would make
  // stored projects fall back to the default variance.
  EXPECT_EQ(saved.GetFloat("Varianz", 0), 3.5);
  EXPECT_FALSE(saved.ValueExists("Variance"));
  EXPECT_EQ(saved.GetString("BlurType"), "btAverageCircle");
  // The radius, step size and exponent were never set: defaults are written out as well, not left
  // out.
  EXPECT_EQ(saved.GetFloat("Radius", 0), 5.0);
  EXPECT_EQ(saved.GetFloat("StepSize", 0), 1.0);
  EXPECT_EQ(saved.GetFloat("ValueExp", 0), 2.0);

  // Holds the radius alone, so every other setting has to come from its default.
  TutlMCFSection& old = file.Section("Old");
  old.SetFloat("Radius", 7);
  auto loaded = CreateItem<TBlurGenerator>();
  loaded->LoadSettings(old);
  EXPECT_EQ(loaded->Radius(), 7.0f);
  EXPECT_EQ(loaded->Variance(), 2.5f) << "a project without the key";
  EXPECT_EQ(loaded->BlurType(), btGaussian);
  ASSERT_TRUE(WaitIdle(*loaded));

  // The item already holds loaded settings here, so the checks after the throw can tell whether
  // the failed load changed the kernel.
  TutlMCFSection& bad = file.Section("Bad");
  bad.SetString("BlurType", "btMotion");
  try {
    loaded->LoadSettings(bad);
    ADD_FAILURE() << "an unknown kernel loaded";
  } catch (const EutlEnumConvert& e) {
    EXPECT_EQ(e.Message(), "btMotion is not a TBlurType");
  }
  // An update left open by the exception would keep this count above 0.
  EXPECT_EQ(loaded->UpdateCount(), 0) << "the failed load closed its bracket";
  EXPECT_EQ(loaded->BlurType(), btGaussian);
}

class GeneratorProjects : public ShaderItemProjectTest {};

TEST_F(GeneratorProjects, GeneratorsSavedAndReopenedKeepTheirSettingsAndPixels) {
  const std::string picture = dir_.File("picture.png");
  {
    TFileStream stream(picture, fmCreate);
    test::PictureOf(kSourcePixels)->SaveToStream(stream, ftPNG);
  }
  auto* texture = Add<TTextureItem>();
  texture->LoadFromFile(picture, tfRGBA8ub4);
  auto* noise = Add<TNoiseDetectionGenerator>();
  auto* monoOff = Add<TMonochromaticGenerator>();
  auto* monoOn = Add<TMonochromaticGenerator>();
  auto* blur = Add<TBlurGenerator>();
  ASSERT_TRUE(WaitIdle(*texture));
  // Two paths start at the texture: one straight to monoOff, the other through noise and monoOn to
  // blur, so that links between generators are saved and restored too.
  noise->SetSource(0, texture);
  monoOff->SetSource(0, texture);
  // Has to follow SetSource, because a new source with alpha switches alpha on.
  monoOff->SetAlphaEnabled(false);
  // The four weights all differ, so a mix-up of channels would show, and as powers of two they are
  // exact in a float.
  monoOff->SetRed(0.5f);
  monoOff->SetGreen(0.25f);
  monoOff->SetBlue(0.125f);
  monoOff->SetAlpha(0.0625f);
  monoOn->SetSource(0, noise);
  blur->SetSource(0, monoOn);
  // All five blur settings differ from their defaults, so a value lost in the project cannot go
  // unnoticed.
  blur->SetRadius(3);
  blur->SetStepSize(0.5f);
  blur->SetVariance(1.5f);
  blur->SetValueExp(1);
  blur->SetBlurType(btAverageSquare);
  ASSERT_TRUE(AllIdle());
  ASSERT_TRUE(monoOn->AlphaEnabled());
  std::vector<std::unique_ptr<TglBitmapData>> pixels;
  // The order of this list fixes the indices 0 to 3 used for the comparisons after the reload.
  for (TItem2D* item : std::initializer_list<TItem2D*>{noise, monoOff, monoOn, blur}) pixels.push_back(ReadBack(*item));
  const std::string project = dir_.File("generators.tsqp");
  list_->SaveToFile(project);

  // Loading replaces the items of the list, hence two monochrome generators afterwards and not
  // four. The pointers from before must be looked up again before use.
  list_->LoadFromFile(project);
  ASSERT_TRUE(AllIdle());
  const auto monos = All<TMonochromaticGenerator>();
  ASSERT_EQ(monos.size(), 2u);
  ASSERT_EQ(All<TNoiseDetectionGenerator>().size(), 1u);
  ASSERT_EQ(All<TBlurGenerator>().size(), 1u);
  noise = All<TNoiseDetectionGenerator>()[0];
  blur = All<TBlurGenerator>()[0];
  // The two are told apart by their source, not by their place in the list. This needs noise to
  // point at the reloaded item already.
  monoOff = monos[0]->GetSource(0) == noise ? monos[1] : monos[0];
  monoOn = monos[0]->GetSource(0) == noise ? monos[0] : monos[1];
  // Opening the project links the RGBA texture again, but that must not switch alpha on the way a
  // source set by the user does at the end of this test.
  EXPECT_FALSE(monoOff->AlphaEnabled()) << "saved with alpha off over an RGBA source";
  EXPECT_TRUE(monoOff->SourceHasAlpha());
  EXPECT_EQ(monoOff->GetFormat(), tfLuminance8ub1);
  EXPECT_TRUE(monoOn->AlphaEnabled());
  EXPECT_EQ(monoOn->GetFormat(), tfLuminance8Alpha8ub2);
  EXPECT_EQ(monoOff->Red(), 0.5f);
  EXPECT_EQ(monoOff->Green(), 0.25f);
  EXPECT_EQ(monoOff->Blue(), 0.125f);
  EXPECT_EQ(monoOff->Alpha(), 0.0625f);
  EXPECT_EQ(blur->Radius(), 3.0f);
  EXPECT_EQ(blur->StepSize(), 0.5f);
  EXPECT_EQ(blur->Variance(), 1.5f);
  EXPECT_EQ(blur->ValueExp(), 1.0f);
  EXPECT_EQ(blur->BlurType(), btAverageSquare);
  EXPECT_EQ(blur->GetSource(0), monoOn);
  ExpectSamePixels(*pixels[0], *ReadBack(*noise), "noise as before");
  ExpectSamePixels(*pixels[1], *ReadBack(*monoOff), "monochrome without alpha as before");
  ExpectSamePixels(*pixels[2], *ReadBack(*monoOn), "monochrome with alpha as before");
  ExpectSamePixels(*pixels[3], *ReadBack(*blur), "blur as before");

  // Once the project is open, a source the user sets brings its own alpha again.
  monoOff->SetSource(0, nullptr);
  // The slot was emptied first, so the texture arrives as a new source and not as the one already
  // linked.
  monoOff->SetSource(0, All<TTextureItem>()[0]);
  EXPECT_TRUE(monoOff->AlphaEnabled());
  // The switch is expected at once, without a wait. This wait lets the jobs it started finish
  // before the test ends.
  ASSERT_TRUE(AllIdle());
}

}  // namespace
}  // namespace tsq
