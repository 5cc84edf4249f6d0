/*
 * Generates a shader stage's source text from a self-contained request, on a tree of its own
 * instead of the stage's. TRecordingFileReader notes the file reads of a load, and
 * MakeStageCodeRequest copies the property values out of the stage's tree. GenerateStageCode then
 * replays those reads into a fresh tree, puts the values back and returns either the text or an
 * error message.
 */
#include "items/custom_shader_code_job.h"

#include "foundation/format.h"
#include "shaderfile/search_walker.h"
#include "shaderfile/shader_exceptions.h"
#include "shaderfile/shader_file.h"

namespace tsq {
namespace {

// Gives back the recorded reads in their order: the same bytes for each read as the load had.
class TReplayingFileReader final : public IutlFileReader {
public:
  explicit TReplayingFileReader(TShaderFileReadsPtr reads) : reads_(std::move(reads)) {}
  bool LoadStream(const std::string& name, TStream& stream) override {
    // Reads are matched by position, not looked up by name: recorded as A then B, they replay only
    // in that order. A mismatch fails without moving on.
    if (next_ >= reads_->Reads.size() || reads_->Reads[next_].Name != name) return false;
    const TShaderFileReads::TRead& read = reads_->Reads[next_++];
    // A recorded miss uses up its place too and is reported as a miss again.
    if (read.Found) stream.WriteBuffer(read.Bytes.data(), static_cast<int64_t>(read.Bytes.size()));
    return read.Found;
  }

private:
  TShaderFileReadsPtr reads_;
  size_t next_ = 0;
};

// Every $PROPERTY of the tree, in the order of the tree.
std::vector<TengShaderPartProperty*> PropertiesOf(TengShaderFile& file) {
  TengSearchResults results;
  TengSearchWalker walker(&results);
  walker.SearchFlags = {TengSearchFlag::sfSearchChildren};
  walker.ResultTypes = {&PartClassOf<TengShaderPartProperty>()};
  walker.Run(&file);
  std::vector<TengShaderPartProperty*> properties;
  for (TengShaderPart* part : results) properties.push_back(static_cast<TengShaderPartProperty*>(part));
  return properties;
}

std::string Generate(const TStageCodeRequest& request) {
  TengShaderFile file;
  if (request.Reads) file.LoadFromFile(request.Filename, std::make_shared<TReplayingFileReader>(request.Reads));
  const std::vector<TengShaderPartProperty*> properties = PropertiesOf(file);
  // Values are paired with properties by index alone, so both trees must list them in the same
  // order; the shorter list ends the loop.
  for (size_t i = 0; i < properties.size() && i < request.PartValues.size(); ++i)
    properties[i]->Value = request.PartValues[i];
  TengShaderGenerator* classPart = file.FindClass(request.ShaderClass);
  for (const auto& [name, value] : request.ClassValues) classPart->SetProperty(name, value);
  TengShaderCode code;
  classPart->GenerateCode(code);
  std::string text;
  for (const auto& line : code) text += line + "\n";
  return text;
}

}  // namespace

std::string ShaderErrorPosition(const EengShaderPart& error) {
  // Line() counts from 0 and is shown from 1, so 4 prints as 5; Col() is printed as it is.
  return Format("(File=%s; Line=%d; Col=%d): ", error.Filename(), error.Line() + 1, error.Col());
}

bool TRecordingFileReader::LoadStream(const std::string& name, TStream& stream) {
  TMemoryStream read;
  const bool found = reader_->LoadStream(name, read);
  // Misses are recorded as well, otherwise the replay would fall out of step at the next read.
  reads_->Reads.push_back({name, found, found ? read.ToString() : std::string()});
  if (found) {
    read.SetPosition(0);
    CopyRestOfStream(read, stream);
  }
  return found;
}

// Fills in the values only; the caller sets the file name, class, reads and identifiers.
TStageCodeRequest MakeStageCodeRequest(TengShaderFile& file, TengShaderGenerator& classPart) {
  TStageCodeRequest request;
  // The stage's own tree holds the values a generation gives, as the text it saves shows them.
  classPart.PropertyMap.ApplyValues();
  for (const TengShaderPartProperty* property : PropertiesOf(file)) request.PartValues.push_back(property->Value);
  std::vector<std::string> names;
  classPart.GetPropertyNames(names);
  for (const std::string& name : names) {
    TengVariant value;
    classPart.GetProperty(name, value);
    request.ClassValues.emplace_back(name, value);
  }
  return request;
}

TStageCodeResult GenerateStageCode(const TStageCodeRequest& request) {
  TStageCodeResult result;
  result.StageId = request.StageId;
  result.Request = request.Request;
  try {
    result.Source = Generate(request);
    // Set after Generate has returned, so an exception never leaves a result marked as generated.
    result.Generated = true;
  } catch (const EengShaderPart& error) {
    result.Error = "error while generating shader code " + ShaderErrorPosition(error) + error.Message();
  } catch (const std::exception& error) {
    result.Error = "error while generating shader code: " + std::string(error.what());
  }
  return result;
}

}  // namespace tsq
