/*
 * Pins down the text format that TutlMCFFile reads and writes: names with values, nested sections
 * closed by an end line, and three line-end modes. Helpers turn a file into text, text into a
 * file, and a failed load into its message, so a test mostly compares strings. Loading starts at
 * the stream's current position and replaces what the file held, which is why a stream just saved
 * to is rewound before it is read again. Larger tests build names in bulk, or texts at random with
 * fixed seeds, to check sorting, lookups, memory use and stable round trips.
 */
#include "foundation/mcf_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <clocale>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "foundation/exceptions.h"
#include "foundation/utf16_text.h"
#include "foundation/variant_error.h"
#include "heap_bytes.h"
#include "memory_stream_of.h"

namespace tsq {
namespace {

using test::StreamOf;

std::string Saved(const TutlMCFFile& file) {
  TMemoryStream stream;
  file.SaveToStream(stream);
  return stream.ToString();
}

void Load(TutlMCFFile& file, const std::string& text) {
  TMemoryStream stream = StreamOf(text);
  file.LoadFromStream(stream);
}

// The message of the EConfigException that loading text raises, or "" when it loads.
std::string LoadError(const std::string& text, TutlMCFLineEndMarkerMode mode = 1) {
  // A fresh file for each text keeps cases apart. Only EConfigException is turned into a message;
  // another exception type leaves the helper and fails the calling test.
  TutlMCFFile file(nullptr, mode);
  try {
    Load(file, text);
  } catch (const EConfigException& e) {
    return e.Message();
  }
  return "";
}

TEST(MCFFile, WritesTheGoldenLayoutInEachMode) {
  TutlMCFFile file(nullptr, 1);
  file.SetInt("b", 2);
  file.SetString("A", "text");
  file.Section("c").SetFloat("Scale", 0.5);
  file.Section("c.d").SetBool("On", true);
  file.Section("Bee");
  // Values come before sections, and each group is sorted without regard to case, so "A" precedes
  // "b" and "Bee" precedes "c" whatever the order of the calls. Each level indents by two blanks,
  // an empty section still gets its end line, and true is written as -1.
  EXPECT_EQ(Saved(file),
            "A = text\n"
            "b = 2\n"
            "Bee:\n"
            "end\n"
            "c:\n"
            "  Scale = 0.5\n"
            "  d:\n"
            "    On = -1\n"
            "  end\n"
            "end\n");

  TutlMCFFile withSemicolons(nullptr, 2);
  withSemicolons.SetInt("Version", 1);
  withSemicolons.Section("Items").SetInt("Count", 2);
  // Mode 2 ends values and section ends with a semicolon, but not the line that opens a section.
  // Modes 0 and 1 write the same layout and differ in what they accept when reading.
  EXPECT_EQ(Saved(withSemicolons), "Version = 1;\nItems:\n  Count = 2;\nend;\n");
  TutlMCFFile plain(nullptr, 0);
  plain.SetInt("Version", 1);
  plain.Section("Items").SetInt("Count", 2);
  EXPECT_EQ(Saved(plain), "Version = 1\nItems:\n  Count = 2\nend\n");
}

TEST(MCFFile, ReadsWhatItWroteInEveryMode) {
  for (TutlMCFLineEndMarkerMode mode : {0, 1, 2}) {
    TutlMCFFile file(nullptr, mode);
    file.Section("Items.Item0000000000000001").SetString("Caption", "Item 1");
    file.Section("Items.Item0000000000000001.Sources").SetString("000", "Item0000000000000002");
    file.SetFloat("Gamma", 2.2);
    TMemoryStream stream;
    file.SaveToStream(stream);
    // Saving leaves the position behind the last byte; without the rewind the constructor would
    // find nothing to read.
    stream.SetPosition(0);
    TutlMCFFile again(&stream, mode);
    EXPECT_EQ(Saved(again), Saved(file)) << "mode " << mode;
    // Lookup ignores case along the whole path, and the zeros inside the section name survive
    // because a name is kept as text.
    EXPECT_EQ(again.Section("items.ITEM0000000000000001").GetString("caption"), "Item 1");
    // Compared exactly: the written digits must be enough to give back the same double.
    EXPECT_EQ(again.GetFloat("Gamma"), 2.2);
  }
}

TEST(MCFFile, ParsesCommentsIndentationAndLineEnds) {
  TutlMCFFile file;
  // Adjacent literals join, so the \r after Version and the \n on the next row form one line end.
  // Indentation carries no meaning: only the end lines close sections, and the commented "# end"
  // closes nothing. A blank before the colon of Deep is accepted too.
  Load(file,
       "# comment\r\n"
       "\t  Version = 3  \r"
       "\n"
       "Name=  'It''s' \n"
       "  Sub:  \n"
       "    # end\n"
       "    Hex = $1F;\n"
       "    Deep :\n"
       "    end;\n"
       "  end\n");
  EXPECT_EQ(file.GetInt("version"), 3);
  EXPECT_EQ(file.GetString("NAME"), "It's");
  // $ marks hexadecimal, so $1F is 31; the semicolon after it is dropped first, as the default
  // mode allows.
  EXPECT_EQ(file.Section("Sub").GetInt("Hex"), 31);
  EXPECT_TRUE(file.SectionExists("sub.deep"));
  EXPECT_EQ(file.GetSectionCount(), 1);
}

TEST(MCFFile, ModeOneDropsOneTrailingSemicolon) {
  TutlMCFFile file;
  Load(file, "a = 5;\nb = 5;;\nc = 'x;';\nd = ;\n");
  EXPECT_EQ(file.GetInt("a"), 5);
  // Just one semicolon goes: "5;;" becomes "5;", which is no longer a number and stays text.
  EXPECT_EQ(file.GetString("b"), "5;");
  // The semicolon inside the quotes belongs to the value; the one after the closing quote is the
  // line's end marker.
  EXPECT_EQ(file.GetString("c"), "x;");
  // A value that is present but empty counts as present, so the default is not used.
  EXPECT_EQ(file.GetString("d", "default"), "");
  TutlMCFFile modeZero(nullptr, 0);
  Load(modeZero, "a = 5;\n");
  EXPECT_EQ(modeZero.GetString("a"), "5;");
}

TEST(MCFFile, EachSyntaxErrorHasItsMessage) {
  // Pairs of input and exact message. The keyword end is case-sensitive although names are not, so
  // "End" cannot be parsed. A dotted header is looked up as a path first: x.y is a redeclaration
  // when x already holds y and an invalid name otherwise. A redeclaration is quoted in its later
  // spelling. The literals around \x01 are split because the escape would otherwise swallow the
  // following b as a hex digit.
  const std::pair<std::string, std::string> cases[] = {
      {"end\n", "Encountered Section End where none was expected."},
      {"a:\nend\nend\n", "Encountered Section End where none was expected."},
      {"a:\n  x = 1\n", "Expected Section End, but reached stream end."},
      {"a:", "Expected Section End, but reached stream end."},
      {"a:\nEnd\n", "Cannot Parse Line: End"},
      {"just words\n", "Cannot Parse Line: just words"},
      {"x = 1\nX = 2\n", "Redeclared Value: X"},
      {"sec:\nend\nSEC:\nend\n", "Redeclared Section: SEC"},
      {"x.y:\nend\n", "Invalid Section Name: x.y"},
      {"x:\n y:\n end\nend\nx.y:\nend\n", "Redeclared Section: x.y"},
      {"= 5\n", "Invalid Value Name: \"\""},
      {"a\x01" "b = 5\n", "Invalid Value Name: \"a\x01" "b\""},
      {"gr\xC3\xBC\xC3\x9F = 5\n", "Invalid Value Name: \"gr\xC3\xBC\xC3\x9F\""},
      {"a = 1\nb = 2\n", ""},
  };
  for (const auto& [text, message] : cases) EXPECT_EQ(LoadError(text), message) << text;
}

// A line, name or section name of megabytes quoted whole made a message box that took seconds
// to show and could not be read: messages quote the first 80 characters.
TEST(MCFFile, MessagesQuoteOnlyTheStartOfLongInput) {
  const std::string longText(100'000, 'x');
  // The 80 characters include the given start: quoted("a.") is "a.", 78 times x and the ellipsis.
  // The limit applies to the quoted input alone, so fixed wording and a closing quotation mark
  // still follow in full.
  auto quoted = [](const std::string& start) { return start + std::string(80 - start.size(), 'x') + "\u2026"; };
  const std::pair<std::string, std::string> cases[] = {
      {longText + "\n", "Cannot Parse Line: " + quoted("")},
      {"a = 1\nb:\n  " + longText + "\nend\n", "Cannot Parse Line: " + quoted("")},
      {"v" + longText + " = 1\nV" + longText + " = 2\n", "Redeclared Value: " + quoted("V")},
      {"s" + longText + ":\nend\nS" + longText + ":\nend\n", "Redeclared Section: " + quoted("S")},
      {"a." + longText + ":\nend\n", "Invalid Section Name: " + quoted("a.")},
      {"a\x01" + longText + " = 5\n", "Invalid Value Name: \"" + quoted("a\x01") + "\""},
  };
  for (const auto& [text, message] : cases) EXPECT_EQ(LoadError(text), message) << text.substr(0, 20);
}

// Names as a text may hold them, far out of order (which read in time that grew as n²; the MCF
// benchmark times it): the lists end sorted as ever, and a name that comes again, in whatever
// case and however far from its first, is still refused.
TEST(MCFFile, ManyNamesOutOfOrderEndSortedAndDuplicatesAreFound) {
  constexpr int kSections = 20000, kValues = 10000;
  // Pads to six digits so that text order equals number order and entry i of the sorted list must
  // be name(i). Works for numbers of at most six digits; with more, the unsigned subtraction would
  // wrap.
  auto name = [](const char* prefix, int i) {
    std::string digits = std::to_string(i);
    return prefix + std::string(6 - digits.size(), '0') + digits;
  };
  std::string sections;
  // Counts down from 19999 to 0, so each section arrives ahead of all those read before it.
  for (int i = kSections; i-- > 0;) sections += name("s", i) + ":\nend\n";
  std::vector<int> order(kValues);
  for (int i = 0; i < kValues; ++i) order[static_cast<size_t>(i)] = i;
  std::shuffle(order.begin(), order.end(), std::mt19937(7));
  std::string values;
  for (int i : order) values += name("v", i) + " = " + std::to_string(i) + "\n";

  TutlMCFFile file;
  // Values go first because a line after a section's end would still belong to the root, while the
  // sections here stand alone at the end of the text.
  Load(file, values + sections);
  ASSERT_EQ(file.GetSectionCount(), kSections);
  ASSERT_EQ(file.GetValueCount(), kValues);
  for (int i = 0; i < kSections; ++i) {
    // Stops at the first wrong name, since one misplaced entry could shift thousands after it.
    if (file.GetSectionName(i) != name("s", i)) FAIL() << "section " << i << " is " << file.GetSectionName(i);
  }
  for (int i = 0; i < kValues; ++i) {
    if (file.GetValueName(i) != name("v", i)) FAIL() << "value " << i << " is " << file.GetValueName(i);
  }
  EXPECT_EQ(file.GetInt(name("V", 5432)), 5432);
  EXPECT_TRUE(file.SectionExists(name("S", 12345)));

  // The stored name is v000000, so the duplicate differs in case and sorts at the very front of
  // the list.
  EXPECT_EQ(LoadError(values + "V000000 = 1\n"), "Redeclared Value: V000000");
  TutlMCFFile failed;
  try {
    // Section 19999 was the first one read, which puts the duplicate 20000 sections away from its
    // original.
    Load(failed, sections + name("S", kSections - 1) + ":\nend\n");
    ADD_FAILURE() << "a redeclared section was taken";
  } catch (const EConfigException& e) {
    EXPECT_EQ(e.Message(), "Redeclared Section: " + name("S", kSections - 1));
  }
  // The list must also come out complete and sorted when reading broke off before its regular end.
  ASSERT_EQ(failed.GetSectionCount(), kSections) << "what was read before the error stays";
  EXPECT_EQ(failed.GetSectionName(0), name("s", 0));
  EXPECT_EQ(failed.GetSectionName(kSections - 1), name("s", kSections - 1));
}

// Names added out of order are found at once, before and after listing, while more are added
// among the lookups, in any letter case; the names are checked against a plain map.
TEST(MCFFile, LookupsAmongAddsFindWhatWasAddedInAnyOrder) {
  auto lower = [](std::string text) {
    // The cast to unsigned char is needed because tolower is undefined for negative values other
    // than EOF.
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
  };
  const struct {
    const char* what;
    int count;
    bool reversed, shuffled;
    int listEvery;  // lists every name after so many adds; 0: never
  } cases[] = {{"in order", 3000, false, false, 0},
               {"reversed", 3000, true, false, 0},
               {"shuffled", 3000, false, true, 0},
               {"shuffled, listed now and then", 3000, false, true, 700},
               {"reversed, listed now and then", 3000, true, false, 997}};
  for (const auto& c : cases) {
    std::vector<int> order(static_cast<size_t>(c.count));
    for (int i = 0; i < c.count; ++i) order[static_cast<size_t>(i)] = i;
    if (c.reversed) std::reverse(order.begin(), order.end());
    if (c.shuffled) std::shuffle(order.begin(), order.end(), std::mt19937(11));
    // Every third name starts with a capital, and the numbers are not padded: 1 gives "key7" and 2
    // gives "key14", which sorts before it. So even the case called "in order" inserts into the
    // middle of the list.
    auto name = [](int i) { return (i % 3 == 0 ? "Key" : "key") + std::to_string(i * 7); };
    TutlMCFSection section;
    std::map<std::string, int64_t> added;  // by lower-case name
    std::mt19937 pick(5);
    for (size_t step = 0; step < order.size(); ++step) {
      const int i = order[step];
      // This lookup must miss, and it runs while earlier names may still be unsorted.
      ASSERT_FALSE(section.ValueExists(name(i))) << c.what << ": " << name(i) << " before it was added";
      section.SetInt(name(i), i);
      added[lower(name(i))] = i;
      // Just added, one added a while ago in the other case, one never added.
      const int earlier = order[pick() % (step + 1)];
      std::string other = name(earlier);
      // The first letter is the only one whose case varies between names, so flipping it is enough
      // to get the other spelling.
      other[0] = other[0] == 'K' ? 'k' : 'K';
      ASSERT_EQ(section.GetInt(name(i), -1), i) << c.what << ": " << name(i);
      ASSERT_EQ(section.GetInt(other, -1), earlier) << c.what << ": " << other;
      ASSERT_FALSE(section.ValueExists(name(i) + "x")) << c.what;
      section.SetInt(other, earlier);  // a second write of a name keeps one value
      // Step 0 counts as well: with 700 the names are listed after 1, 701, 1401, 2101 and 2801
      // adds. Each listing wants a sorted list, and the adds that follow disturb it again.
      if (c.listEvery > 0 && step % static_cast<size_t>(c.listEvery) == 0) {
        ASSERT_EQ(section.GetValueCount(), static_cast<int32_t>(added.size())) << c.what;
        auto expected = added.begin();
        // The map is keyed by lower-case name, so walking it gives the order expected of the
        // section.
        for (int32_t k = 0; k < section.GetValueCount(); ++k, ++expected)
          ASSERT_EQ(lower(section.GetValueName(k)), expected->first) << c.what << ": listed at " << k;
      }
    }
    ASSERT_EQ(section.GetValueCount(), c.count) << c.what;
    for (const auto& [lowerName, value] : added)
      ASSERT_EQ(section.GetInt(lowerName, -1), value) << c.what << ": " << lowerName << " at the end";
    // Unlike SetInt, which overwrites, AddValue refuses a name that exists. The first name added
    // has had the longest time to get lost.
    EXPECT_THROW(section.AddValue(name(order.front()), std::make_unique<TutlMCFValue>()), EConfigException)
        << c.what << ": the first name again";
  }
}

// A text of many empty sections, in order and in reverse, becomes a tree of a few times its size
// (it took 29 times), which holds them all; what reading needed beyond the tree is given back.
TEST(MCFFile, ManyEmptySectionsTakeAFewTimesTheirTextInMemory) {
  constexpr int kSections = 200000;
  for (const bool reverse : {false, true}) {
    std::string text;
    for (int i = 0; i < kSections; ++i) {
      const std::string digits = std::to_string(reverse ? kSections - 1 - i : i);
      // Each section takes 13 bytes: seven for the name, two for the colon and line end, four for
      // the end line. The whole text is 2,600,000 bytes, so the bound below allows 65 bytes of
      // heap per section.
      text += "s" + std::string(6 - digits.size(), '0') + digits + ":\nend\n";
    }
    TMemoryStream stream;
    stream.WriteBuffer(text.data(), static_cast<int64_t>(text.size()));
    stream.SetPosition(0);
    // Measured once the text and the stream exist, so neither counts towards the tree. The file
    // object is made afterwards on the heap and does count.
    const size_t before = test::HeapBytesInUse();
    auto file = std::make_unique<TutlMCFFile>();
    file->LoadFromStream(stream);
    ASSERT_EQ(file->GetSectionCount(), kSections) << reverse;
    // Names out of order keep their index by name until the list is first listed, which sorts
    // it and gives the index back.
    EXPECT_EQ(file->GetSectionName(kSections - 1), "s199999") << reverse;
    const size_t tree = test::HeapBytesInUse() - before;
    EXPECT_LE(tree, 5 * text.size()) << (reverse ? "in reverse order: " : "in order: ") << tree << " bytes for a text of "
                                     << text.size();
  }
}

TEST(MCFFile, SectionEndsDependOnTheMode) {
  // Mode 0 knows only "end" and mode 2 only "end;", while mode 1 takes both. Values are treated
  // more leniently: mode 2 also reads one that lacks its semicolon.
  EXPECT_EQ(LoadError("a:\nend;\n", 0), "Cannot Parse Line: end;");
  EXPECT_EQ(LoadError("a:\nend\n", 2), "Cannot Parse Line: end");
  EXPECT_EQ(LoadError("a:\nend;\nb:\nend\n", 1), "");
  EXPECT_EQ(LoadError("a = 1\n", 2), "");
  // Modes other than 0, 1 and 2 are refused by the constructor, before there is anything to load.
  EXPECT_THROW(TutlMCFFile(nullptr, 3), EArgumentException);
}

TEST(MCFFile, BadEscapesFailAsConversionErrors) {
  TutlMCFFile file;
  // A backslash must be followed by four hex digits and here has two. Faults in a value's text
  // raise EConvertError while faults in the structure raise EConfigException, so a caller that
  // wants to handle both must catch both.
  EXPECT_THROW(Load(file, "a = x\\12\n"), EConvertError);
}

TEST(MCFFile, AFailedLoadKeepsWhatWasReadBefore) {
  TutlMCFFile file;
  file.SetInt("old", 1);
  // The error lies inside "broken", after "first" and "done" are complete. Loading has already
  // discarded "old" by then, so a failed load does not restore the former contents.
  EXPECT_THROW(Load(file, "first = 1\ndone:\nend\nbroken:\n  inner = 2\n  bad line\nend\n"), EConfigException);
  EXPECT_FALSE(file.ValueExists("old"));
  EXPECT_EQ(file.GetInt("first"), 1);
  EXPECT_TRUE(file.SectionExists("done"));
  EXPECT_FALSE(file.SectionExists("broken")) << "a section that failed to read is dropped";
}

TEST(MCFFile, NestingDeeperThanTheLimitFailsCleanly) {
  // Opens the given number of sections inside one another and closes them all, so depth is the
  // only thing that can be wrong.
  auto nested = [](int levels) {
    std::string text;
    for (int i = 0; i < levels; ++i) text += "s:\n";
    for (int i = 0; i < levels; ++i) text += "end\n";
    return text;
  };
  EXPECT_EQ(LoadError(nested(TutlMCFSection::kMaxSectionDepth)), "");
  EXPECT_EQ(LoadError(nested(TutlMCFSection::kMaxSectionDepth + 1)), "Sections nested deeper than 100 levels: s");
  std::string crafted;
  // None of these sections is closed, yet the depth is what gets reported: reading has to stop at
  // level 101 and not descend 200000 levels, which could exhaust the stack.
  for (int i = 0; i < 200000; ++i) crafted += "s:\n";
  EXPECT_EQ(LoadError(crafted), "Sections nested deeper than 100 levels: s");
}

// A tree that could be made but not read back would lose a project's settings on its next load.
TEST(MCFFile, SectionsAreMadeNoDeeperThanReadingAccepts) {
  // Gives as many names as levels: 3 becomes "s.s.s".
  auto path = [](int levels) {
    std::string text = "s";
    for (int i = 1; i < levels; ++i) text += ".s";
    return text;
  };
  TutlMCFFile file;
  file.Section(path(TutlMCFSection::kMaxSectionDepth)).SetInt("deepest", 1);
  try {
    // The first 100 levels exist already, so just the last step would make a section, and that
    // step must fail.
    file.Section(path(TutlMCFSection::kMaxSectionDepth + 1));
    FAIL() << "one level too deep was made";
  } catch (const EConfigException& e) {
    EXPECT_EQ(e.Message(), "Sections nested deeper than 100 levels: s");
  }
  // Step by step from a section in the middle, and below a section that was read.
  TutlMCFSection& middle = file.Section(path(50));
  EXPECT_THROW(middle.Section(path(51)), EConfigException);
  EXPECT_NO_THROW(middle.Section(path(50)));

  TMemoryStream saved;
  file.SaveToStream(saved);
  saved.SetPosition(0);
  TutlMCFFile loaded(&saved);
  EXPECT_EQ(loaded.Section(path(TutlMCFSection::kMaxSectionDepth)).GetInt("deepest"), 1);
  // Sections made by reading must know their depth too, or the limit could be passed after a
  // reload.
  EXPECT_THROW(loaded.Section(path(TutlMCFSection::kMaxSectionDepth) + ".s"), EConfigException);
}

// Awkward texts written through SetString / SetWideString come back unchanged after saving and
// loading, in every mode.
TEST(MCFFile, AwkwardTextsSurviveSaveAndLoad) {
  // Each text could be mistaken for something else: a number or Boolean, a comment, a section
  // header, an end line, a quote, an escape, or blanks that reading trims. "a;b" and "end;" matter
  // where semicolons mark line ends.
  const std::u16string texts[] = {
      u"", u"plain", u"It's", u"''", u"'", u"a;b", u"ends;", u"key: value", u"ends:", u"x = y", u"#not a comment",
      u"back\\slash", u"\\0041", u"two\nlines", u"cr\rlf\r\n", u"tab\there", u"\u00E4\u00F6\u00FC \u20AC",
      u"\U0001F600 and \U00010348", u"12", u"1.50", u"$10", u"+5", u"1e3", u"-0", u"true", u"FALSE", u"  both  ",
      u" lead", u"trail ", u"   ", u"\x7F\x01", u"end", u"end;", u"a:", u"\"double\"",
  };
  for (TutlMCFLineEndMarkerMode mode : {0, 1, 2}) {
    TutlMCFFile file(nullptr, mode);
    for (size_t i = 0; i < std::size(texts); ++i) {
      file.SetWideString("w" + std::to_string(i), texts[i]);
      // The same texts go in as UTF-8 one level down, so both setters and both getters are tested,
      // and a text misread as syntax would upset the nesting.
      file.Section("utf8").SetString("s" + std::to_string(i), Utf16ToUtf8(texts[i]));
    }
    TMemoryStream stream;
    file.SaveToStream(stream);
    stream.SetPosition(0);
    TutlMCFFile again(&stream, mode);
    for (size_t i = 0; i < std::size(texts); ++i) {
      EXPECT_EQ(again.GetWideString("w" + std::to_string(i)), texts[i]) << "mode " << mode << " text " << i;
      EXPECT_EQ(again.Section("utf8").GetString("s" + std::to_string(i)), Utf16ToUtf8(texts[i])) << i;
    }
  }
}

TEST(MCFFile, FloatsAreWrittenWithAPointUnderACommaLocale) {
  // Copied into a string because a later setlocale call may overwrite the buffer that the returned
  // pointer refers to.
  const std::string previous = std::setlocale(LC_ALL, nullptr);
  // The test depends on this locale being installed; an assertion ends it here, since under a
  // point locale it would prove nothing.
  ASSERT_NE(std::setlocale(LC_ALL, "de_DE.UTF-8"), nullptr);
  TutlMCFFile file;
  file.SetFloat("f", 1.25);
  file.SetString("s", "0.5");
  const std::string text = Saved(file);
  TutlMCFFile again;
  Load(again, "f = 2.5\n");
  // Results are kept in variables and compared after the old locale is back, so a failed check
  // cannot leave the comma locale to later tests.
  const double read = again.GetFloat("f");
  const std::string asText = again.GetString("f");
  std::setlocale(LC_ALL, previous.c_str());
  // The text "0.5" is quoted and the float is not, which keeps their types apart on the next load.
  EXPECT_EQ(text, "f = 1.25\ns = '0.5'\n");
  EXPECT_EQ(read, 2.5);
  EXPECT_EQ(asText, "2.5");
}

TEST(MCFFile, ValuesKeepTheTypeTheirTextGives) {
  TutlMCFFile file;
  Load(file, "f = 1.5\ne = 1e3\nb = TRUE\ni = -1\nt = abc\n");
  EXPECT_EQ(file.GetFloat("f"), 1.5);
  // 1e3 is stored as a float and converted when an integer is asked for.
  EXPECT_EQ(file.GetInt("e"), 1000);
  EXPECT_TRUE(file.GetBool("b"));
  // The text of a Boolean comes from its type and not from the spelling in the file, so TRUE reads
  // back as "True".
  EXPECT_EQ(file.GetString("b"), "True");
  EXPECT_EQ(file.GetInt("i"), -1);
  EXPECT_TRUE(file.GetBool("i"));
  EXPECT_EQ(file.GetString("t"), "abc");
  // A default stands in for a missing name only; a value that cannot be converted raises.
  EXPECT_THROW(file.GetInt("t"), EVariantTypeCastError);
  EXPECT_EQ(file.GetInt("missing", 7), 7);
  EXPECT_EQ(file.GetString("missing", "dflt"), "dflt");
  file.SetBool("t", false);
  EXPECT_NE(Saved(file).find("t = 0\n"), std::string::npos) << "a setter changes value and type";
}

TEST(MCFFile, SectionPathsCreateAndFindNestedSections) {
  TutlMCFFile file;
  EXPECT_FALSE(file.SectionExists("a.b.c"));
  // Creates the three levels on the way. SectionExists, in contrast, only looks: the failed query
  // above leaves nothing behind.
  TutlMCFSection& c = file.Section("a.b.c");
  EXPECT_EQ(&file.Section("A.B.C"), &c);
  EXPECT_TRUE(file.SectionExists("a.b"));
  EXPECT_EQ(file.GetSectionCount(), 1);
  // A path is relative to the section it is asked of, and every route ends at the same object, so
  // references can be compared by address.
  EXPECT_EQ(&file.Section("a").Section("b.c"), &c);
  EXPECT_EQ(&file.Section("a.b."), &file.Section("a.b")) << "an empty rest ends the path";
  file.Section(".x");
  EXPECT_TRUE(file.SectionExists(".x")) << "a leading dot makes the whole path one name";
  EXPECT_FALSE(file.SectionExists("a.x"));
}

TEST(MCFFile, ListsNamesSortedWithoutRegardToCase) {
  TutlMCFFile file;
  for (const char* name : {"b", "A", "c", "B2"}) {
    file.SetInt(name, 1);
    file.Section(name);
  }
  // The value changes but the name keeps its first spelling, which is why the list below shows
  // "A".
  file.SetInt("a", 2);  // the same value as "A"
  std::vector<std::string> values, sections;
  for (int32_t i = 0; i < file.GetValueCount(); ++i) values.push_back(file.GetValueName(i));
  std::vector<const TutlMCFSection*> enumerated;
  // The enumerator starts before the first section, so MoveNext has to succeed before GetCurrent
  // is used.
  for (auto it = file.GetEnumerator(); it.MoveNext();) enumerated.push_back(&it.GetCurrent());
  for (int32_t i = 0; i < file.GetSectionCount(); ++i) {
    sections.push_back(file.GetSectionName(i));
    EXPECT_EQ(enumerated.at(static_cast<size_t>(i)), &file.GetSectionByIndex(i));
  }
  // "b" comes before "B2" because the shorter name is its prefix once case is ignored.
  EXPECT_EQ(values, (std::vector<std::string>{"A", "b", "B2", "c"}));
  EXPECT_EQ(sections, values);
  EXPECT_EQ(file.GetInt("A"), 2);
  // With four sections the last valid index is 3.
  EXPECT_THROW(file.GetSectionByIndex(4), EOutOfRange);
  EXPECT_THROW(file.GetValueName(-1), EOutOfRange);
  file.ClearValues();
  file.ClearSections();
  EXPECT_EQ(file.GetValueCount() + file.GetSectionCount(), 0);
}

TEST(MCFFile, SettersCheckValueNames) {
  TutlMCFFile file;
  // Refused are an empty name, blanks at either edge, an equals sign, a control character and
  // bytes outside ASCII. Reading trims blanks and splits at the equals sign, so some of these
  // could not come back from a saved file.
  for (const char* name : {"", " lead", "trail ", "a=b", "tab\there", "\xC3\xA4"}) {
    try {
      file.SetInt(name, 1);
      ADD_FAILURE() << name;
    } catch (const EConfigException& e) {
      EXPECT_EQ(e.Message(), std::string("Invalid Value Name: \"") + name + "\"");
    }
  }
  // Blanks inside a name are allowed, as is ~, the last printable ASCII character.
  file.SetInt("inner blank~!", 1);
  EXPECT_THROW(file.AddValue("INNER BLANK~!", std::make_unique<TutlMCFValue>()), EConfigException);
}

TEST(MCFFile, LoadsFromTheStreamsPosition) {
  TMemoryStream stream = StreamOf("garbage line\nx = 1\n");
  // "garbage line" and its line end take 13 bytes, so reading begins at the x. The skipped line
  // would not parse.
  stream.SetPosition(13);
  TutlMCFFile file(&stream);
  EXPECT_EQ(file.GetInt("x"), 1);
  stream.SetPosition(100);  // past the end: nothing to read, and no endless loop
  file.LoadFromStream(stream);
  // Loading nothing still empties the file: x from the first load is gone.
  EXPECT_EQ(file.GetValueCount(), 0);
}

// Random texts made of the format's own pieces either load or fail with the format's errors;
// what loads saves and reloads to the same text.
TEST(MCFFile, RandomTextsLoadOrFailCleanly) {
  // Includes halves of things, such as a lone quote, \00 and single bytes of a two-byte UTF-8
  // character, so that joined pieces form both valid and broken input.
  const char* pieces[] = {"a", "B", " = ", "=", ":", ";", "end", "end;", "\n", "\r", "\r\n", "'", "''", "\\", "\\00",
                          "\\0041", "$", "1", ".", "e", "-", "#", " ", "\t", "x.y", "\xC3", "\xA4", "true"};
  // The generator's sequence is fixed by the standard and the remainders are taken directly, so a
  // failure comes back with the same texts.
  std::mt19937 random(12345);
  int loaded = 0;
  for (int round = 0; round < 3000; ++round) {
    std::string text;
    const int count = static_cast<int>(random() % 40);
    for (int i = 0; i < count; ++i) text += pieces[random() % std::size(pieces)];
    for (TutlMCFLineEndMarkerMode mode : {0, 1, 2}) {
      TutlMCFFile file(nullptr, mode);
      try {
        Load(file, text);
      } catch (const EConfigException&) {
        // Only these two types count as a proper refusal; another exception fails the test.
        continue;
      } catch (const EConvertError&) {
        continue;
      }
      ++loaded;
      const std::string saved = Saved(file);
      TutlMCFFile again(nullptr, mode);
      ASSERT_NO_THROW(Load(again, saved)) << saved;
      // The first save is compared with the second, not with the random text, whose comments,
      // spacing and order of names are not kept.
      ASSERT_EQ(Saved(again), saved) << "from: " << text;
    }
  }
  // Counts loads over 3000 texts in three modes, 9000 attempts in all.
  EXPECT_GT(loaded, 300) << "too few random texts load for the test to show much";
}

}  // namespace
}  // namespace tsq
