#pragma once
// The root of a part tree: one shader file, read through a named-file reader and written back
// through a named-file writer. It is a generator too (its code outside every class), knows its
// classes by name, and is where the tree's messages leave it. An included file is a shader file
// below an $INCLUDE part; it reads and writes through the including file's reader and writer.
#include <cstdint>
#include <functional>
#include <map>
#include <string>

#include "shaderfile/load_state.h"
#include "shaderfile/shader_generator.h"

namespace tsq {

class TengSaveNames;
class TengShaderPartClass;

using TengShaderFileLogEvent = std::function<void(TengShaderPart* sender, TutlLogLevel level, const std::string& msg)>;

class TengShaderFile : public TengShaderGenerator {
  TSQ_SHADER_PART_CLASS(TengShaderFile, "")

public:
  // Files larger than this are refused before they are parsed.
  static constexpr int64_t kMaxFileSize = 16 << 20;

  explicit TengShaderFile(TengShaderPart* parent = nullptr);

  std::string GetFilename() const override { return Filename; }
  IutlFileReaderPtr GetFileReader() const override;
  IutlFileWriterPtr GetFileWriter() const override;
  void LogMsg(TengShaderPart* sender, TutlLogLevel level, const std::string& msg) override;
  using TengShaderPart::LogMsg;
  // Frees the tree and forgets its classes and properties.
  void Clear() override;
  void UpdateProperties() override;

  // Reading and writing, with the files included, are in shader_file_io.cpp, above the $INCLUDE
  // part. Reads filename through reader (the parent's, or the disk, when nil) and parses it.
  void LoadFromFile(const std::string& filename, IutlFileReaderPtr reader = nullptr);
  // Writes the tree back through writer (the parent's, or the disk, when nil), with LF line ends;
  // the files it includes go beside it first, each under a name of its own.
  void SaveToFile(const std::string& filename, IutlFileWriterPtr writer = nullptr);
  // The same as one file of a larger save: the included files take names that no file of names
  // has. filename's own name is the caller's to claim.
  void SaveToFile(const std::string& filename, IutlFileWriterPtr writer, TengSaveNames& names);

  // The class of that name, or the file itself.
  TengShaderGenerator* FindClass(const std::string& name);
  int32_t GetClassCount() const { return static_cast<int32_t>(ClassMap.size()) + 1; }
  // '' for 0 (the file itself), then the class names in byte order.
  std::string GetClassName(int32_t index) const;
  void UpdateClasses();
  void AddClass(TengShaderPartClass* classPart);
  // The budget of the load this file is part of.
  TengLoadBudget& Budget() { return LoadState()->Budget(); }

  std::string Filename;
  IutlFileReaderPtr FileReader;
  IutlFileWriterPtr FileWriter;
  std::map<std::string, TengShaderPartClass*> ClassMap;
  TengShaderFileLogEvent OnLog;

protected:
  bool NeedsMain() const override { return false; }
  // Saves the files this one includes, beside filename, before the file itself.
  void SaveIncludes(const std::string& filename, const IutlFileWriterPtr& writer, TengSaveNames& names);

private:
  // The state of a load of this file's tree: used when the file is outside every other file
  // (LoadState); an included file draws on the one of the file that includes it.
  TengLoadState ownLoadState_;
};

}  // namespace tsq
