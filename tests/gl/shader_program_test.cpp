// Shader objects and programs against Mesa: logs, linking, uniforms and the owning list.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/exceptions.h"
#include "gl/frame_buffer_object.h"
#include "gl/shader_program.h"
#include "tests/gl/gl_test_fixture.h"

namespace tsq {
namespace {

// The vertex goes through untransformed, so glRectf from -1 to 1 covers the whole viewport.
const char* const kVertexCode =
    "#version 120\n"
    "void main() { gl_Position = gl_Vertex; }\n";
// main never reads uUnused, so it does not survive as an active uniform; a test below relies on
// that.
const char* const kColorFragmentCode =
    "#version 120\n"
    "uniform vec4 uColor;\n"
    "uniform float uUnused;\n"
    "void main() { gl_FragColor = uColor; }\n";
// Two undeclared names on separate lines make the compiler log at least two lines.
const char* const kBrokenFragmentCode =
    "#version 120\n"
    "void main() {\n"
    "  gl_FragColor = vec4(undefinedA, 1.0);\n"
    "  gl_FragColor = undefinedB;\n"
    "}\n";

// The sender is kept as a bare pointer that owns nothing; the tests just compare it with the
// object expected to have logged.
struct TLogLine {
  const TglcShaderLogSender* sender;
  std::string text;
};

// Gives the tests a GL context through its base class and collects, in order, the log lines of
// every object created with Recorder().
class TShaderTest : public TglTestFixture {
protected:
  // The callback captures the fixture, so it must not be called after the fixture is gone. Objects
  // sharing it append to the same log_, which keeps the order of lines across senders.
  TglcShaderLogEvent Recorder() {
    return [this](const TglcShaderLogSender* sender, const std::string& text) { log_.push_back({sender, text}); };
  }
  // The object comes back uncompiled, with its code set; compiling is left to the test or to the
  // program that takes it over.
  std::unique_ptr<TglcShaderObject> NewObject(TglcShaderType type, const char* code) {
    auto object = std::make_unique<TglcShaderObject>(type, Recorder());
    object->SetCode(code);
    return object;
  }
  std::vector<std::string> LogTexts() const {
    std::vector<std::string> texts;
    for (const auto& line : log_) texts.push_back(line.text);
    return texts;
  }
  // Asks GL itself rather than the wrapper, so the tests can compare the wrapper's view with the
  // driver's.
  static GLint ProgramValue(const TglcShaderProgram& program, GLenum name) {
    GLint value = 0;
    gl::glGetProgramiv(program.ID(), name, &value);
    return value;
  }

  std::vector<TLogLine> log_;
};

TEST_F(TShaderTest, EmptyCodeLogsOnceAndCompilesNothing) {
  TglcShaderObject object(GL_VERTEX_SHADER, Recorder());
  object.Compile();
  ASSERT_EQ(log_.size(), 1u);
  EXPECT_EQ(log_[0].text, "error while compiling: no bound shader code");
  EXPECT_EQ(log_[0].sender, &object);
  ASSERT_NE(object.ID(), 0u);  // the GL shader exists all the same
  // Starts at -1 so that a 0 afterwards can only be GL's answer: no source was ever handed over.
  GLint sourceLength = -1;
  gl::glGetShaderiv(object.ID(), GL_SHADER_SOURCE_LENGTH, &sourceLength);
  EXPECT_EQ(sourceLength, 0);
}

TEST_F(TShaderTest, ABrokenShaderHandsEachLogLineOnOnce) {
  auto object = NewObject(GL_FRAGMENT_SHADER, kBrokenFragmentCode);
  object->Compile();
  GLint length = 0;
  gl::glGetShaderiv(object->ID(), GL_INFO_LOG_LENGTH, &length);
  // GL_INFO_LOG_LENGTH counts the closing null character, so the string is cut at it once the log
  // is read.
  std::string raw(size_t(length), '\0');
  gl::glGetShaderInfoLog(object->ID(), length, nullptr, raw.data());
  raw.resize(raw.find('\0'));
  ASSERT_EQ(raw.back(), '\n');  // Mesa ends its log in a line break
  std::vector<std::string> expected;
  // The expected lines come from the same splitter the object's log is compared against, so this
  // test checks that each line is delivered once and in order. The splitting itself is checked by
  // the next test.
  ForEachLogLine(raw, [&](const std::string& line) { expected.push_back(line); });
  EXPECT_GE(expected.size(), 2u);
  EXPECT_EQ(LogTexts(), expected);
  for (const auto& line : log_) EXPECT_EQ(line.sender, object.get());
  EXPECT_NE(LogTexts().front().find("undefinedA"), std::string::npos);
}

TEST(ForEachLogLine, SplitsAtEveryKindOfLineBreak) {
  struct Case {
    const char* text;
    std::vector<std::string> lines;
  };
  // A CR LF pair counts as one break and a lone CR as another, so "one\r\ntwo\rthree" gives three
  // lines. A break at the very end opens no further line, while an empty line in the middle is
  // kept.
  const Case cases[] = {
      {"", {}},
      {"one", {"one"}},
      {"one\n", {"one"}},
      {"one\ntwo\n", {"one", "two"}},
      {"one\r\ntwo\rthree", {"one", "two", "three"}},
      {"one\n\nthree\n", {"one", "", "three"}},
      {"\n", {""}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> lines;
    ForEachLogLine(c.text, [&](const std::string& line) { lines.push_back(line); });
    EXPECT_EQ(lines, c.lines) << c.text;
  }
}

TEST_F(TShaderTest, AUniformSetThroughTheProgramChangesWhatItDraws) {
  TglcShaderProgram program(Recorder());
  program.Add(NewObject(GL_VERTEX_SHADER, kVertexCode));
  program.Add(NewObject(GL_FRAGMENT_SHADER, kColorFragmentCode));
  program.Compile();
  ASSERT_EQ(ProgramValue(program, GL_LINK_STATUS), GL_TRUE) << testing::PrintToString(LogTexts());
  EXPECT_TRUE(log_.empty());

  TglcFrameBufferObject target;
  target.AddBuffer(new TglcTextureBuffer(GL_RGBA, GL_RGBA8), GL_COLOR_ATTACHMENT0, true);
  target.SetSize(8, 8);
  target.Bind(true);
  program.Enable();
  EXPECT_TRUE(program.Uniform4f("uColor", 0.0f, 1.0f, 0.0f, 1.0f));
  gl::glRectf(-1.0f, -1.0f, 1.0f, 1.0f);
  // In an 8-bit target 0.0 and 1.0 are stored exactly as 0 and 255, so the comparison needs no
  // tolerance.
  EXPECT_EQ(ReadPixel(3, 3), (std::array<uint8_t, 4>{0, 255, 0, 255}));
  // The program stays enabled between the two draws, so the new colour has to take effect without
  // another Enable.
  EXPECT_TRUE(program.Uniform4f("uColor", 1.0f, 0.0f, 1.0f, 1.0f));
  gl::glRectf(-1.0f, -1.0f, 1.0f, 1.0f);
  EXPECT_EQ(ReadPixel(3, 3), (std::array<uint8_t, 4>{255, 0, 255, 255}));
  program.Disable();
  target.Unbind(true);
  EXPECT_EQ(gl::glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(TShaderTest, AnUnknownOrRemovedUniformIsAFalseResultAndALogLine) {
  TglcShaderProgram program(Recorder());
  program.Add(NewObject(GL_VERTEX_SHADER, kVertexCode));
  program.Add(NewObject(GL_FRAGMENT_SHADER, kColorFragmentCode));
  program.Compile();
  program.Enable();
  // Drops whatever compiling logged, so that log_[0] belongs to the first failed lookup.
  log_.clear();
  EXPECT_FALSE(program.Uniform3f("uMissing", 1.0f, 2.0f, 3.0f));
  EXPECT_FALSE(program.Uniform1f("uUnused", 1.0f));  // the compiler dropped it
  EXPECT_FALSE(program.Uniform1i("uMissing", 1));
  EXPECT_EQ(LogTexts(), std::vector<std::string>({"can't find the variable 'uMissing' in the program",
                                                  "can't find the variable 'uUnused' in the program",
                                                  "can't find the variable 'uMissing' in the program"}));
  EXPECT_EQ(log_[0].sender, &program);
  program.Disable();
  // A failed lookup must stay a false result and a log line, without leaving an error in GL's
  // state.
  EXPECT_EQ(gl::glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(TShaderTest, AnObjectAddedAfterCompilingIsAttachedOnce) {
  TglcShaderProgram program(Recorder());
  program.Add(NewObject(GL_VERTEX_SHADER, kVertexCode));
  program.Compile();
  EXPECT_EQ(ProgramValue(program, GL_ATTACHED_SHADERS), 1);
  TglcShaderObject* fragment = program.Add(NewObject(GL_FRAGMENT_SHADER, kColorFragmentCode));
  EXPECT_EQ(fragment->AttachedTo(), &program);  // attached at once
  EXPECT_EQ(ProgramValue(program, GL_ATTACHED_SHADERS), 2);
  // The second Compile meets two shaders that are already attached. Attaching one again would
  // raise GL_INVALID_OPERATION, which the glGetError check at the end would catch.
  program.Compile();
  EXPECT_EQ(ProgramValue(program, GL_ATTACHED_SHADERS), 2);
  EXPECT_EQ(ProgramValue(program, GL_LINK_STATUS), GL_TRUE);
  EXPECT_EQ(gl::glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(TShaderTest, DeleteWithoutFreeingDetachesAndClearFreesEverything) {
  TglcShaderProgram program(Recorder());
  TglcShaderObject* vertex = program.Add(NewObject(GL_VERTEX_SHADER, kVertexCode));
  program.Add(NewObject(GL_FRAGMENT_SHADER, kColorFragmentCode));
  program.Compile();
  // With false as second argument the object is handed back instead of freed. Index 0 is the
  // vertex shader, as it was added first.
  std::unique_ptr<TglcShaderObject> kept = program.Delete(0, false);
  ASSERT_EQ(kept.get(), vertex);
  EXPECT_EQ(kept->AttachedTo(), nullptr);
  EXPECT_TRUE(gl::glIsShader(kept->ID()));
  EXPECT_EQ(program.Count(), 1);
  EXPECT_EQ(ProgramValue(program, GL_ATTACHED_SHADERS), 1);
  // The ID is read before Clear, since the object it belongs to does not outlive that call.
  const GLuint fragmentID = program.Items(0)->ID();
  program.Clear();
  EXPECT_EQ(program.Count(), 0);
  EXPECT_EQ(ProgramValue(program, GL_ATTACHED_SHADERS), 0);
  EXPECT_FALSE(gl::glIsShader(fragmentID));  // freed, and its GL shader deleted
  EXPECT_THROW(program.Delete(0, true), EOutOfRange);
  // The program is rebuilt from new objects, as the shader loader does.
  kept->AttachTo(&program);
  // The object is already attached by now, so neither Add nor Compile may attach it a second time;
  // the count of 2 below shows it.
  program.Add(std::move(kept));
  program.Add(NewObject(GL_FRAGMENT_SHADER, kColorFragmentCode));
  program.Compile();
  EXPECT_EQ(ProgramValue(program, GL_ATTACHED_SHADERS), 2);
  EXPECT_EQ(ProgramValue(program, GL_LINK_STATUS), GL_TRUE);
}

TEST_F(TShaderTest, AProgramThatDoesNotLinkSaysSoAfterTheDriversLines) {
  TglcShaderProgram program(Recorder());
  // helper is declared but never defined, which is legal for a single shader and fails only at
  // linking.
  program.Add(NewObject(GL_FRAGMENT_SHADER, "#version 120\nvoid helper();\nvoid main() { helper(); }\n"));
  program.Compile();
  EXPECT_EQ(ProgramValue(program, GL_LINK_STATUS), GL_FALSE);
  EXPECT_FALSE(program.Linked());
  EXPECT_NE(program.LinkLog().find("helper"), std::string::npos) << program.LinkLog();
  ASSERT_GE(log_.size(), 2u);
  EXPECT_EQ(log_.back().sender, &program);
  EXPECT_EQ(log_.back().text, "error while linking: the program is not linked");
  // The driver's own reason comes before the closing fixed message, so it is the last line but
  // one.
  const TLogLine& driver = log_[log_.size() - 2];
  EXPECT_EQ(driver.sender, &program);
  EXPECT_NE(driver.text.find("helper"), std::string::npos) << driver.text;

  // The counterpart: a vertex shader alone links, and a successful link logs nothing.
  log_.clear();
  TglcShaderProgram good(Recorder());
  good.Add(NewObject(GL_VERTEX_SHADER, kVertexCode));
  good.Compile();
  EXPECT_TRUE(good.Linked());
  EXPECT_TRUE(log_.empty());
}

// Builds a two-stage program that uses the cache and hands ownership to the caller's pointer; the
// reference returned is valid only as long as that pointer keeps the program. The cache is set
// before Compile, where the linked program is obtained. Callers declare the cache before the
// programs, so that it is destroyed after them.
TglcShaderProgram& Shared(std::unique_ptr<TglcShaderProgram>& program, TglcLinkedProgramCache& cache,
                          TglcShaderLogEvent log, const char* fragment) {
  program = std::make_unique<TglcShaderProgram>(log);
  program->SetProgramCache(&cache);
  // The vertex shader goes in first, so the fragment shader is Items(1), which the sharing test
  // reads.
  for (auto [type, code] : {std::pair{GLenum(GL_VERTEX_SHADER), kVertexCode}, {GL_FRAGMENT_SHADER, fragment}}) {
    auto object = std::make_unique<TglcShaderObject>(type, log);
    object->SetCode(code);
    program->Add(std::move(object));
  }
  program->Compile();
  return *program;
}

TEST_F(TShaderTest, ProgramsOfTheSameStagesShareOneLinkedProgramUntilTheLastGoes) {
  TglcLinkedProgramCache cache;
  std::unique_ptr<TglcShaderProgram> a, b, other;
  Shared(a, cache, Recorder(), kColorFragmentCode);
  Shared(b, cache, Recorder(), kColorFragmentCode);
  Shared(other, cache, Recorder(), "#version 120\nvoid main() { gl_FragColor = vec4(1.0); }\n");
  // Three programs but two entries: a and b have identical code for both stages, while other
  // differs in its fragment shader.
  EXPECT_EQ(cache.Count(), 2);
  EXPECT_EQ(a->ID(), b->ID());
  EXPECT_NE(a->ID(), other->ID());
  EXPECT_TRUE(a->Linked() && b->Linked());
  EXPECT_EQ(a->Items(1)->ID(), 0u) << "a linked program needs its stages no more";
  EXPECT_EQ(ProgramValue(*a, GL_ATTACHED_SHADERS), 0);

  // Each user's uniforms are set again when another one set its own since.
  int lostA = 0, lostB = 0;
  a->SetOnUniformsLost([&] { ++lostA; });
  b->SetOnUniformsLost([&] { ++lostB; });
  // The first Enable of a reports its uniforms lost (lostA 1) and the repeated one does not.
  // Enabling b reports to b (lostB 1), after which a has to set its own again (lostA 2).
  a->Enable();
  a->Enable();
  b->Enable();
  a->Enable();
  a->Disable();
  EXPECT_EQ(lostA, 2);
  EXPECT_EQ(lostB, 1);

  // Kept aside because the GL program must be queried after both wrappers are gone.
  const GLuint id = a->ID();
  a.reset();
  EXPECT_TRUE(gl::glIsProgram(id)) << "b still uses it";
  b.reset();
  EXPECT_FALSE(gl::glIsProgram(id));
  // The entry goes with its last user, so just the one of other is left.
  EXPECT_EQ(cache.Count(), 1);
  other.reset();
  EXPECT_EQ(cache.Count(), 0);
}

TEST_F(TShaderTest, ASharedProgramThatDoesNotLinkSaysSoWithItsLogToEveryUser) {
  TglcLinkedProgramCache cache;
  const char* const unlinkable = "#version 120\nvoid helper();\nvoid main() { helper(); }\n";
  std::unique_ptr<TglcShaderProgram> first, second;
  std::vector<TLogLine> firstLog, secondLog;
  // Each program gets a log of its own, which shows who was told what; a shared log could not tell
  // whether the second user heard anything.
  auto into = [](std::vector<TLogLine>& lines) {
    return [&lines](const TglcShaderLogSender* sender, const std::string& text) { lines.push_back({sender, text}); };
  };
  Shared(first, cache, into(firstLog), unlinkable);
  Shared(second, cache, into(secondLog), unlinkable);
  // A failed link is shared like a good one, so the second user gets the same GL program and must
  // still be told the reason.
  EXPECT_EQ(first->ID(), second->ID());
  for (const auto* log : {&firstLog, &secondLog}) {
    ASSERT_FALSE(log->empty());
    EXPECT_EQ(log->back().text, "error while linking: the program is not linked");
    bool reason = false;
    // The driver may spread its message over several lines, so the name is looked for in any of
    // them.
    for (const TLogLine& line : *log) reason = reason || line.text.find("helper") != std::string::npos;
    EXPECT_TRUE(reason);
  }
  EXPECT_FALSE(second->Linked());
  EXPECT_EQ(second->LinkLog(), first->LinkLog());
}

}  // namespace
}  // namespace tsq
