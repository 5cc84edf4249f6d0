/*
 * Turns a shader file and a chosen class into GLSL and keeps the stage's uniforms, properties and
 * errors in step with it. Loading a file, choosing a class or changing a property leads to
 * GenerateCode, which only raises a request. The item picks that up with TakeCodeRequest and hands
 * the text to TakeCodeResult, which asks for a relink. TakeSnapshot and TakeResult make the same
 * round trip for compiling and for uniforms. The counters codeRequest_ and revision_ tell late
 * results from current ones.
 */
#include "items/custom_shader_stage.h"

#include <algorithm>

#include "foundation/exceptions.h"
#include "foundation/file_reader.h"
#include "foundation/format.h"
#include "foundation/mcf_section.h"
#include "gl/gl_enum_names.h"
#include "items/custom_shader_code_job.h"
#include "items/custom_shader_property.h"
#include "items/custom_shader_uniform.h"
#include "shaderfile/save_names.h"
#include "shaderfile/shader_exceptions.h"
#include "shaderfile/shader_file.h"

namespace tsq {
namespace {

// "shaders/blur.glsl" gives "blur.glsl"; a path without a slash comes back whole, and one that
// ends in a slash gives an empty name.
std::string FilePartOf(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The pointer is borrowed, the list stays the owner. With an empty list every index throws, and
// the reported range is 0 to -1.
template <class List>
auto* EntryAt(const List& list, int32_t index) {
  if (index < 0 || index >= static_cast<int32_t>(list.size()))
    throw EOutOfRange(index, 0, static_cast<int32_t>(list.size()) - 1);
  return list[static_cast<size_t>(index)].get();
}

}  // namespace

TCustomShaderStage::TCustomShaderStage(ICustomShaderStageOwner& owner, uint64_t id)
    : owner_(owner), id_(id), shaderFile_(std::make_unique<TengShaderFile>()) {
  UpdateErrors();
}

TCustomShaderStage::~TCustomShaderStage() = default;

void TCustomShaderStage::SetName(const std::string& name) {
  if (name == name_) return;
  name_ = name;
  DoChange();
}

void TCustomShaderStage::SetShaderType(GLenum value) {
  if (value == shaderType_) return;
  shaderType_ = value;
  // A compile that started with the old type now carries an outdated revision, so TakeResult
  // ignores its log.
  ++revision_;
  GenerateCode();
}

void TCustomShaderStage::SetFilename(const std::string& name) {
  if (name == filename_) return;
  // The name stays even if the load fails, so ReloadFile can try the same path again.
  filename_ = name;
  LoadFile(filename_, nullptr);
}

void TCustomShaderStage::ReloadFile() {
  if (!filename_.empty()) LoadFile(filename_, nullptr);
}

void TCustomShaderStage::SetShaderClass(const std::string& name) {
  if (name == shaderClass_) return;
  shaderClass_ = name;
  // GenerateCode works on classPart_, so the lookup has to come first. If it finds no class part,
  // GenerateCode returns at once and the previous source stays.
  SelectClass();
  GenerateCode();
}

const std::string& TCustomShaderStage::GetFileClassName(int32_t index) const {
  if (index < 0 || index >= GetFileClassCount()) throw EOutOfRange(index, 0, GetFileClassCount() - 1);
  return classNames_[static_cast<size_t>(index)];
}

TCustomShaderUniform* TCustomShaderStage::GetUniform(int32_t index) const {
  return EntryAt(uniforms_, index);
}

int32_t TCustomShaderStage::AddUniform() {
  // Jobs refer to a uniform by id because indices shift: after DeleteUniform(0) the former entry 1
  // is entry 0, and its result still reaches it.
  uniforms_.push_back(std::make_unique<TCustomShaderUniform>(*this, owner_.NextId()));
  owner_.InvalidateUniforms();
  UpdateErrors();
  return GetUniformCount() - 1;
}

void TCustomShaderStage::DeleteUniform(int32_t index) {
  // Called for its range check alone, which throws before erase could get an invalid iterator.
  EntryAt(uniforms_, index);
  uniforms_.erase(uniforms_.begin() + index);
  owner_.InvalidateUniforms();
  UpdateErrors();
}

TCustomShaderProperty* TCustomShaderStage::GetProperty(int32_t index) const {
  return EntryAt(properties_, index);
}

TCustomShaderProperty* TCustomShaderStage::FindProperty(const std::string& name) const {
  for (const auto& property : properties_)
    if (property->Name() == name) return property.get();
  return nullptr;
}

// Gives nullptr for a uniform deleted while a job was under way; TakeResult then skips that entry.
TCustomShaderUniform* TCustomShaderStage::FindUniformById(uint64_t id) const {
  for (const auto& uniform : uniforms_)
    if (uniform->Id() == id) return uniform.get();
  return nullptr;
}

// The uniform has already forgotten its state when it calls this, so its old message leaves the
// error text at once.
void TCustomShaderStage::UniformChanged() {
  UpdateErrors();
  owner_.InvalidateUniforms();
}

void TCustomShaderStage::ResetUniformLocations() {
  for (const auto& uniform : uniforms_) uniform->ForgetLocation();
}

void TCustomShaderStage::LoadFile(const std::string& fileName, const IutlFileReaderPtr& reader) {
  loadError_.clear();
  // Until ParseFile succeeds the list offers just the empty name, so the file itself can still be
  // chosen.
  classNames_.assign(1, std::string());
  // Failures caught here become text in loadError_ and do not reach the caller; the handler for
  // shader errors adds the position in the file.
  try {
    ParseFile(fileName, reader);
  } catch (const EengShaderPart& error) {
    loadError_ = "error while loading file " + ShaderErrorPosition(error) + error.Message();
  } catch (const std::exception& error) {
    loadError_ = "error while loading file (" + filename_ + "): " + error.what();
  }
  UpdateErrors();
}

void TCustomShaderStage::ParseFile(const std::string& fileName, const IutlFileReaderPtr& reader) {
  // Parsed into a file of its own: a file that fails to parse must not take away the tree that the
  // class part and the properties point into, nor the code generated from it.
  auto parsed = std::make_unique<TengShaderFile>();
  // What the load reads is kept for the jobs that generate the code beside the GUI thread.
  auto reads = std::make_shared<TShaderFileReads>();
  const IutlFileReaderPtr source = reader ? reader : std::make_shared<TutlSimpleFileReader>();
  parsed->LoadFromFile(fileName, std::make_shared<TRecordingFileReader>(source, reads));
  std::unique_ptr<TengShaderFile> previous = std::exchange(shaderFile_, std::move(parsed));
  reads_ = std::move(reads);
  // Can differ from filename_: LoadSavedFile parses under saveFilename_. A code request must name
  // the file that its reads were recorded for.
  readsFilename_ = fileName;
  classPart_ = nullptr;
  classNames_.clear();
  for (int32_t i = 0; i < shaderFile_->GetClassCount(); ++i) classNames_.push_back(shaderFile_->GetClassName(i));
  SelectClass();
  GenerateCode();
}

void TCustomShaderStage::SelectClass() {
  classPart_ = shaderFile_->FindClass(shaderClass_);
  RebuildProperties();
  DoChange();
}

void TCustomShaderStage::RebuildProperties() {
  if (!classPart_) return;
  std::vector<std::string> names;
  classPart_->GetPropertyNames(names);
  // Values survive a reload, a class change and a project load by name.
  for (const auto& name : names)
    if (const TCustomShaderProperty* existing = FindProperty(name)) classPart_->SetProperty(name, existing->Value());
  // The kept values are in the class part by now, and each new property reads its value back from
  // there.
  properties_.clear();
  for (const auto& name : names) properties_.push_back(std::make_unique<TCustomShaderProperty>(name, *this, classPart_));
  DoChange();
}

void TCustomShaderStage::GenerateCode() {
  if (!classPart_) return;
  // This also raises each uniform's revision, so results of a uniforms job already under way are
  // ignored.
  ResetUniformLocations();
  // The stage's tree holds the values a generation gives at once: a save writes them.
  classPart_->PropertyMap.ApplyValues();
  // The code is generated by a job of the item (TakeCodeRequest); the item is busy meanwhile.
  codePending_ = true;
  // If a job took request 5 and another change makes this 6, TakeCodeResult drops the result of 5
  // and waits for that of 6.
  ++codeRequest_;
  owner_.RequestCode();
}

TStageCodeRequest TCustomShaderStage::TakeCodeRequest() {
  // Cleared as the request is taken, so a change made while the job runs marks the stage as
  // pending again.
  codePending_ = false;
  TStageCodeRequest request = MakeStageCodeRequest(*shaderFile_, *classPart_);
  request.StageId = id_;
  request.Request = codeRequest_;
  request.Reads = reads_;
  request.Filename = readsFilename_;
  request.ShaderClass = shaderClass_;
  return request;
}

void TCustomShaderStage::TakeCodeResult(const TStageCodeResult& result) {
  // A newer request is on its way; its result is the one to show.
  if (result.Request != codeRequest_) return;
  if (!result.Generated) {
    // Source keeps the previous code, and no relink is requested that would refresh the texts.
    codeError_ = result.Error;
    UpdateErrors();
    return;
  }
  // errorText_ still shows the old error until the next UpdateErrors, normally the one in
  // TakeResult after the relink.
  codeError_.clear();
  source_ = result.Source;
  ++revision_;
  // Stays set until a snapshot for a relink takes it along.
  needsCompile_ = true;
  owner_.InvalidateProgram();
  DoChange();
}

// Rebuilds text and level from the stored parts, so it can run after any change to them. Listeners
// are told even if the outcome is the same.
void TCustomShaderStage::UpdateErrors() {
  errorText_.clear();
  errorLevel_ = 0;
  AddError(2, loadError_);
  AddError(2, codeError_);
  AddError(2, compileLog_);
  for (const auto& uniform : uniforms_) {
    if (uniform->State() == usNotFound) AddError(1, "invalid uniform name: " + uniform->Name());
    if (uniform->State() == usInvalidValue) AddError(1, "invalid uniform value: " + uniform->Name());
  }
  DoChange();
}

// The level is the highest one added: a compile log (2) followed by an unknown uniform name (1)
// leaves it at 2, with both texts listed. Empty text adds nothing.
void TCustomShaderStage::AddError(int32_t level, const std::string& text) {
  if (text.empty()) return;
  errorLevel_ = std::max(errorLevel_, level);
  if (!errorText_.empty()) errorText_ += "\n";
  errorText_ += text;
}

void TCustomShaderStage::DoChange() {
  if (OnChange) OnChange(*this);
}

TStageSnapshot TCustomShaderStage::TakeSnapshot(bool relink) {
  TStageSnapshot snapshot;
  snapshot.Id = id_;
  snapshot.Revision = revision_;
  snapshot.ShaderType = shaderType_;
  snapshot.Source = source_;
  snapshot.NeedsCompile = needsCompile_;
  // The flag is copied before it is cleared, and a snapshot without relink leaves it set, so the
  // pending compile is not lost to a job that only sets uniforms.
  if (relink) needsCompile_ = false;
  for (const auto& uniform : uniforms_)
    snapshot.Uniforms.push_back(TUniformSnapshot{uniform->Id(), uniform->Revision(), uniform->Name(), uniform->Value()});
  return snapshot;
}

void TCustomShaderStage::TakeResult(const TStageResult& result) {
  // A log for older code would not match source_, so the revision must agree. If the stage was not
  // compiled this time, the previous log stays.
  if (result.Compiled && result.Revision == revision_) compileLog_ = result.CompileLog;
  if (result.UniformsApplied)
    for (const auto& uniformResult : result.Uniforms)
      if (TCustomShaderUniform* uniform = FindUniformById(uniformResult.Id)) uniform->TakeResult(uniformResult);
  // The uniforms took their states without calling UniformChanged, so this call brings them into
  // the error text.
  UpdateErrors();
}

void TCustomShaderStage::SaveSettings(TutlMCFSection& section, TengSaveNames& names) {
  // SaveFile writes under the name chosen here, so it has to run after SaveSettings.
  saveFilename_ = names.NewName(FilePartOf(filename_));
  section.SetString("Name", name_);
  section.SetString("ShaderType", TglcShaderTypeH::ToString(shaderType_));
  section.SetString("Filename", filename_);
  section.SetString("ShaderClass", shaderClass_);
  section.SetString("SaveFilename", saveFilename_);
  for (size_t i = 0; i < uniforms_.size(); ++i)
    uniforms_[i]->SaveSettings(section.Section(Format("Uniforms.Uniform%.3d", static_cast<int32_t>(i))));
  for (size_t i = 0; i < properties_.size(); ++i)
    properties_[i]->SaveSettings(section.Section(Format("Properties.Property%.3d", static_cast<int32_t>(i))));
}

void TCustomShaderStage::LoadSettings(TutlMCFSection& section) {
  name_ = section.GetString("Name", name_);
  SetShaderType(TglcShaderTypeH::ToEnumDef(section.GetString("ShaderType", ""), shaderType_));
  // Assigned without SetFilename, so nothing is read from disk here; LoadSavedFile parses the
  // saved copy under saveFilename_.
  filename_ = section.GetString("Filename", filename_);
  SetShaderClass(section.GetString("ShaderClass", shaderClass_));
  saveFilename_ = section.GetString("SaveFilename", "");
  if (section.SectionExists("Uniforms")) {
    TutlMCFSection& uniforms = section.Section("Uniforms");
    for (int32_t i = 0; i < uniforms.GetSectionCount(); ++i) {
      uniforms_.push_back(std::make_unique<TCustomShaderUniform>(*this, owner_.NextId()));
      uniforms_.back()->LoadSettings(uniforms.GetSectionByIndex(i));
    }
  }
  if (section.SectionExists("Properties")) {
    TutlMCFSection& properties = section.Section("Properties");
    for (int32_t i = 0; i < properties.GetSectionCount(); ++i) {
      // Without a class part the entry just carries its name and value. Once a class is found,
      // RebuildProperties passes the value to the property of that name and replaces the entry.
      properties_.push_back(std::make_unique<TCustomShaderProperty>(std::string(), *this, nullptr));
      properties_.back()->LoadSettings(properties.GetSectionByIndex(i));
    }
  }
  // Loading a uniform notifies nobody, so one call here covers the whole list.
  owner_.InvalidateUniforms();
  UpdateErrors();
}

void TCustomShaderStage::SaveFile(const IutlFileWriterPtr& writer, TengSaveNames& names) {
  if (!saveFilename_.empty()) shaderFile_->SaveToFile(saveFilename_, writer, names);
}

void TCustomShaderStage::LoadSavedFile(const IutlFileReaderPtr& reader) {
  LoadFile(saveFilename_, reader);
}

}  // namespace tsq
