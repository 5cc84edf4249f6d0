// The loader's parsing and resolving logic, driven through small fake entry points where Mesa
// cannot produce the case (old-style extension lists, missing entry points, other versions).
#include "gl/gl_loader.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "gl/gl_name_tables.h"
#include "gl/glx_entry_points.h"
#include "tests/gl/fake_entry_point.h"

namespace tsq {
namespace {


// What the fake driver reports.
struct FakeDriver {
  std::string version;
  std::string extensions;               // glGetString(GL_EXTENSIONS)
  std::vector<std::string> indexed;     // glGetStringi(GL_EXTENSIONS, i)
};
// Global because the entry points are plain function pointers, which cannot carry state of their
// own.
FakeDriver fake;

const GLubyte* FakeGetString(GLenum name) {
  // Any name other than GL_VERSION gets the extension text. The returned pointer is valid only
  // until that string is next changed.
  const std::string& s = name == GL_VERSION ? fake.version : fake.extensions;
  return reinterpret_cast<const GLubyte*>(s.c_str());
}
void FakeGetIntegerv(GLenum name, GLint* value) {
  // Other queries leave the caller's variable as it was.
  if (name == GL_NUM_EXTENSIONS) *value = GLint(fake.indexed.size());
}
const GLubyte* FakeGetStringi(GLenum name, GLuint index) {
  // at() throws for an index past the end, so a loader that reads beyond the reported count makes
  // the test fail.
  return reinterpret_cast<const GLubyte*>(fake.indexed.at(index).c_str());
}

// A driver whose calls all go to the fakes above.
class FakeDriverTest : public ::testing::Test {
protected:
  FakeDriverTest()
      : getString_(gl::glGetString, &FakeGetString),
        getIntegerv_(gl::glGetIntegerv, &FakeGetIntegerv),
        getStringi_(gl::glGetStringi, &FakeGetStringi) {}
  // Clears what the previous test left in the shared fake driver.
  void SetUp() override { fake = FakeDriver{}; }

  TScopedFakeEntryPoint<decltype(::glGetString)> getString_;
  TScopedFakeEntryPoint<decltype(::glGetIntegerv)> getIntegerv_;
  TScopedFakeEntryPoint<decltype(::glGetStringi)> getStringi_;
};

// Lists the flags in ascending version order, which is what lets FirstFlags express "up to this
// version" as a count.
std::vector<bool> VersionFlags() {
  return {gl::GL_VERSION_1_0, gl::GL_VERSION_1_1, gl::GL_VERSION_1_2, gl::GL_VERSION_1_3, gl::GL_VERSION_1_4,
          gl::GL_VERSION_1_5, gl::GL_VERSION_2_0, gl::GL_VERSION_2_1, gl::GL_VERSION_3_0, gl::GL_VERSION_3_1,
          gl::GL_VERSION_3_2, gl::GL_VERSION_3_3, gl::GL_VERSION_4_0, gl::GL_VERSION_4_1, gl::GL_VERSION_4_2,
          gl::GL_VERSION_4_3, gl::GL_VERSION_4_4, gl::GL_VERSION_4_5};
}

// The first `count` of the 18 version flags set, the others clear.
std::vector<bool> FirstFlags(size_t count) {
  // count must not exceed 18, since the loop writes by index without a check. A count of 8, for
  // example, covers 1.0 to 1.5, then 2.0 and 2.1.
  std::vector<bool> flags(18, false);
  for (size_t i = 0; i < count; ++i) flags[i] = true;
  return flags;
}

// The first dot decides: the number directly before it is the major version and the one digit
// after it the minor. So "4.10" gives 4 and 1, and the words in front of "3.2" do no harm. If
// either side has no digit, or the major number is too large, both results are 0.
TEST(ParseVersionString, ReadsMajorAndOneMinorDigit) {
  struct Case {
    const char* text;
    int major, minor;
  };
  const Case cases[] = {
      {"4.5 (Compatibility Profile) Mesa 22.3.6", 4, 5},
      {"4.6.0 NVIDIA 390.48", 4, 6},
      {"2.1 Mesa 10.0", 2, 1},
      {"OpenGL ES 3.2 Mesa 22.3.6", 3, 2},
      {"4.10", 4, 1},
      {"12.3", 12, 3},
      {"3.0", 3, 0},
      {"4", 0, 0},        // no dot
      {".5", 0, 0},       // begins with the dot
      {"4.", 0, 0},       // ends with the dot
      {"", 0, 0},
      {"version x.y", 0, 0},
      {"4.x", 0, 0},
      {"Mesa.4.5", 0, 0},  // the first dot decides
      {"99999999999999999999.1", 0, 0},
  };
  for (const Case& c : cases) {
    // Starting at -1 shows that a text that cannot be parsed still writes zeros to both outputs.
    int major = -1, minor = -1;
    ParseVersionString(c.text, major, minor);
    EXPECT_EQ(major, c.major) << c.text;
    EXPECT_EQ(minor, c.minor) << c.text;
  }
}

// A version sets its own flag and those of the versions before it: "2.1" gives 8 and "3.3" gives
// 12. "4.6" stops at 18 because 4.5 is the last flag. Text without a version parses as 0.0 and
// still leaves the 1.0 flag set.
TEST_F(FakeDriverTest, VersionFlagsFollowTheVersionText) {
  struct Case {
    const char* version;
    size_t flagsSet;
  };
  const Case cases[] = {
      {"4.6.0 NVIDIA 390.48", 18}, {"4.5 (Compatibility Profile) Mesa 22.3.6", 18},
      {"4.2", 15},                 {"2.1 Mesa 10.0", 8},
      {"2.0", 7},                  {"3.0 Mesa", 9},
      {"3.3", 12},                 {"1.3", 4},
      {"1.0", 1},                  {"5.0", 13},
      {"garbage", 1},              {"OpenGL ES 3.2 Mesa", 11},
  };
  for (const Case& c : cases) {
    fake.version = c.version;
    // The rows share the same global flags and run both up and down, so each read must also clear
    // flags: after "4.2" set 15, "2.1" must leave only 8.
    ReadOpenGLVersion();
    EXPECT_EQ(VersionFlags(), FirstFlags(c.flagsSet)) << c.version;
  }
}

// Below version 3.0 the names come from the single glGetString text. The fake offers different
// names through the indexed query, so a flag shows which source was used.
TEST_F(FakeDriverTest, OldContextsReadTheExtensionString) {
  fake.version = "2.1 Mesa 10.0";
  fake.extensions = "GL_EXT_texture3D GL_ARB_shadow_ambient GL_ARB_multitexture GLX_EXT_swap_control";
  fake.indexed = {"GL_EXT_texture", "GL_ARB_shadow"};  // must not be asked on a 2.1 context
  // Reads the version first-hand from the fake, so no separate ReadOpenGLVersion call is needed to
  // choose the extension source.
  ReadImplementationProperties();
  EXPECT_TRUE(gl::GL_EXT_texture3D);
  EXPECT_FALSE(gl::GL_EXT_texture);  // only whole names count
  EXPECT_TRUE(gl::GL_ARB_shadow_ambient);
  EXPECT_FALSE(gl::GL_ARB_shadow);
  EXPECT_TRUE(gl::GL_ARB_multitexture);
  EXPECT_TRUE(gl::GLX_EXT_swap_control);  // a GLX name in the GL list counts too
  EXPECT_FALSE(gl::GLX_ARB_create_context);
  EXPECT_EQ(ReadExtensionString(), " " + fake.extensions + " ");
}

// From version 3.0 on the names come one by one through glGetStringi, and the old extension text
// is ignored.
TEST_F(FakeDriverTest, CurrentContextsReadTheIndexedList) {
  fake.version = "3.0 Mesa";
  fake.extensions = "GL_EXT_texture3D";  // must not be used on a 3.0 context
  fake.indexed = {"GL_EXT_texture", "GL_ARB_shadow", "GLX_ARB_create_context"};
  ReadImplementationProperties();
  EXPECT_TRUE(gl::GL_EXT_texture);
  EXPECT_TRUE(gl::GL_ARB_shadow);
  EXPECT_TRUE(gl::GLX_ARB_create_context);
  EXPECT_FALSE(gl::GL_EXT_texture3D);
  EXPECT_FALSE(gl::GLX_EXT_swap_control);
  // Each indexed name is preceded by a blank and the whole is then enclosed in blanks, hence two
  // in front and one at the end.
  EXPECT_EQ(ReadExtensionString(), "  GL_EXT_texture GL_ARB_shadow GLX_ARB_create_context ");
}

TEST_F(FakeDriverTest, EveryExtensionFlagHasItsOwnName) {
  std::set<std::string> names;
  // Compares addresses, so two differently named rows that point at the same flag are caught.
  std::set<const gl::TglFlag*> flags;
  for (const auto& f : gl::ExtensionFlags()) {
    EXPECT_TRUE(names.insert(f.name).second) << f.name << " names two rows";
    EXPECT_TRUE(flags.insert(f.flag).second) << f.name << " sets a flag of another row";
  }
  // Adding or removing a row in the table means changing this number too.
  EXPECT_EQ(names.size(), 470u);
  // Each name alone sets its own flag and no other.
  fake.version = "2.1";
  // Runs the whole table once per name, so a name that sets a neighbour's flag, or a flag left
  // over from the previous round, is reported.
  for (const auto& named : gl::ExtensionFlags()) {
    fake.extensions = named.name;
    ReadImplementationProperties();
    // The rows are compared by address, so ExtensionFlags() must hand out the same rows on each
    // call and not a fresh copy.
    for (const auto& f : gl::ExtensionFlags())
      if (bool(*f.flag) != (&f == &named)) ADD_FAILURE() << "\"" << named.name << "\" alone: " << f.name << " is " << bool(*f.flag);
  }
  // An empty list must clear the flag that the last round set.
  fake.extensions = "";
  ReadImplementationProperties();
  for (const auto& f : gl::ExtensionFlags()) EXPECT_FALSE(*f.flag) << f.name;
}

TEST(CheckExtension, MatchesWholeNamesCaseSensitively) {
  const std::string list = " GL_ARB_shadow_ambient GL_EXT_texture3D GL_ARB_multitexture ";
  EXPECT_TRUE(CheckExtension(list, "GL_ARB_shadow_ambient"));
  EXPECT_TRUE(CheckExtension(list, "GL_ARB_multitexture"));
  // Both this name and the next are prefixes of listed names, which a plain substring search would
  // accept.
  EXPECT_FALSE(CheckExtension(list, "GL_ARB_shadow"));
  EXPECT_FALSE(CheckExtension(list, "GL_EXT_texture"));
  EXPECT_FALSE(CheckExtension(list, "gl_arb_multitexture"));
  EXPECT_FALSE(CheckExtension("  ", "GL_ARB_multitexture"));
}

// Fake GLX resolvers: one that knows nothing, one that knows only "glFake".
int fakeTarget;
__GLXextFuncPtr KnowsNothing(const GLubyte*) { return nullptr; }
__GLXextFuncPtr KnowsFake(const GLubyte* name) {
  // The address only serves as a recognisable value to compare with; it is never called.
  return std::string(reinterpret_cast<const char*>(name)) == "glFake" ? reinterpret_cast<__GLXextFuncPtr>(&fakeTarget)
                                                                        : nullptr;
}

// Uses the real GLU library for the dlsym step, because the two fake resolvers leave
// gluErrorString unanswered.
TEST(GetGLProcAddress, AsksGlxFirstThenTheArbVariantThenDlsym) {
  void* glu = dlopen(kLibGLU, RTLD_LAZY);
  ASSERT_NE(glu, nullptr) << dlerror();
  void* const realErrorString = dlsym(glu, "gluErrorString");
  {
    TScopedFakeEntryPoint first(gl::glXGetProcAddress, &KnowsNothing);
    TScopedFakeEntryPoint second(gl::glXGetProcAddressARB, &KnowsFake);
    // The first resolver returns null, so the answer must come from the ARB variant.
    EXPECT_EQ(GetGLProcAddress("glFake", glu), &fakeTarget);
    EXPECT_EQ(GetGLProcAddress("gluErrorString", glu), realErrorString);  // neither knows it: dlsym
    // The third argument skips both GLX resolvers. GLU does not export "glFake", so the result is
    // null although KnowsFake would have answered.
    EXPECT_EQ(GetGLProcAddress("glFake", glu, true), nullptr);            // forced: dlsym only
    EXPECT_EQ(GetGLProcAddress("gluNoSuchFunction", glu), nullptr);
  }
  {
    // With the roles swapped, the first resolver's answer must be enough on its own.
    TScopedFakeEntryPoint first(gl::glXGetProcAddress, &KnowsFake);
    TScopedFakeEntryPoint second(gl::glXGetProcAddressARB, &KnowsNothing);
    EXPECT_EQ(GetGLProcAddress("glFake", glu), &fakeTarget);
  }
  dlclose(glu);
}

TEST(InitOpenGL, OpensBothLibrariesAndResolvesGlxAndGlu) {
  ASSERT_TRUE(InitOpenGL(kLibGL, kLibGLU));
  EXPECT_NE(LibGLHandle(), nullptr);
  EXPECT_NE(LibGLUHandle(), nullptr);
  for (const auto& e : gl::GlxEntryPoints()) EXPECT_TRUE(*e.entryPoint) << e.name;
  for (const auto& e : gl::GluEntryPoints()) EXPECT_TRUE(*e.entryPoint) << e.name;
  // glXGetProcAddress cannot be looked up through itself, so its address must be the one dlsym
  // finds in the library.
  EXPECT_EQ(gl::glXGetProcAddress.Address(), dlsym(LibGLHandle(), "glXGetProcAddress"));
  EXPECT_STREQ(reinterpret_cast<const char*>(gl::gluErrorString(GL_INVALID_ENUM)), "invalid enumerant");
}

TEST(InitOpenGL, ALibraryThatDoesNotOpenKeepsThePreviousOne) {
  ASSERT_TRUE(InitOpenGL(kLibGL, kLibGLU));
  // Remembered so that the failed open below can be shown to leave the entry point unchanged.
  void* const swapBuffers = gl::glXSwapBuffers.Address();
  EXPECT_FALSE(InitOpenGL("libNoSuchGL.so.1", "libNoSuchGLU.so.1"));
  EXPECT_EQ(gl::glXSwapBuffers.Address(), swapBuffers);
  // Still loaded: the entry points taken from it remain callable.
  EXPECT_NE(LibGLUHandle(), nullptr);
  // An unchanged address alone would not prove that the library is still loaded; a call into it
  // does.
  EXPECT_STREQ(reinterpret_cast<const char*>(gl::gluErrorString(GL_OUT_OF_MEMORY)), "out of memory");
  EXPECT_TRUE(InitOpenGL(kLibGL, kLibGLU));  // reopening releases the earlier handles in between
  // Called again because the handles were replaced, and the entry point must belong to a library
  // that is still open.
  EXPECT_STREQ(reinterpret_cast<const char*>(gl::gluErrorString(GL_OUT_OF_MEMORY)), "out of memory");
}

// The next cases need a process in which no library was opened yet, so they run in a child.
class FreshProcess : public ::testing::Test {
protected:
  // The "threadsafe" style starts the test program anew for the child instead of only forking, so
  // libraries opened by earlier tests in the parent are absent there.
  void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

TEST_F(FreshProcess, WithoutGluTheGluSideStaysEmpty) {
  // An expectation failing inside the child would not reach the parent, so the conditions are
  // folded into the exit code. A missing GLU must not make InitOpenGL fail: the GL version and GLX
  // entry points are still expected.
  EXPECT_EXIT(
      {
        const bool opened = InitOpenGL(kLibGL, "libNoSuchGLU.so.1");
        fake.version = "4.5";
        TScopedFakeEntryPoint getString(gl::glGetString, &FakeGetString);
        ReadOpenGLVersion();
        const bool ok = opened && !gl::gluErrorString && !gl::GLU_VERSION_1_1 && !gl::GLU_VERSION_1_2 &&
                        !gl::GLU_VERSION_1_3 && gl::GL_VERSION_4_5 && gl::glXSwapBuffers;
        std::exit(ok ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

TEST_F(FreshProcess, ACurrentContextWithoutIndexedQueryListsNothing) {
  // InitOpenGL is deliberately not called here. Version 3.0 selects the indexed query, and without
  // glGetStringi the loader must not fall back to the old text; the two blanks are the enclosing
  // ones around an empty list.
  EXPECT_EXIT(
      {
        fake.version = "3.0 Mesa";
        fake.extensions = "GL_ARB_multitexture";
        TScopedFakeEntryPoint getString(gl::glGetString, &FakeGetString);
        TScopedFakeEntryPoint getIntegerv(gl::glGetIntegerv, &FakeGetIntegerv);
        ReadImplementationProperties();  // glGetStringi cannot be resolved without a library
        std::exit(!gl::glGetStringi && !gl::GL_ARB_multitexture && ReadExtensionString() == "  " ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

// The program start masked them already, so they are unmasked first: only then can the call
// be seen to mask them.
TEST(MaskFloatingPointExceptions, MasksAllSixInBothUnits) {
#if defined(__x86_64__) || defined(__i386__)
  unsigned short x87 = 0;
  unsigned int mxcsr = 0;
  asm volatile("fnstcw %0" : "=m"(x87));
  asm volatile("stmxcsr %0" : "=m"(mxcsr));
  // Both control registers belong to the thread, so they are saved here and put back at the end
  // for the tests that follow.
  const unsigned short savedX87 = x87;
  const unsigned int savedMxcsr = mxcsr;
  // The low six bits of the x87 control word are its exception masks, and a cleared bit lets that
  // exception trap.
  x87 &= static_cast<unsigned short>(~0x3F);
  // In MXCSR the same six masks sit seven bits higher: 0x3F shifted left by 7 is 0x1F80.
  mxcsr &= ~0x1F80u;
  // From here until the masks are set again, a floating-point exception could end the process with
  // a signal, so no arithmetic is done in between.
  asm volatile("fldcw %0" : : "m"(x87));
  asm volatile("ldmxcsr %0" : : "m"(mxcsr));
  MaskFloatingPointExceptions();
  asm volatile("fnstcw %0" : "=m"(x87));
  asm volatile("stmxcsr %0" : "=m"(mxcsr));
  EXPECT_EQ(x87 & 0x3F, 0x3F);
  EXPECT_EQ(mxcsr & 0x1F80u, 0x1F80u);
  // volatile keeps the compiler from working out the division in advance; it has to happen at run
  // time to show that nothing traps.
  volatile double zero = 0.0;
  EXPECT_TRUE(std::isinf(1.0 / zero));  // no trap
  asm volatile("fldcw %0" : : "m"(savedX87));
  asm volatile("ldmxcsr %0" : : "m"(savedMxcsr));
#else
  GTEST_SKIP() << "the masks are set only on x86";
#endif
}

}  // namespace
}  // namespace tsq
