#pragma once
// A buffered item whose result is drawn by a GL program that the user assembles: any number of
// shader stages (TShaderItem: a shader file with a chosen class, stage type, uniforms and class
// properties) and any number of sources (TSourceItem: an item bound to a sampler uniform, entry i
// on texture unit i). It builds and owns its program itself, keeps the link log, and draws a
// full-screen quad into its framebuffer with it. Its format is the first source's or a chosen
// one, its size the first source's or a fixed one. The stages' files are saved inside the
// project.
//
// Everything here is changed on the GUI thread. The program jobs take a snapshot along and their
// continuation writes the results back (custom_shader_program_snapshot.h); the content job reads
// the sources that the GUI thread published for it under a lock.
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "items/buffered_item.h"
#include "items/custom_shader_program_snapshot.h"

namespace tsq {

class TCustomShaderProgramGL;

class TCustomShaderItem : public TBufferedItem {
public:
  class TSourceItem;
  class TShaderItem;
  class TUniform;
  class TProperty;

  static constexpr const char* kClassName = "TCustomShaderItem";
  static constexpr int32_t kDefaultSize = 1024;

  TCustomShaderItem();
  ~TCustomShaderItem() override;

  const char* ClassName() const override { return kClassName; }
  std::string GetDescription() const override;
  void SaveSettings(TutlMCFSection& section) override;
  void LoadSettings(TutlMCFSection& section) override;
  void SaveData(IutlFileWriter& writer, const std::string& name) override;
  void LoadData(IutlFileReader& reader, const std::string& name) override;
  void AfterConstruction() override;
  void InitGL() override;
  void FinishGL() override;

  // The GL program's name; render thread (it is made there).
  GLuint ProgramGL() const;
  // The program info log of the last link.
  const std::string& LinkLog() const { return linkLog_; }
  bool FixedSize() const { return fixedSize_; }
  // tfEmpty: automatic, the first source's format.
  TglBitmapFormat OutputFormat() const { return outputFormat_; }
  int32_t OutputWidth() const { return outputWidth_; }
  int32_t OutputHeight() const { return outputHeight_; }
  void SetFixedSize(bool value);
  void SetOutputFormat(TglBitmapFormat value);
  // Each side is kept within 1 and the render context's largest texture size.
  void SetOutputSize(int32_t width, int32_t height);

  int32_t GetSourceItemCount() const { return static_cast<int32_t>(sourceItems_.size()); }
  // EOutOfRange outside 0 .. count - 1.
  TSourceItem* GetSourceItem(int32_t index) const;
  int32_t AddSourceItem();
  // Unlinks the entry's item, then removes the entry and its slot; the later entries move down
  // one slot and one texture unit.
  void DeleteSourceItem(int32_t index);

  int32_t GetShaderCount() const { return static_cast<int32_t>(shaders_.size()); }
  TShaderItem* GetShader(int32_t index) const;
  int32_t AddShader();
  // The program is linked again without the stage.
  void DeleteShader(int32_t index);

  // The item of the first source entry that has one; nullptr otherwise.
  TItem2D* GetFirstSource() const;
  void InvalidateProgram();
  void InvalidateUniforms();

  // IItemConsumer: one slot per source entry and the "new Source" slot after them.
  int32_t GetSourceCount() const override { return GetSourceItemCount() + 1; }
  std::string GetSourceName(int32_t index) const override;
  TItem2D* GetSource(int32_t index) override;
  void SetSource(int32_t index, TItem2D* item) override;

protected:
  bool CanFinishUpdate() override;
  void Render() override;
  void DoRender() override;
  void SourcesChanged(TItemProperties properties) override;

private:
  friend class TSourceItem;
  friend class TShaderItem;

  enum TProgramFlag : uint32_t { pfUniforms = 1u << 0, pfRelink = 1u << 1 };

  void UpdateSizeAndFormat(TSourceItem* sourceItem);
  TSourceItem& CreateSourceItem();
  TShaderItem& CreateShaderItem();
  int32_t IndexOfSourceItem(const TSourceItem* sourceItem) const;
  void ClearLists();
  uint64_t NextId() { return nextId_++; }
  void SetProgramFlag(TProgramFlag flag);

  TProgramSnapshot TakeSnapshot(bool relink);
  void PostProgramJob(bool relink);
  // Continuation of both program jobs: results into the live entries, then a new render.
  void ProgramJobDone(const TProgramResult& result);
  void TakeResults(const TProgramResult& result);
  // The items that the content job binds, one per source entry.
  void PublishSources();
  std::vector<TItem2D*> PublishedSources() const;
  void BindSources(const std::vector<TItem2D*>& sources) const;
  void UnbindSources(size_t count) const;

  // Render thread.
  std::unique_ptr<TCustomShaderProgramGL> programGL_;

  // GUI thread.
  std::string linkLog_;
  bool fixedSize_ = false;
  TglBitmapFormat outputFormat_ = tfEmpty;
  std::vector<std::unique_ptr<TShaderItem>> shaders_;
  int32_t outputWidth_ = kDefaultSize;
  int32_t outputHeight_ = kDefaultSize;
  std::vector<std::unique_ptr<TSourceItem>> sourceItems_;
  uint32_t programFlags_ = 0;
  uint64_t nextId_ = 1;

  mutable std::mutex publishedMutex_;
  std::vector<TItem2D*> publishedSources_;
};

}  // namespace tsq
