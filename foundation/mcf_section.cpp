#include "foundation/mcf_section.h"

#include "foundation/exception.h"
#include "foundation/format.h"
#include "foundation/quoted_input.h"
#include "foundation/scope_exit.h"
#include "foundation/stream_reader.h"
#include "foundation/stream_writer.h"
#include "foundation/utf16_text.h"

namespace tsq {

namespace {

struct TPathStep {
  std::string name;
  std::string rest;
};

// "a.b.c" gives "a" and "b.c"; a path without "." or starting with "." is one name.
TPathStep SplitPath(const std::string& path) {
  const size_t dot = path.find('.');
  if (dot == std::string::npos || dot == 0) return {path, std::string()};
  return {path.substr(0, dot), path.substr(dot + 1)};
}

bool IsValidValueName(const std::string& name) {
  if (name.empty()) return false;
  if (static_cast<unsigned char>(name.front()) < 33 || static_cast<unsigned char>(name.back()) < 33) return false;
  for (char c : name) {
    const auto code = static_cast<unsigned char>(c);
    if (code < 32 || code > 127 || c == '=') return false;
  }
  return true;
}

bool IsSectionEnd(const std::string& line, TutlMCFLineEndMarkerMode mode) {
  return (line == "end" && mode <= 1) || (line == "end;" && mode >= 1);
}

void CheckMode(TutlMCFLineEndMarkerMode mode) {
  if (mode < 0 || mode > 2) throw EArgumentException(Format("invalid line end marker mode: %d", mode));
}

}  // namespace

TutlMCFSection& TutlMCFSection::Section(const std::string& path) {
  TutlMCFSection* current = this;
  TPathStep step{std::string(), path};
  do {
    step = SplitPath(step.rest);
    TutlMCFSection* next = current->sections_.Find(step.name);
    if (!next) next = current->sections_.Add(step.name, current->MakeSubSection(step.name));
    current = next;
  } while (!step.rest.empty());
  return *current;
}

bool TutlMCFSection::SectionExists(const std::string& path) const {
  const TutlMCFSection* current = this;
  TPathStep step{std::string(), path};
  do {
    step = SplitPath(step.rest);
    current = current->sections_.Find(step.name);
    if (!current) return false;
  } while (!step.rest.empty());
  return true;
}

bool TutlMCFSection::ValueExists(const std::string& name) const { return values_.Find(name) != nullptr; }

const TutlMCFValue* TutlMCFSection::FindValue(const std::string& name) const { return values_.Find(name); }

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

void TutlMCFSection::SetValue(const std::string& name, TutlMCFValue::TValue value) {
  if (TutlMCFValue* existing = values_.Find(name))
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
  if (!values_.Add(name, std::move(value))) throw EConfigException("Redeclared Value: " + QuotedInput(name));
}

void TutlMCFSection::CheckValueName(const std::string& name) {
  if (!IsValidValueName(name)) throw EConfigException(Format("Invalid Value Name: \"%s\"", QuotedInput(name)));
}

void TutlMCFSection::ReadSection(TStream& stream, TutlMCFLineEndMarkerMode mode, int32_t depth) {
  CheckMode(mode);
  TutlStreamReader reader(&stream);
  // What was read is appended in the text's order and sorted once, also when reading fails.
  const TScopeExit sort([this] {
    values_.Sort();
    sections_.Sort();
  });
  for (;;) {
    const int64_t lineStart = stream.Position();
    const std::string line(McfTrim(reader.ReadLine()));
    if (!line.empty() && line[0] != '#') {
      if (IsSectionEnd(line, mode)) {
        if (depth > 0) return;
        throw EConfigException("Encountered Section End where none was expected.");
      }
      if (line.back() == ':')
        ReadSubSection(stream, line, mode, depth);
      else
        ReadValueLine(line, mode);
    }
    if (reader.IsEOF()) {
      if (depth > 0) throw EConfigException("Expected Section End, but reached stream end.");
      return;
    }
    // A stream that stops delivering before its end would make us read the same place forever.
    if (stream.Position() == lineStart) throw EReadError("Stream read error");
  }
}

void TutlMCFSection::ReadSubSection(TStream& stream, const std::string& line, TutlMCFLineEndMarkerMode mode, int32_t depth) {
  const std::string name(McfTrim(std::string_view(line).substr(0, line.size() - 1)));
  if (SectionExists(name)) throw EConfigException("Redeclared Section: " + QuotedInput(name));
  if (name.find('.') != std::string::npos) throw EConfigException("Invalid Section Name: " + QuotedInput(name));
  auto section = MakeSubSection(name);
  section->ReadSection(stream, mode, depth + 1);
  sections_.Append(name, std::move(section));
}

std::unique_ptr<TutlMCFSection> TutlMCFSection::MakeSubSection(const std::string& name) const {
  if (depth_ + 1 > kMaxSectionDepth)
    throw EConfigException(Format("Sections nested deeper than %d levels: %s", kMaxSectionDepth, QuotedInput(name)));
  auto section = std::make_unique<TutlMCFSection>();
  section->depth_ = depth_ + 1;
  return section;
}

void TutlMCFSection::ReadValueLine(std::string line, TutlMCFLineEndMarkerMode mode) {
  if (line.find('=') == std::string::npos) throw EConfigException("Cannot Parse Line: " + QuotedInput(line));
  if (mode >= 1 && line.back() == ';') line.pop_back();
  const size_t equals = line.find('=');
  const std::string name(McfTrim(std::string_view(line).substr(0, equals)));
  const std::string_view text = McfTrim(std::string_view(line).substr(equals + 1));
  if (ValueExists(name)) throw EConfigException("Redeclared Value: " + QuotedInput(name));
  auto value = std::make_unique<TutlMCFValue>();
  value->ParseText(text);
  CheckValueName(name);
  values_.Append(name, std::move(value));
}

void TutlMCFSection::WriteSection(TStream& stream, const std::string& indent, TutlMCFLineEndMarkerMode mode) const {
  CheckMode(mode);
  TutlStreamWriter writer(&stream);
  const std::string lineEnd = mode == 2 ? ";" : "";
  for (int32_t i = 0; i < values_.Count(); ++i)
    writer.WriteLine(indent + values_.Name(i) + " = " + values_.Object(i).FormatText() + lineEnd);
  for (int32_t i = 0; i < sections_.Count(); ++i) {
    writer.WriteLine(indent + sections_.Name(i) + ":");
    sections_.Object(i).WriteSection(stream, indent + "  ", mode);
    writer.WriteLine(indent + "end" + lineEnd);
  }
}

}  // namespace tsq
