// Shader items on the real render thread: the jobs of their update chain, the item shader
// loader's hooks and cache, and what a missing shader file or class leaves.
#include <gtest/gtest.h>

#include <map>
#include <thread>

#include "foundation/exception.h"
#include "foundation/exceptions.h"
#include "foundation/vfs_manager.h"
#include "items/generator_item.h"
#include "items/hue_saturation_filter.h"
#include "items/item_shader_loader.h"
#include "items/level_filter.h"
#include "shaderfile/shader_file.h"
#include "tests/items/shader_test_support.h"

namespace tsq {
namespace {

using TJobs = std::vector<std::string>;

// Three pixels in one row, so a source made from them is 3 x 1. Their alpha runs through 255, 128
// and 0, so a result that loses or mixes up alpha differs from the source.
const std::vector<test::TRgba> kInputPixels = {{200, 100, 50, 255}, {10, 20, 30, 128}, {255, 255, 255, 0}};

class ShaderItems : public ShaderItemTest {};

// One row per change: what it does to a filter that has finished with its source, and the jobs.
TEST_F(ShaderItems, EachChangeOfAFilterRunsItsJobsInOrder) {
  // Each row gets a new filter, so its change is measured against the defaults: setting hue 0
  // expects no job at all, because the value is already 0. Giving the same source again still
  // expects a render, unlike giving the same value again.
  const struct {
    const char* change;
    std::function<void(THueSaturationFilter&)> apply;
    TJobs jobs;
  } cases[] = {
      {"slider", [](THueSaturationFilter& f) { f.SetHue(0.5f); }, {"ApplyUniformsGL", "Render", "RenderPreview"}},
      {"same value", [](THueSaturationFilter& f) { f.SetHue(0); }, {}},
      {"channel box", [](THueSaturationFilter& f) { f.SetEnabledChannels({ccRed, ccAlpha}); },
       {"ReloadShaderGL", "Render", "RenderPreview"}},
      {"uniforms while a size job is pending",
       [](THueSaturationFilter& f) {
         // Both changes sit in one bracket, so they share one chain: the size job comes first,
         // then the uniforms, then a single Render. Without the bracket each setter could start a
         // chain of its own.
         f.BeginUpdate(TItemProperties());
         f.SetValue(0.5f);
         f.SetSize(2, 2);
         f.EndUpdate();
       },
       {"UpdateBufferSize", "ApplyUniformsGL", "Render", "RenderPreview"}},
      {"a rebuild clears pending uniforms",
       [](THueSaturationFilter& f) {
         // The saturation asks for uniforms and the channels ask for a new program. Only
         // ReloadShaderGL is expected, since loading a shader applies the uniforms itself, as the
         // loader test below counts; a separate ApplyUniformsGL would repeat that work.
         f.BeginUpdate(TItemProperties());
         f.SetSaturation(2);
         f.SetEnabledChannels({ccGreen});
         f.EndUpdate();
       },
       {"ReloadShaderGL", "Render", "RenderPreview"}},
      {"same source again", [](THueSaturationFilter& f) { f.SetSource(0, f.GetSource(0)); }, {"Render", "RenderPreview"}},
  };
  auto source = Source(kInputPixels, tfRGBA8ub4);
  for (const auto& c : cases) {
    auto filter = CreateItem<THueSaturationFilter>();
    filter->SetSource(0, source.get());
    ASSERT_TRUE(WaitIdle(*filter)) << c.change;
    // The first chain is checked for each row, so the change that follows starts from a filter
    // that is known to have its format, size and program.
    EXPECT_EQ(ChainOf(filter.get()),
              (TJobs{"UpdateBufferFormat", "UpdateBufferSize", "ReloadShaderGL", "Render", "RenderPreview"}))
        << "a new filter and its source";
    // Drops the jobs of the first chain; otherwise they would stand in front of those the change
    // causes in the comparison below.
    ForgetJobs();
    c.apply(*filter);
    ASSERT_TRUE(WaitIdle(*filter)) << c.change;
    EXPECT_EQ(ChainOf(filter.get()), c.jobs) << c.change;
    // The jobs are looked up by the item's address, and the next row's filter may be allocated
    // where this one was, so nothing of this row may stay recorded.
    ForgetJobs();
  }
}

TEST_F(ShaderItems, MarksOutsideABracketWaitForTheNextBracket) {
  auto source = Source(kInputPixels, tfRGBA8ub4);
  auto filter = CreateItem<TLevelFilter>();
  filter->SetSource(0, source.get());
  ASSERT_TRUE(WaitIdle(*filter));
  ForgetJobs();
  // Called with no BeginUpdate around it, this only marks the uniforms as out of date and starts
  // nothing.
  filter->InvalidateUniforms();
  // The filter is idle already, so waiting for idle would prove nothing. A few rounds of the
  // dispatcher give a job that was started by mistake the chance to show up.
  for (int i = 0; i < 5; ++i) dispatcher_.Pump();
  EXPECT_EQ(ChainOf(filter.get()), TJobs{});
  EXPECT_EQ(filter->Status(), isNormal);
  // The bracket is empty: closing it is what turns the earlier mark into jobs.
  filter->BeginUpdate(TItemProperties());
  filter->EndUpdate();
  ASSERT_TRUE(WaitIdle(*filter));
  EXPECT_EQ(ChainOf(filter.get()), (TJobs{"ApplyUniformsGL", "Render", "RenderPreview"}));
}

// Records what the loader asks of it.
class TRecordingOwner : public IShaderOwner {
public:
  void ApplyShaderProperties(TengShaderGenerator& aGenerator) override {
    ++properties;
    aGenerator.SetProperty("EnableFlags", TengVariant(int64_t{5}));
  }
  void ApplyUniforms() override {
    ++uniforms;
    // GL reports 0 here when no program is in use. Plain uniform calls write to the program in
    // use, so the loader has to bind the shader before it asks its owner for uniforms.
    GLint program = 0;
    gl::glGetIntegerv(GL_CURRENT_PROGRAM, &program);
    boundWhileUniforms = program != 0;
  }
  int properties = 0, uniforms = 0;
  bool boundWhileUniforms = false;
};

// Makes the two hooks callable from a test, so that each can be given a program it must refuse
// without going through a whole load.
class TOpenShaderLoader : public TShaderLoader {
public:
  using TShaderLoader::SetGeneratorArgs;
  using TShaderLoader::SetUniforms;
};

TEST_F(ShaderItems, LoaderHooksAskTheOwnerOfAShaderAndRefuseOtherPrograms) {
  const std::string file = "data/shader/filter/levels.shdr";
  // Declared before the shader that is given its address, so it is destroyed after it.
  TRecordingOwner owner;
  TShader shader(&owner);
  ShaderLoader().LoadShader(shader, file, "LevelFilter");
  // The load builds two stages, and the owner is asked for its properties for each of them, but
  // for its uniforms once for the whole program.
  EXPECT_EQ(owner.properties, 2) << "once before each stage";
  EXPECT_EQ(owner.uniforms, 1);
  EXPECT_TRUE(owner.boundWhileUniforms);
  ASSERT_EQ(shader.Count(), 2);

  // The two kinds the hooks refuse: a program that is not a TShader, and a TShader whose owner is
  // null. Each has its own message.
  TglcShaderProgram plain;
  TShader orphan(nullptr);
  TOpenShaderLoader loader;
  TengShaderFile generator;
  const struct {
    const char* what;
    std::function<void()> call;
    const char* message;
  } refusals[] = {
      {"load into a plain program", [&] { ShaderLoader().LoadShader(plain, file, "LevelFilter"); }, "invalid shader class"},
      {"load into a shader without owner", [&] { ShaderLoader().LoadShader(orphan, file, "LevelFilter"); }, "no item assigned"},
      {"uniforms of a plain program", [&] { loader.SetUniforms(plain); }, "invalid shader class"},
      {"uniforms without owner", [&] { loader.SetUniforms(orphan); }, "no item assigned"},
      {"properties without owner", [&] { loader.SetGeneratorArgs(orphan, generator); }, "no item assigned"},
  };
  for (const auto& r : refusals) {
    try {
      r.call();
      ADD_FAILURE() << r.what << ": no exception";
    } catch (const Exception& e) {
      EXPECT_EQ(e.Message(), r.message) << r.what;
      // The exact class name is compared because the catch above would also accept a derived
      // exception.
      EXPECT_STREQ(e.ClassName(), "Exception") << r.what;
    }
  }
}

// A writable storage in memory, as a test can mount one where the program mounts none.
class TMemoryStorage : public TvfsProvider {
public:
  class THandle : public IStreamHandle {
  public:
    // The handle shares the stream with the storage, so what was written stays readable after the
    // handle is gone.
    explicit THandle(std::shared_ptr<TMemoryStream> stream) : stream_(std::move(stream)) {}
    TStream& GetStream() override { return *stream_; }

  private:
    std::shared_ptr<TMemoryStream> stream_;
  };

  bool GetFileInfo(const std::string& path, TvfsFileInfo& info) override { return files_.count(path) > 0; }
  bool Open(const std::string& path, int mode, IStreamHandlePtr& handle) override {
    // Cleared first, so a failed open leaves the caller with a null handle. Create mode puts a new
    // empty stream in place of an existing one, while older handles keep theirs; other modes fail
    // when the path is absent.
    handle.reset();
    if (mode == kVfsOpenCreate) files_[path] = std::make_shared<TMemoryStream>();
    const auto it = files_.find(path);
    if (it == files_.end()) return false;
    handle = std::make_shared<THandle>(it->second);
    return true;
  }
  void DirectoryIndex(const TvfsDirectoryCallback&, void*, const std::string&, bool) override {}
  std::string StorageName() override { return "memory"; }
  std::string StorageGetFileSpec() override { return ""; }

  std::string Text(const std::string& path) const {
    // An absent file gives a marker text, which keeps it apart from a file that exists but is
    // empty.
    const auto it = files_.find(path);
    return it == files_.end() ? std::string("<absent>") : it->second->ToString();
  }
  size_t Count() const { return files_.size(); }

private:
  std::map<std::string, std::shared_ptr<TMemoryStream>> files_;
};

// The storage stays mounted for the rest of the process: only this test mounts it, after it has
// checked that the data archive alone takes no file.
TEST_F(ShaderItems, GeneratedStagesAreCachedOnlyWhereAStorageTakesThem) {
  EXPECT_EQ(TShaderLoader::CacheFileName(0), "data/cache/0000000000000000");
  // The stage number is padded with zeros to sixteen digits.
  EXPECT_EQ(TShaderLoader::CacheFileName(12345), "data/cache/0000000000012345");
  auto source = Source(kInputPixels, tfRGBA8ub4);
  auto filter = CreateItem<THueSaturationFilter>();
  filter->SetSource(0, source.get());
  ASSERT_TRUE(WaitIdle(*filter));
  // The filter has built its program by now, yet the count is still 0: a stage counts only once
  // its file is stored. The next stages therefore take the numbers 0 and 1.
  EXPECT_EQ(TShaderLoader::StageCount(), 0) << "the data archive refuses every new file";
  EXPECT_FALSE(VfsManager().FileExists("data/cache/0000000000000000"));

  auto storage = std::make_unique<TMemoryStorage>();
  // Kept before the ownership moves to the file system manager, to look at the stored files
  // afterwards.
  TMemoryStorage* cache = storage.get();
  // The storage sees paths without the mount prefix, which is why the files are looked up below by
  // their bare numbers.
  VfsManager().AddOverlay(200, "data/cache/", std::move(storage));
  // A change of channels rebuilds the program, which generates both stages again, this time with a
  // place to store them.
  filter->SetEnabledChannels({ccRed});
  ASSERT_TRUE(WaitIdle(*filter));
  EXPECT_EQ(TShaderLoader::StageCount(), 2);
  ASSERT_EQ(cache->Count(), 2u);
  const std::string vertex = cache->Text("0000000000000000"), fragment = cache->Text("0000000000000001");
  // rfind from position 0 can match only at the start, so this checks that the text begins with
  // the version line.
  EXPECT_EQ(vertex.rfind("#version 120\n", 0), 0u) << vertex;
  EXPECT_NE(vertex.find("gl_Position"), std::string::npos) << vertex;
  EXPECT_NE(fragment.find("uniform vec3      uHsv;"), std::string::npos) << fragment;
  EXPECT_NE(fragment.find("result.r = filtered.r;"), std::string::npos) << fragment;
  EXPECT_EQ(fragment.find("result.g = filtered.g;"), std::string::npos) << "only red is enabled";
  EXPECT_EQ(fragment.back(), '\n');
  // Reached through the virtual file system like any other file.
  EXPECT_TRUE(VfsManager().FileExists("data/cache/0000000000000001"));
}

// 0 when two threads that ask at the same moment get the same loader, with no stage counted.
int AskForTheLoaderFromTwoThreads() {
  std::atomic<bool> go{false};
  TShaderLoader* seen[2] = {nullptr, nullptr};
  auto ask = [&](int i) {
    // Both threads spin until the flag is set, so that their first calls fall as close together as
    // possible.
    while (!go.load()) {
    }
    seen[i] = &ShaderLoader();
  };
  std::thread first(ask, 0), second(ask, 1);
  go.store(true);
  first.join();
  second.join();
  return seen[0] && seen[0] == seen[1] && seen[0] == &ShaderLoader() && TShaderLoader::StageCount() == 0 ? 0 : 1;
}

TEST_F(ShaderItems, ShaderLoaderIsMadeOnceWhenTwoThreadsAskFirstAtOnce) {
  // A process of its own, in which nothing has asked for the loader yet.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // _exit ends the child without running destructors or exit handlers, so the status is just the
  // function's result.
  EXPECT_EXIT(_exit(AskForTheLoaderFromTwoThreads()), ::testing::ExitedWithCode(0), "");
}

// A filter whose shader file or classes are not there.
class TMisplacedFilter : public TLevelFilter {
public:
  // The overrides below return these two strings, which sends the inherited loading to whatever
  // file and prefix a row names.
  TMisplacedFilter(std::string file, std::string prefix) : file_(std::move(file)), prefix_(std::move(prefix)) {}

protected:
  std::string GetShaderClassName() const override { return prefix_; }
  std::string GetShaderFileName() const override { return file_; }

private:
  std::string file_, prefix_;
};

TEST_F(ShaderItems, AMissingShaderFileOrClassIsLoggedAndTheItemEndsNormal) {
  // The two failures differ in level: a missing file arrives as an exception and is logged as an
  // error, while a readable file without a matching class is only a warning.
  const struct {
    const char* file;
    const char* prefix;
    TutlLogLevel level;
    const char* logged;
  } cases[] = {
      {"data/shader/filter/missing.shdr", "LevelFilter", TutlLogLevel::llError,
       "EFileDoesntExists - file doesn't exists: data/shader/filter/missing.shdr"},
      {"data/shader/filter/levels.shdr", "Missing", TutlLogLevel::llWarning,
       "no shader class of the prefix 'Missing' in data/shader/filter/levels.shdr"},
  };
  auto source = Source(kInputPixels, tfRGBA8ub4);
  for (const auto& c : cases) {
    // A recorder for each row, so the count of one message below covers this row's filter alone.
    test::TLogRecorder log;
    auto filter = CreateItem<TMisplacedFilter>(c.file, c.prefix);
    filter->SetSource(0, source.get());
    ASSERT_TRUE(WaitIdle(*filter)) << c.file;
    EXPECT_EQ(filter->Status(), isNormal);
    EXPECT_EQ(ChainOf(filter.get()),
              (TJobs{"UpdateBufferFormat", "UpdateBufferSize", "ReloadShaderGL", "Render", "RenderPreview"}));
    EXPECT_EQ(log.Matching(c.logged, c.level).size(), 1u) << c.logged;
    // Without its program the filter still draws its source.
    ExpectSamePixels(*ReadBack(*source), *ReadBack(*filter), c.file, {1, 1, 1, 1});
    // A change of a uniform when there is no program to take it must also run through and leave
    // the item normal.
    filter->SetLow(0.5f);
    ASSERT_TRUE(WaitIdle(*filter));
    EXPECT_EQ(filter->Status(), isNormal);
    ForgetJobs();
  }
}

// Brightness and contrast at their neutral uniforms (all 0): the program copies its source.
class TCopyGenerator : public TGeneratorItem {
protected:
  std::string GetShaderClassName() const override { return "BrightnessContrastFilter"; }
  std::string GetShaderFileName() const override { return "data/shader/filter/brightness_contrast.shdr"; }
};

TEST_F(ShaderItems, AGeneratorDrawsItsSourceThroughItsProgramAndNothingWithout) {
  auto source = Source(kInputPixels, tfRGBA8ub4);
  auto generator = CreateItem<TCopyGenerator>();
  EXPECT_EQ(generator->GetSourceCount(), 1);
  EXPECT_EQ(generator->GetSourceName(0), "unknown");
  EXPECT_THROW(generator->GetSourceName(1), EOutOfRange);
  // The test sets format and size itself, 3 x 1 to match the source's three pixels, and asks for
  // the shader, all in one bracket so the first render has everything it needs.
  generator->BeginUpdate(TItemProperties());
  generator->SetSource(0, source.get());
  generator->SetFormat(tfRGBA8ub4);
  generator->SetSize(3, 1);
  generator->InvalidateShader();
  generator->EndUpdate();
  ASSERT_TRUE(WaitIdle(*generator));
  const auto drawn = ReadBack(*generator);
  ExpectSamePixels(*ReadBack(*source), *drawn, "through the program", {1, 1, 1, 1});
  generator->SetSource(0, nullptr);
  // Asks for another pass now that the slot is empty; the comparison below then shows that this
  // pass left the earlier pixels in place.
  generator->Invalidate();
  ASSERT_TRUE(WaitIdle(*generator));
  EXPECT_EQ(ChainOf(generator.get()).back(), "RenderPreview");
  ExpectSamePixels(*drawn, *ReadBack(*generator), "after the source left: not even cleared");
}

}  // namespace
}  // namespace tsq
