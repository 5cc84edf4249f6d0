#pragma once
// One node of an MCF settings tree: named, typed values and named sub-sections, both sorted by
// name and found without regard to letter case. A section owns its whole subtree. An empty
// section holds no lists at all: a text may have a million of them.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "foundation/mcf_exception.h"
#include "foundation/mcf_line_reader.h"
#include "foundation/mcf_named_list.h"
#include "foundation/mcf_value.h"
#include "foundation/stream.h"

namespace tsq {

// How section ends and value lines end: 0 "end" only; 1 "end" or "end;" and one trailing ";" of
// a value line dropped, written without ";"; 2 "end;" only and ";" after every value and end.
using TutlMCFLineEndMarkerMode = int32_t;

class TutlMCFSection {
public:
  // Deepest nesting of sections, so that a crafted text cannot exhaust the stack when read.
  // Making a section deeper raises as reading one does, so that every tree saved reads back.
  static constexpr int32_t kMaxSectionDepth = 100;

  class TSectionEnumerator {
  public:
    explicit TSectionEnumerator(const TutlMCFSection& section) : section_(&section) {}
    bool MoveNext() { return ++position_ < section_->GetSectionCount(); }
    TutlMCFSection& GetCurrent() const { return section_->GetSectionByIndex(position_); }

  private:
    const TutlMCFSection* section_;
    int32_t position_ = -1;
  };

  TutlMCFSection() = default;
  virtual ~TutlMCFSection() = default;
  TutlMCFSection(const TutlMCFSection&) = delete;
  TutlMCFSection& operator=(const TutlMCFSection&) = delete;

  // The section at a "."-separated path below this one; missing sections on the way are made.
  // Raises EConfigException when a section to make would lie deeper than kMaxSectionDepth.
  TutlMCFSection& Section(const std::string& path);
  bool SectionExists(const std::string& path) const;
  bool ValueExists(const std::string& name) const;

  // The value converted to the type asked for, or the default when there is no such value.
  int64_t GetInt(const std::string& name, int64_t defaultValue = 0) const;
  double GetFloat(const std::string& name, double defaultValue = 0) const;
  bool GetBool(const std::string& name, bool defaultValue = false) const;
  std::string GetString(const std::string& name, const std::string& defaultValue = std::string()) const;
  std::u16string GetWideString(const std::string& name, const std::u16string& defaultValue = std::u16string()) const;
  // The UTF-16 code units of a text value, without converting it; 0 for a value of another type
  // or none. A reader can tell a long text (one that takes long to convert) before it takes it.
  size_t GetTextLength(const std::string& name) const;

  // An existing value takes the new value and its type; else one is added.
  void SetInt(const std::string& name, int64_t value);
  void SetFloat(const std::string& name, double value);
  void SetBool(const std::string& name, bool value);
  void SetString(const std::string& name, const std::string& value);
  void SetWideString(const std::string& name, const std::u16string& value);

  // Raises EConfigException for a bad name ("Invalid Value Name") or one already present.
  void AddValue(const std::string& name, std::unique_ptr<TutlMCFValue> value);

  int32_t GetSectionCount() const { return Content().sections.Count(); }
  TutlMCFSection& GetSectionByIndex(int32_t index) const { return Content().sections.Object(index); }
  std::string GetSectionName(int32_t index) const { return std::string(Content().sections.Name(index)); }
  int32_t GetValueCount() const { return Content().values.Count(); }
  std::string GetValueName(int32_t index) const { return std::string(Content().values.Name(index)); }
  TSectionEnumerator GetEnumerator() const { return TSectionEnumerator(*this); }

  void ClearSections();
  void ClearValues();

  // Reads lines up to this section's end (depth > 0) or the stream's end (depth 0).
  void ReadSection(TStream& stream, TutlMCFLineEndMarkerMode mode, int32_t depth);
  void WriteSection(TStream& stream, const std::string& indent, TutlMCFLineEndMarkerMode mode) const;

private:
  struct TContent {
    TutlMCFNamedList<TutlMCFSection> sections;
    TutlMCFNamedList<TutlMCFValue> values;
  };

  const TContent& Content() const;
  TContent& MutableContent();
  static void CheckValueName(std::string_view name);
  const TutlMCFSection* FindSection(std::string_view path) const;
  TutlMCFValue* FindValue(std::string_view name) const;
  void SetValue(const std::string& name, TutlMCFValue::TValue value);
  void ReadLines(TMcfLineReader& lines, TutlMCFLineEndMarkerMode mode, int32_t depth);
  void ReadSubSection(TMcfLineReader& lines, std::string_view line, TutlMCFLineEndMarkerMode mode, int32_t depth);
  void ReadValueLine(std::string_view line, TutlMCFLineEndMarkerMode mode);
  std::unique_ptr<TutlMCFSection> MakeSubSection(std::string_view name) const;

  std::unique_ptr<TContent> content_;  // none while the section is empty
  int32_t depth_ = 0;                  // levels below the root of the tree
};

}  // namespace tsq
