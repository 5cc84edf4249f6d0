#include "shaderfile/shader_file.h"

#include "foundation/file_reader.h"
#include "foundation/file_writer.h"
#include "foundation/format.h"
#include "foundation/quoted_input.h"
#include "shaderfile/class_part.h"
#include "shaderfile/include_part.h"
#include "shaderfile/save_names.h"
#include "shaderfile/search_walker.h"
#include "shaderfile/shader_exceptions.h"

namespace tsq {

namespace {

// Drops a reader or writer that is held only while the file loads or saves.
template <typename T>
class TReleaseGuard {
public:
  explicit TReleaseGuard(T& aHeld) : held_(aHeld) {}
  ~TReleaseGuard() { held_ = nullptr; }

private:
  T& held_;
};

// The name of a file that failed to load, for its message: the caller's own name whole, a name
// that an including file wrote quoted by its start.
std::string ShownFilename(const TengShaderPart* aParent, const std::string& aFilename) {
  const auto* include = dynamic_cast<const TengShaderPartInclude*>(aParent);
  return include != nullptr && include->AbsFilename == aFilename ? include->QuotedAbsFilename() : aFilename;
}

}  // namespace

TengShaderFile::TengShaderFile(TengShaderPart* aParent) : TengShaderGenerator(aParent) {
  if (aParent == nullptr) SetShaderFile(this);
}

IutlFileReaderPtr TengShaderFile::GetFileReader() const {
  if (FileReader) return FileReader;
  return Parent() != nullptr ? Parent()->GetFileReader() : nullptr;
}

IutlFileWriterPtr TengShaderFile::GetFileWriter() const {
  if (FileWriter) return FileWriter;
  return Parent() != nullptr ? Parent()->GetFileWriter() : nullptr;
}

void TengShaderFile::LogMsg(TengShaderPart* aSender, TutlLogLevel aLevel, const std::string& aMsg) {
  TengShaderGenerator::LogMsg(aSender, aLevel, aMsg);
  if (OnLog) OnLog(aSender, aLevel, aMsg);
}

TengShaderFile& TengShaderFile::LoadRoot() {
  if (ShaderFile() != nullptr) return *ShaderFile();
  TengShaderFile* outermost = this;
  for (TengShaderPart* p = Parent(); p != nullptr; p = p->Parent())
    if (auto* file = dynamic_cast<TengShaderFile*>(p)) outermost = file;
  return *outermost;
}

void TengShaderFile::Clear() {
  TengShaderGenerator::Clear();
  ClassMap.clear();
  ClassIndex.Clear();
  KeyValueIndex.Clear();
  // The lists point into the tree just freed.
  PropertyMap.Clear();
}

void TengShaderFile::LoadFromFile(const std::string& aFilename, IutlFileReaderPtr aReader) {
  FileReader = aReader ? aReader : GetFileReader();
  if (!FileReader) FileReader = std::make_shared<TutlSimpleFileReader>();
  TReleaseGuard<IutlFileReaderPtr> release(FileReader);
  TMemoryStream stream;
  Clear();
  if (&LoadRoot() == this) LoadBudget.Reset();
  if (!FileReader->LoadStream(aFilename, stream))
    throw EengShaderPart("unable to open file: " + ShownFilename(Parent(), aFilename), Parent());
  if (stream.Size() > kMaxFileSize)
    throw EengShaderPart(Format("file is larger than %d bytes: %s", kMaxFileSize, ShownFilename(Parent(), aFilename)),
                         Parent());
  Budget().ChargeFile(
      std::string_view(reinterpret_cast<const char*>(stream.Memory()), static_cast<size_t>(stream.Size())), Parent());
  stream.SetPosition(0);
  Filename = aFilename;
  TengParseArgs args(stream, GetFilename());
  // The cursor holds the text now; a 16 MB file need not be held twice while it parses.
  stream.Clear();
  std::string token = Parse(args);
  if (!token.empty())
    throw EengShaderPart("unknown token '" + QuotedInput(token) + "'", args.Line(), args.Col(), args.Filename(), this);
  if (ShaderFile() == this) UpdateClasses();
}

void TengShaderFile::SaveToFile(const std::string& aFilename, IutlFileWriterPtr aWriter) {
  TengSaveNames names;
  const size_t slash = aFilename.find_last_of('/');
  names.Claim(slash == std::string::npos ? aFilename : aFilename.substr(slash + 1));
  SaveToFile(aFilename, std::move(aWriter), names);
}

void TengShaderFile::SaveToFile(const std::string& aFilename, IutlFileWriterPtr aWriter, TengSaveNames& aNames) {
  FileWriter = aWriter ? aWriter : GetFileWriter();
  if (!FileWriter) FileWriter = std::make_shared<TutlSimpleFileWriter>();
  TReleaseGuard<IutlFileWriterPtr> release(FileWriter);
  SaveIncludes(aFilename, aWriter, aNames);
  std::string text = GetText(), out;
  out.reserve(text.size() + 1);
  size_t start = 0;
  for (size_t i = 0; i <= text.size(); ++i) {
    if (i < text.size() && text[i] != '\r' && text[i] != '\n') continue;
    if (i == text.size() && start == text.size()) break;
    out.append(text, start, i - start).push_back('\n');
    if (i < text.size() && text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    start = i + 1;
  }
  TMemoryStream stream;
  stream.WriteBuffer(out.data(), static_cast<int64_t>(out.size()));
  stream.SetPosition(0);
  FileWriter->SaveStream(aFilename, stream);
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
  for (TengShaderPart* included : results) static_cast<TengShaderFile*>(included)->CopyPropertiesTo(*this);
  results.clear();
  walker.ResultTypes = {&PartClassOf<TengShaderPartProperty>()};
  walker.Run(this);
  for (TengShaderPart* p : results) AddProperty(static_cast<TengShaderPartProperty*>(p), true);
}

void TengShaderFile::SaveIncludes(const std::string& aFilename, const IutlFileWriterPtr& aWriter,
                                  TengSaveNames& aNames) {
  TengSearchResults results;
  TengSearchWalker walker(&results);
  walker.SearchFlags = {TengSearchFlag::sfSearchChildren};
  walker.ResultTypes = {&PartClassOf<TengShaderPartInclude>()};
  walker.ChildrenDoNotEnter = {&PartClassOf<TengShaderFile>()};
  walker.Run(this);
  for (TengShaderPart* include : results)
    static_cast<TengShaderPartInclude*>(include)->SaveInclude(aFilename, aWriter, aNames);
}

TengShaderGenerator* TengShaderFile::FindClass(const std::string& aName) {
  auto it = ClassMap.find(aName);
  return it != ClassMap.end() ? static_cast<TengShaderGenerator*>(it->second) : this;
}

std::string TengShaderFile::GetClassName(int32_t aIndex) const {
  if (aIndex < 0 || aIndex >= GetClassCount()) throw EengOutOfRange(0, GetClassCount() - 1, aIndex, this);
  if (aIndex == 0) return {};
  auto it = ClassMap.begin();
  std::advance(it, aIndex - 1);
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

void TengShaderFile::AddClass(TengShaderPartClass* aClass) {
  auto [it, added] = ClassMap.emplace(aClass->Name, aClass);
  if (added || it->second == aClass) return;
  const TengShaderPartClass* other = it->second;
  LogMsg(TutlLogLevel::llWarning,
         Format("use of duplicate identifier: %s (%s %d:%d)", QuotedInput(aClass->Name), aClass->GetFilename(),
                int64_t{aClass->Line()} + 1, aClass->Col()) +
             "\npreviously declared here:\n" +
             Format("  %s %d:%d", other->GetFilename(), int64_t{other->Line()} + 1, other->Col()) + "\n");
  it->second = aClass;
}

}  // namespace tsq
