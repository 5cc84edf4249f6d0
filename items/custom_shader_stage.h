#pragma once
// One stage of a custom shader item's program (TCustomShaderItem::TShaderItem): a shader file of
// the shader-file language with a chosen class and GL stage type. It generates GLSL for that class
// beside the GUI thread, keeps the user uniforms that the item sets after each link and the class
// properties that steer the generation, and keeps every load, generation, compile and uniform
// problem as text with an error level: 0 none, 1 uniform problems, 2 load, generation or compile
// errors.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "foundation/named_file.h"
#include "gl/gl_function_pointer.h"
#include "items/custom_shader_code_job.h"
#include "items/custom_shader_program_snapshot.h"
#include "items/custom_shader_property_owner.h"
#include "items/custom_shader_stage_owner.h"
#include "items/custom_shader_uniform_owner.h"

namespace tsq {

class TCustomShaderItem;
class TCustomShaderProperty;
class TCustomShaderUniform;
class TengSaveNames;
class TengShaderFile;
class TengShaderGenerator;
class TutlMCFSection;

class TCustomShaderStage : public ICustomShaderUniformOwner, public ICustomShaderPropertyOwner {
public:
  static constexpr const char* kDefaultName = "new Shader";

  TCustomShaderStage(ICustomShaderStageOwner& owner, uint64_t id);
  ~TCustomShaderStage() override;
  TCustomShaderStage(const TCustomShaderStage&) = delete;
  TCustomShaderStage& operator=(const TCustomShaderStage&) = delete;

  const std::string& Name() const { return name_; }
  void SetName(const std::string& name);
  GLenum ShaderType() const { return shaderType_; }
  void SetShaderType(GLenum value);
  const std::string& Filename() const { return filename_; }
  // Reads the file from disk.
  void SetFilename(const std::string& name);
  void ReloadFile();
  // Empty: the file itself, outside every class.
  const std::string& ShaderClass() const { return shaderClass_; }
  void SetShaderClass(const std::string& name);
  // The GLSL generated last.
  const std::string& Source() const { return source_; }
  const std::string& SaveFilename() const { return saveFilename_; }

  int32_t ErrorLevel() const { return errorLevel_; }
  // Every problem, one per line.
  const std::string& ErrorText() const { return errorText_; }

  // The classes offered for ShaderClass; entry 0 is the empty name, the file itself.
  int32_t GetFileClassCount() const { return static_cast<int32_t>(classNames_.size()); }
  const std::string& GetFileClassName(int32_t index) const;

  int32_t GetUniformCount() const { return static_cast<int32_t>(uniforms_.size()); }
  TCustomShaderUniform* GetUniform(int32_t index) const;
  int32_t AddUniform();
  void DeleteUniform(int32_t index);
  int32_t GetPropertyCount() const { return static_cast<int32_t>(properties_.size()); }
  TCustomShaderProperty* GetProperty(int32_t index) const;
  TCustomShaderProperty* FindProperty(const std::string& name) const;

  // A uniform's name or value changed.
  void UniformChanged() override;
  void ResetUniformLocations();

  // SaveFilename becomes a new name of names, unique among the item's files of this save.
  void SaveSettings(TutlMCFSection& section, TengSaveNames& names);
  void LoadSettings(TutlMCFSection& section);
  // The shader file under SaveFilename and the files it includes beside it, each under a name
  // that no other file of names has.
  void SaveFile(const IutlFileWriterPtr& writer, TengSaveNames& names);
  // Parses the saved copy instead of the file on disk.
  void LoadSavedFile(const IutlFileReaderPtr& reader);

  // Parses the file through reader (nullptr: from disk), selects the class and generates. A file
  // that fails to parse leaves the previous file, class and code in place.
  void LoadFile(const std::string& fileName, const IutlFileReaderPtr& reader);
  void SelectClass();
  void RebuildProperties();
  void GenerateCode() override;
  void UpdateErrors();
  void AddError(int32_t level, const std::string& text);

  std::function<void(TCustomShaderStage&)> OnChange;

private:
  // The item's code and program jobs find the stage by its id, take its requests along and
  // bring back their results.
  friend class TCustomShaderItem;

  uint64_t Id() const { return id_; }
  bool CodePending() const { return codePending_; }
  // What the item's code job needs; the request is no longer pending.
  TStageCodeRequest TakeCodeRequest();
  // The code job's result, unless a newer request has been made since.
  void TakeCodeResult(const TStageCodeResult& result);
  TStageSnapshot TakeSnapshot(bool relink);
  void TakeResult(const TStageResult& result);
  TCustomShaderUniform* FindUniformById(uint64_t id) const;
  void ParseFile(const std::string& fileName, const IutlFileReaderPtr& reader);
  void DoChange();

  ICustomShaderStageOwner& owner_;
  const uint64_t id_;
  uint64_t revision_ = 0;  // moves on with every new code or stage type
  GLenum shaderType_ = GL_FRAGMENT_SHADER;
  std::unique_ptr<TengShaderFile> shaderFile_;
  TShaderFileReadsPtr reads_;  // what shaderFile_'s load read; nil before the first load
  std::string readsFilename_;
  bool codePending_ = false;
  uint64_t codeRequest_ = 0;  // counts the requests for new code
  TengShaderGenerator* classPart_ = nullptr;  // in shaderFile_
  std::vector<std::unique_ptr<TCustomShaderUniform>> uniforms_;
  std::vector<std::unique_ptr<TCustomShaderProperty>> properties_;
  std::vector<std::string> classNames_;
  std::string name_ = kDefaultName;
  std::string source_;
  std::string saveFilename_;
  std::string filename_;
  std::string shaderClass_;
  bool needsCompile_ = false;
  int32_t errorLevel_ = 0;
  std::string loadError_;
  std::string codeError_;
  std::string compileLog_;
  std::string errorText_;
};

}  // namespace tsq
