/*
 * Builds, queries, reads and writes the nodes of a settings tree, each keeping its values and
 * sub-sections in a content object allocated on the first addition. ReadSection sets up one line
 * reader, and ReadLines sends each line that is neither blank, a '#' line nor an end marker to
 * ReadSubSection or ReadValueLine; ReadSubSection calls ReadLines again for the nested lines.
 * Sub-sections come from MakeSubSection, whose depth limit also bounds the recursion of reading
 * and writing.
 */
#include "foundation/mcf_section.h"

#include "foundation/exception.h"
#include "foundation/format.h"
#include "foundation/quoted_input.h"
#include "foundation/stream_writer.h"
#include "foundation/utf16_text.h"

namespace tsq {

namespace {

struct TPathStep {
  std::string_view name;
  std::string_view rest;
};

// "a.b.c" gives "a" and "b.c"; a path without "." or starting with "." is one name.
TPathStep SplitPath(std::string_view path) {
  // A trailing "." adds no step: "a.b." gives "a" and "b.", then "b" and an empty rest, which ends
  // the callers' loops.
  const size_t dot = path.find('.');
  if (dot == std::string_view::npos || dot == 0) return {path, std::string_view()};
  return {path.substr(0, dot), path.substr(dot + 1)};
}

// Blanks may stand inside a name but not at its ends, where McfTrim would take them off on
// reading. An '=' is refused because ReadValueLine splits at the first one.
bool IsValidValueName(std::string_view name) {
  if (name.empty()) return false;
  if (static_cast<unsigned char>(name.front()) < 33 || static_cast<unsigned char>(name.back()) < 33) return false;
  for (char c : name) {
    const auto code = static_cast<unsigned char>(c);
    if (code < 32 || code > 127 || c == '=') return false;
  }
  return true;
}

bool IsSectionEnd(std::string_view line, TutlMCFLineEndMarkerMode mode) {
  return (line == "end" && mode <= 1) || (line == "end;" && mode >= 1);
}

void CheckMode(TutlMCFLineEndMarkerMode mode) {
  if (mode < 0 || mode > 2) throw EArgumentException(Format("invalid line end marker mode: %d", mode));
}

}  // namespace

// A section without content shares one empty object, so that lookups and listing allocate nothing.
const TutlMCFSection::TContent& TutlMCFSection::Content() const {
  static const TContent kEmpty;
  return content_ ? *content_ : kEmpty;
}

TutlMCFSection::TContent& TutlMCFSection::MutableContent() {
  if (!content_) content_ = std::make_unique<TContent>();
  return *content_;
}

TutlMCFSection& TutlMCFSection::Section(const std::string& path) {
  TutlMCFSection* current = this;
  TPathStep step{std::string_view(), path};
  do {
    step = SplitPath(step.rest);
    TutlMCFSection* next = current->Content().sections.Find(step.name);
    // AddAbsent relies on the Find just above. If MakeSubSection raises, the sections made for
    // earlier steps of the path stay in the tree.
    if (!next) next = current->MutableContent().sections.AddAbsent(step.name, current->MakeSubSection(step.name));
    current = next;
  } while (!step.rest.empty());
  return *current;
}

const TutlMCFSection* TutlMCFSection::FindSection(std::string_view path) const {
  const TutlMCFSection* current = this;
  TPathStep step{std::string_view(), path};
  // The body runs once even for an empty path, which looks for a section with an empty name.
  do {
    step = SplitPath(step.rest);
    current = current->Content().sections.Find(step.name);
    if (!current) return nullptr;
  } while (!step.rest.empty());
  return current;
}

bool TutlMCFSection::SectionExists(const std::string& path) const { return FindSection(path) != nullptr; }

bool TutlMCFSection::ValueExists(const std::string& name) const { return FindValue(name) != nullptr; }

TutlMCFValue* TutlMCFSection::FindValue(std::string_view name) const { return Content().values.Find(name); }

void TutlMCFSection::ClearSections() {
  if (content_) content_->sections.Clear();
}

void TutlMCFSection::ClearValues() {
  if (content_) content_->values.Clear();
}

int64_t TutlMCFSection::GetInt(const std::string& name, int64_t defaultValue) const {
  const TutlMCFValue* value = FindValue(name);
  return value ? value->AsInt() : defaultValue;
}

double TutlMCFSection::GetFloat(const std::string& name, double defaultValue) const {
  const TutlMCFValue* value = FindValue(name);
  return value ? value->AsFloat() : defaultValue;
}

bool TutlMCFSection::GetBool(const std::string& name, bool defaultValue) const {
  const TutlMCFValue* value = FindValue(name);
  return value ? value->AsBool() : defaultValue;
}

std::string TutlMCFSection::GetString(const std::string& name, const std::string& defaultValue) const {
  const TutlMCFValue* value = FindValue(name);
  return value ? value->AsString() : defaultValue;
}

std::u16string TutlMCFSection::GetWideString(const std::string& name, const std::u16string& defaultValue) const {
  const TutlMCFValue* value = FindValue(name);
  return value ? value->AsWideString() : defaultValue;
}

size_t TutlMCFSection::GetTextLength(const std::string& name) const {
  const TutlMCFValue* value = FindValue(name);
  const auto* text = value ? std::get_if<std::u16string>(&value->Value()) : nullptr;
  return text ? text->size() : 0;
}

// An existing value is changed in place under the name it was added with, letter case included;
// only a new name goes through CheckValueName.
void TutlMCFSection::SetValue(const std::string& name, TutlMCFValue::TValue value) {
  if (TutlMCFValue* existing = FindValue(name))
    existing->SetValue(std::move(value));
  else
    AddValue(name, std::make_unique<TutlMCFValue>(std::move(value)));
}

void TutlMCFSection::SetInt(const std::string& name, int64_t value) { SetValue(name, value); }
void TutlMCFSection::SetFloat(const std::string& name, double value) { SetValue(name, value); }
void TutlMCFSection::SetBool(const std::string& name, bool value) { SetValue(name, value); }
void TutlMCFSection::SetString(const std::string& name, const std::string& value) { SetValue(name, Utf8ToUtf16(value)); }
void TutlMCFSection::SetWideString(const std::string& name, const std::u16string& value) { SetValue(name, value); }

void TutlMCFSection::AddValue(const std::string& name, std::unique_ptr<TutlMCFValue> value) {
  CheckValueName(name);
  if (!MutableContent().values.Add(name, std::move(value)))
    throw EConfigException("Redeclared Value: " + QuotedInput(name));
}

void TutlMCFSection::CheckValueName(std::string_view name) {
  if (!IsValidValueName(name)) throw EConfigException(Format("Invalid Value Name: \"%s\"", QuotedInput(name)));
}

void TutlMCFSection::ReadSection(TStream& stream, TutlMCFLineEndMarkerMode mode, int32_t depth) {
  CheckMode(mode);
  // One reader serves all nested levels, because it reads ahead of the lines it hands out. Its
  // destructor puts the stream back behind the last of them, also when reading raises.
  TMcfLineReader lines(stream);
  ReadLines(lines, mode, depth);
}

// The depth passed in counts from where reading began, while depth_ counts from the root. At 0 the
// text ends with the stream and an end marker is an error; above 0 it is the other way round.
void TutlMCFSection::ReadLines(TMcfLineReader& lines, TutlMCFLineEndMarkerMode mode, int32_t depth) {
  for (;;) {
    const std::string_view line = McfTrim(lines.ReadLine());
    if (!line.empty() && line[0] != '#') {
      if (IsSectionEnd(line, mode)) {
        if (depth > 0) return;
        throw EConfigException("Encountered Section End where none was expected.");
      }
      if (line.back() == ':')
        ReadSubSection(lines, line, mode, depth);
      else
        ReadValueLine(line, mode);
    }
    // Asked only when the line is done with, since AtEnd may refill the buffer the line lies in.
    if (lines.AtEnd()) {
      if (depth > 0) throw EConfigException("Expected Section End, but reached stream end.");
      return;
    }
  }
}

void TutlMCFSection::ReadSubSection(TMcfLineReader& lines, std::string_view line, TutlMCFLineEndMarkerMode mode,
                                    int32_t depth) {
  // A copy: the line lies in the reader's buffer, which the section's own lines overwrite.
  const std::string name(McfTrim(line.substr(0, line.size() - 1)));
  // FindSection takes the name as a path, so "a.b" counts as redeclared if "a" holds a "b", and as
  // an invalid name otherwise; a dotted name raises either way.
  if (FindSection(name)) throw EConfigException("Redeclared Section: " + QuotedInput(name));
  if (name.find('.') != std::string::npos) throw EConfigException("Invalid Section Name: " + QuotedInput(name));
  auto section = MakeSubSection(name);
  section->ReadLines(lines, mode, depth + 1);
  // Attached only after its end marker was read, so an error inside drops the unfinished section
  // with all it holds.
  MutableContent().sections.AddAbsent(name, std::move(section));
}

std::unique_ptr<TutlMCFSection> TutlMCFSection::MakeSubSection(std::string_view name) const {
  // A section at depth 99 can still make one at 100; from 100 the sum is 101 and raises.
  if (depth_ + 1 > kMaxSectionDepth) {
    throw EConfigException(
        Format("Sections nested deeper than %d levels: %s", kMaxSectionDepth, QuotedInput(name)));
  }
  auto section = std::make_unique<TutlMCFSection>();
  section->depth_ = depth_ + 1;
  return section;
}

void TutlMCFSection::ReadValueLine(std::string_view line, TutlMCFLineEndMarkerMode mode) {
  if (line.find('=') == std::string_view::npos)
    throw EConfigException("Cannot Parse Line: " + QuotedInput(line));
  // ReadLines passes no empty line, so back() is valid. Just one ";" goes: "a = 1;;" leaves "1;"
  // for ParseText, and in mode 0 both stay.
  if (mode >= 1 && line.back() == ';') line.remove_suffix(1);
  const size_t equals = line.find('=');
  const std::string_view name = McfTrim(line.substr(0, equals));
  const std::string_view text = McfTrim(line.substr(equals + 1));
  // Everything that can refuse the line comes before the value is added, so a refused line leaves
  // this section's values as they were.
  if (FindValue(name)) throw EConfigException("Redeclared Value: " + QuotedInput(name));
  auto value = std::make_unique<TutlMCFValue>();
  value->ParseText(text);
  CheckValueName(name);
  MutableContent().values.AddAbsent(name, std::move(value));
}

void TutlMCFSection::WriteSection(TStream& stream, const std::string& indent, TutlMCFLineEndMarkerMode mode) const {
  CheckMode(mode);
  TutlStreamWriter writer(&stream);
  const std::string lineEnd = mode == 2 ? ";" : "";
  const TContent& content = Content();
  // Name and Object sort the list when needed, so the output is in name order, whatever order the
  // entries were added in.
  for (int32_t i = 0; i < content.values.Count(); ++i) {
    writer.WriteLine(indent + std::string(content.values.Name(i)) + " = " + content.values.Object(i).FormatText() +
                     lineEnd);
  }
  // In mode 2, a section "a" holding only an empty "b" gives "a:", "  b:", "  end;" and "end;".
  for (int32_t i = 0; i < content.sections.Count(); ++i) {
    writer.WriteLine(indent + std::string(content.sections.Name(i)) + ":");
    content.sections.Object(i).WriteSection(stream, indent + "  ", mode);
    writer.WriteLine(indent + "end" + lineEnd);
  }
}

}  // namespace tsq
