/*
 * Builds a shader file's two lookup tables, properties by name and classes by name, from the
 * parsed tree, and finds the reader and writer through the parents when the file has none. Both
 * tables hold plain pointers into the tree, so they must be emptied when it is freed and rebuilt
 * after a parse. Where a class name occurs twice, the later class wins.
 */
#include "shaderfile/shader_file.h"

#include "foundation/format.h"
#include "foundation/quoted_input.h"
#include "shaderfile/class_part.h"
#include "shaderfile/search_walker.h"
#include "shaderfile/shader_exceptions.h"

namespace tsq {

template <>
const TengShaderPartClassRef& PartClassOf<TengShaderFile>() {
  static const TengShaderPartClassRef ref = MakePartClassRef<TengShaderFile>();
  return ref;
}

TengShaderFile::TengShaderFile(TengShaderPart* parent) : TengShaderGenerator(parent) {
  if (parent == nullptr) SetShaderFile(this);
  if (LoadState() == nullptr) SetLoadState(&ownLoadState_);
}

IutlFileReaderPtr TengShaderFile::GetFileReader() const {
  if (FileReader) return FileReader;
  return Parent() != nullptr ? Parent()->GetFileReader() : nullptr;
}

IutlFileWriterPtr TengShaderFile::GetFileWriter() const {
  if (FileWriter) return FileWriter;
  return Parent() != nullptr ? Parent()->GetFileWriter() : nullptr;
}

void TengShaderFile::LogMsg(TengShaderPart* sender, TutlLogLevel level, const std::string& msg) {
  TengShaderGenerator::LogMsg(sender, level, msg);
  if (OnLog) OnLog(sender, level, msg);
}

void TengShaderFile::Clear() {
  TengShaderGenerator::Clear();
  ClassMap.clear();
  ownLoadState_.ClassIndex().Clear();
  ownLoadState_.KeyValueIndex().Clear();
  // The lists point into the tree just freed.
  PropertyMap.Clear();
}

void TengShaderFile::UpdateProperties() {
  TengShaderGenerator::UpdateProperties();
  TengSearchResults results;
  TengSearchWalker walker(&results);
  walker.Owner = this;
  walker.SearchFlags = {TengSearchFlag::sfSearchChildren, TengSearchFlag::sfIgnoreOwner};
  walker.ResultTypes = {&PartClassOf<TengShaderFile>()};
  walker.ChildrenDoNotEnter = {&PartClassOf<TengShaderGenerator>()};
  walker.Run(this);
  // Included files go first so that this file's own declarations, added below, have the last word:
  // with 1 from an include and 2 here the value ends as 2, while a declaration here without a
  // value leaves the 1.
  for (TengShaderPart* included : results) static_cast<TengShaderFile*>(included)->CopyPropertiesTo(*this);
  // The next loop casts every result to a property, so the file parts must be gone first.
  results.clear();
  walker.ResultTypes = {&PartClassOf<TengShaderPartProperty>()};
  walker.Run(this);
  for (TengShaderPart* p : results) AddProperty(static_cast<TengShaderPartProperty*>(p), true);
}

TengShaderGenerator* TengShaderFile::FindClass(const std::string& name) {
  auto it = ClassMap.find(name);
  // An unknown name gives the file, not null; the loader compares the result with the file to
  // detect a missing class.
  return it != ClassMap.end() ? static_cast<TengShaderGenerator*>(it->second) : this;
}

std::string TengShaderFile::GetClassName(int32_t index) const {
  if (index < 0 || index >= GetClassCount()) throw EengOutOfRange(0, GetClassCount() - 1, index, this);
  if (index == 0) return {};
  auto it = ClassMap.begin();
  // Index 0 is the file itself, so index 2 steps once and gives the second name in the map.
  std::advance(it, index - 1);
  return it->first;
}

void TengShaderFile::UpdateClasses() {
  ClassMap.clear();
  TengSearchResults results;
  TengSearchWalker walker(&results);
  walker.SearchFlags = {TengSearchFlag::sfSearchChildren};
  walker.ResultTypes = {&PartClassOf<TengShaderPartClass>()};
  walker.Run(this);
  for (TengShaderPart* p : results) AddClass(static_cast<TengShaderPartClass*>(p));
}

void TengShaderFile::AddClass(TengShaderPartClass* classPart) {
  // emplace leaves an existing entry alone, so the older class can still be named in the warning
  // before it is replaced. Adding the same part twice is silent.
  auto [it, added] = ClassMap.emplace(classPart->Name, classPart);
  if (added || it->second == classPart) return;
  const TengShaderPartClass* other = it->second;
  LogMsg(TutlLogLevel::llWarning,
         Format("use of duplicate identifier: %s (%s %d:%d)", QuotedInput(classPart->Name), classPart->GetFilename(),
                int64_t{classPart->Line()} + 1, classPart->Col()) +
             "\npreviously declared here:\n" +
             Format("  %s %d:%d", other->GetFilename(), int64_t{other->Line()} + 1, other->Col()) + "\n");
  it->second = classPart;
}

}  // namespace tsq
