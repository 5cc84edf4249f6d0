// Reading a shader file through a named-file reader and writing it back through a named-file
// writer, with the files it includes: these stand above the $INCLUDE part, which holds an included
// file and loads and saves it through the same operations.
#include "foundation/file_reader.h"
#include "foundation/file_writer.h"
#include "foundation/format.h"
#include "foundation/quoted_input.h"
#include "shaderfile/include_part.h"
#include "shaderfile/save_names.h"
#include "shaderfile/search_walker.h"
#include "shaderfile/shader_exceptions.h"
#include "shaderfile/shader_file.h"

namespace tsq {

namespace {

// Drops a reader or writer that is held only while the file loads or saves.
template <typename T>
class TReleaseGuard {
public:
  explicit TReleaseGuard(T& held) : held_(held) {}
  ~TReleaseGuard() { held_ = nullptr; }

private:
  T& held_;
};

// The name of a file that failed to load, for its message: the caller's own name whole, a name
// that an including file wrote quoted by its start.
std::string ShownFilename(const TengShaderPart* parent, const std::string& filename) {
  const auto* include = dynamic_cast<const TengShaderPartInclude*>(parent);
  return include != nullptr && include->AbsFilename == filename ? include->QuotedAbsFilename() : filename;
}

}  // namespace

void TengShaderFile::LoadFromFile(const std::string& filename, IutlFileReaderPtr reader) {
  FileReader = reader ? reader : GetFileReader();
  if (!FileReader) FileReader = std::make_shared<TutlSimpleFileReader>();
  TReleaseGuard<IutlFileReaderPtr> release(FileReader);
  TMemoryStream stream;
  Clear();
  if (LoadState() == &ownLoadState_) Budget().Reset();
  if (!FileReader->LoadStream(filename, stream))
    throw EengShaderPart("unable to open file: " + ShownFilename(Parent(), filename), Parent());
  if (stream.Size() > kMaxFileSize)
    throw EengShaderPart(Format("file is larger than %d bytes: %s", kMaxFileSize, ShownFilename(Parent(), filename)),
                         Parent());
  Budget().ChargeFile(
      std::string_view(reinterpret_cast<const char*>(stream.Memory()), static_cast<size_t>(stream.Size())), Parent());
  stream.SetPosition(0);
  Filename = filename;
  TengParseArgs args(stream, GetFilename());
  // The cursor holds the text now; a 16 MB file need not be held twice while it parses.
  stream.Clear();
  std::string token = Parse(args);
  if (!token.empty())
    throw EengShaderPart("unknown token '" + QuotedInput(token) + "'", args.Line(), args.Col(), args.Filename(), this);
  if (ShaderFile() == this) UpdateClasses();
}

void TengShaderFile::SaveToFile(const std::string& filename, IutlFileWriterPtr writer) {
  TengSaveNames names;
  const size_t slash = filename.find_last_of('/');
  names.Claim(slash == std::string::npos ? filename : filename.substr(slash + 1));
  SaveToFile(filename, std::move(writer), names);
}

void TengShaderFile::SaveToFile(const std::string& filename, IutlFileWriterPtr writer, TengSaveNames& names) {
  FileWriter = writer ? writer : GetFileWriter();
  if (!FileWriter) FileWriter = std::make_shared<TutlSimpleFileWriter>();
  TReleaseGuard<IutlFileWriterPtr> release(FileWriter);
  SaveIncludes(filename, writer, names);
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
  FileWriter->SaveStream(filename, stream);
}

void TengShaderFile::SaveIncludes(const std::string& filename, const IutlFileWriterPtr& writer,
                                  TengSaveNames& names) {
  TengSearchResults results;
  TengSearchWalker walker(&results);
  walker.SearchFlags = {TengSearchFlag::sfSearchChildren};
  walker.ResultTypes = {&PartClassOf<TengShaderPartInclude>()};
  walker.ChildrenDoNotEnter = {&PartClassOf<TengShaderFile>()};
  walker.Run(this);
  for (TengShaderPart* include : results)
    static_cast<TengShaderPartInclude*>(include)->SaveInclude(filename, writer, names);
}

}  // namespace tsq
