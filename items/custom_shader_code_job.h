#pragma once
// A custom shader stage's code, generated beside the GUI thread. A shader file of many functions
// takes a while to generate, and the GUI thread keeps the stage's tree for its class names, its
// properties and the project's save, so a job never reads that tree: the stage records the bytes
// its load read, and the job parses them again into a tree of its own, gives it the values the
// stage's tree holds, and generates from there what the stage's tree would give.
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "foundation/named_file.h"
#include "shaderfile/variant.h"

namespace tsq {

class EengShaderPart;
class TengShaderFile;
class TengShaderGenerator;

// Where a shader-file error stood, as a stage's error texts show it: "(File=...; Line=...;
// Col=...): ".
std::string ShaderErrorPosition(const EengShaderPart& error);

// The reads of one load of a shader file, in order: name, and the bytes, or none for a file the
// reader did not have.
struct TShaderFileReads {
  struct TRead {
    std::string Name;
    bool Found = false;
    std::string Bytes;
  };
  std::vector<TRead> Reads;
};
using TShaderFileReadsPtr = std::shared_ptr<const TShaderFileReads>;

// Reads through reader and records every read into reads.
class TRecordingFileReader final : public IutlFileReader {
public:
  TRecordingFileReader(IutlFileReaderPtr reader, std::shared_ptr<TShaderFileReads> reads)
      : reader_(std::move(reader)), reads_(std::move(reads)) {}
  bool LoadStream(const std::string& name, TStream& stream) override;

private:
  IutlFileReaderPtr reader_;
  std::shared_ptr<TShaderFileReads> reads_;
};

// What a job needs to generate one stage's code.
struct TStageCodeRequest {
  uint64_t StageId = 0;
  uint64_t Request = 0;  // the stage's count of requests when this one was made
  TShaderFileReadsPtr Reads;  // nil: the stage never loaded a file
  std::string Filename;       // the name the reads began with
  std::string ShaderClass;
  // The values of every $PROPERTY of the tree, in the order of the tree, and those of the
  // class's properties by name.
  std::vector<TengVariant> PartValues;
  std::vector<std::pair<std::string, TengVariant>> ClassValues;
};

struct TStageCodeResult {
  uint64_t StageId = 0;
  uint64_t Request = 0;
  bool Generated = false;
  std::string Source;  // the GLSL, when generated
  std::string Error;   // the stage's code error text, when not
};

// GUI thread: what a job needs to generate the code of classPart of file as it stands now.
// The properties of classPart take its values first, as a generation run gives them.
TStageCodeRequest MakeStageCodeRequest(TengShaderFile& file, TengShaderGenerator& classPart);
// Any thread: parses the recorded reads and generates; every failure becomes the error text.
TStageCodeResult GenerateStageCode(const TStageCodeRequest& request);

}  // namespace tsq
