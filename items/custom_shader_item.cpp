/*
 * Draws a full-screen quad with a GL program assembled from the user's shader stages and source
 * pictures. Setters on the GUI thread change the lists of stages and sources and raise program
 * flags; CanFinishUpdate turns those flags into jobs, first code, then a link, then uniforms. A
 * job works on requests or a snapshot instead of the live entries, and its continuation finds the
 * entries again by id and closes the update that was opened when the job was posted. Drawing takes
 * the sources from a list published under a lock, where the position of an entry is also its
 * texture unit. Loading rebuilds the lists from the settings before the stages' files are read.
 */
#include "items/custom_shader_item.h"

#include <algorithm>
#include <limits>

#include "foundation/exceptions.h"
#include "foundation/file_reader_proxy.h"
#include "foundation/file_writer_proxy.h"
#include "foundation/format.h"
#include "foundation/mcf_section.h"
#include "foundation/picture_limits.h"
#include "foundation/scope_exit.h"
#include "gl/gl_loader.h"
#include "items/custom_shader_program_gl.h"
#include "items/custom_shader_source.h"
#include "items/custom_shader_stage.h"
#include "items/source_texture.h"
#include "render/render_helpers.h"
#include "render/render_limits.h"
#include "shaderfile/save_names.h"

namespace tsq {
namespace {

// The pointer stays owned by the list. With an empty list the upper bound is -1, so every index
// throws.
template <class List>
auto* EntryAt(const List& list, int32_t index) {
  if (index < 0 || index >= static_cast<int32_t>(list.size()))
    throw EOutOfRange(index, 0, static_cast<int32_t>(list.size()) - 1);
  return list[static_cast<size_t>(index)].get();
}

// Clamps before narrowing, as a plain cast would wrap: a stored 4294967297 would become 1. Here it
// becomes 2147483647, which SetOutputSize then cuts to the texture limit. A missing key gives
// current.
int32_t StoredSide(const TutlMCFSection& section, const char* key, int32_t current) {
  const int64_t value = section.GetInt(key, current);
  return static_cast<int32_t>(
      std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

// Shares an interface that the caller keeps alive for the whole call.
template <class T>
std::shared_ptr<T> Borrowed(T& object) {
  // The deleter does nothing, so the last shared pointer leaves the caller's object alone. A proxy
  // made from it must not be kept after the call.
  return std::shared_ptr<T>(&object, [](T*) {});
}

}  // namespace

TCustomShaderItem::TCustomShaderItem() : programGL_(std::make_unique<TCustomShaderProgramGL>()) {}

// Defined here because the header only declares the entry and program classes, and a unique_ptr
// needs the complete type to delete its object.
TCustomShaderItem::~TCustomShaderItem() = default;

void TCustomShaderItem::AfterConstruction() {
  TBufferedItem::AfterConstruction();
  // The render context's limits are known once it is made: a setter that bounds a size later
  // never waits for it.
  RenderMaxTextureSize();
}

void TCustomShaderItem::InitGL() {
  TBufferedItem::InitGL();
  programGL_->Init();
}

void TCustomShaderItem::FinishGL() {
  // The reverse of InitGL's order. GL objects must be freed here: the destructor of
  // TCustomShaderProgramGL lets go of its shader objects without deleting them.
  programGL_->Finish();
  TBufferedItem::FinishGL();
}

GLuint TCustomShaderItem::ProgramGL() const { return programGL_->Program(); }

std::string TCustomShaderItem::GetDescription() const { return "Custom; " + TBufferedItem::GetDescription(); }

TCustomShaderItem::TSourceItem* TCustomShaderItem::GetSourceItem(int32_t index) const {
  return EntryAt(sourceItems_, index);
}

TCustomShaderItem::TShaderItem* TCustomShaderItem::GetShader(int32_t index) const { return EntryAt(shaders_, index); }

TCustomShaderItem::TSourceItem& TCustomShaderItem::CreateSourceItem() {
  // Ids count up and are not given out again, so a late job result cannot land on an entry made
  // after its own was deleted. The returned reference survives later growth of the vector, as the
  // entry lives on the heap.
  sourceItems_.push_back(std::make_unique<TSourceItem>(*this, NextId()));
  PublishSources();
  return *sourceItems_.back();
}

int32_t TCustomShaderItem::AddSourceItem() {
  CreateSourceItem();
  return GetSourceItemCount() - 1;
}

void TCustomShaderItem::DeleteSourceItem(int32_t index) {
  TSourceItem* entry = GetSourceItem(index);
  // Done while the entry is still in the list: once it is erased, IndexOfSourceItem gives -1 for
  // it. A bad index has already thrown above, with nothing changed.
  entry->SetItem(nullptr);
  // The slots stay in step with the entries, so that a later entry's source is found at its new
  // index when it changes or goes.
  RemoveSource(index);
  // With three entries, deleting entry 1 moves entry 2 to index 1 and so to texture unit 1. The
  // published list must follow, or drawing would bind by the old positions.
  sourceItems_.erase(sourceItems_.begin() + index);
  PublishSources();
  // The later entries sample other texture units now.
  InvalidateUniforms();
}

int32_t TCustomShaderItem::IndexOfSourceItem(const TSourceItem* sourceItem) const {
  for (size_t i = 0; i < sourceItems_.size(); ++i)
    if (sourceItems_[i].get() == sourceItem) return static_cast<int32_t>(i);
  return -1;
}

TCustomShaderItem::TShaderItem& TCustomShaderItem::CreateShaderItem() {
  shaders_.push_back(std::make_unique<TShaderItem>(*this, NextId()));
  return *shaders_.back();
}

int32_t TCustomShaderItem::AddShader() {
  CreateShaderItem();
  return GetShaderCount() - 1;
}

void TCustomShaderItem::DeleteShader(int32_t index) {
  // Called for its range check only, so that a bad index throws before the erase. The stage's GL
  // shader object is freed by the link that InvalidateProgram asks for.
  EntryAt(shaders_, index);
  shaders_.erase(shaders_.begin() + index);
  InvalidateProgram();
}

void TCustomShaderItem::SetFixedSize(bool value) {
  if (value == fixedSize_) return;
  fixedSize_ = value;
  UpdateSizeAndFormat(nullptr);
}

// Going back to tfEmpty takes the first source's format at once; with no source the format stays
// as it was last set.
void TCustomShaderItem::SetOutputFormat(TglBitmapFormat value) {
  if (value == outputFormat_) return;
  outputFormat_ = value;
  UpdateSizeAndFormat(nullptr);
}

void TCustomShaderItem::SetOutputSize(int32_t width, int32_t height) {
  int32_t limit = RenderMaxTextureSize();
  // Without the render context's own limit no framebuffer grows without bound because of a
  // stored or typed size: the largest texture any picture may become.
  if (limit <= 0) limit = static_cast<int32_t>(kMaxPictureSide);
  // With a limit of 16384, a request for 0 x 20000 becomes 1 x 16384. The comparison comes after
  // the clamp, so a request that ends at the present size starts no update. The size is kept even
  // while fixedSize_ is off.
  width = std::clamp(width, 1, limit);
  height = std::clamp(height, 1, limit);
  if (width == outputWidth_ && height == outputHeight_) return;
  outputWidth_ = width;
  outputHeight_ = height;
  UpdateSizeAndFormat(nullptr);
}

TItem2D* TCustomShaderItem::GetFirstSource() const {
  for (const auto& entry : sourceItems_)
    if (entry->Item()) return entry->Item();
  return nullptr;
}

// sourceItem is the entry whose item changed, or null when only a setting did. The qualified call
// updates the base's slot alone; this class's own SetSource would set the entry's item again.
void TCustomShaderItem::UpdateSizeAndFormat(TSourceItem* sourceItem) {
  if (sourceItem) TBufferedItem::SetSource(IndexOfSourceItem(sourceItem), sourceItem->Item());
  PublishSources();
  WithUpdate(ipSettings, [&] {
    // Format and size are decided separately. With an automatic format, a fixed size of 1024 x
    // 1024 and a first source of 800 x 600, the format comes from the source and the size stays
    // 1024 x 1024.
    if (TItem2D* first = GetFirstSource()) {
      if (outputFormat_ == tfEmpty) SetFormat(first->GetFormat());
      if (!fixedSize_) SetSize(first->GetWidth(), first->GetHeight());
    }
    if (outputFormat_ != tfEmpty) SetFormat(outputFormat_);
    if (fixedSize_) SetSize(outputWidth_, outputHeight_);
    InvalidateProgram();
  });
}

// Flags only add up until a job takes them, so several changes inside one update cost one job
// instead of one each.
void TCustomShaderItem::SetProgramFlag(TProgramFlag flag) {
  WithUpdate(TItemProperties(), [&] { programFlags_ |= flag; });
}

void TCustomShaderItem::InvalidateProgram() { SetProgramFlag(pfRelink); }

void TCustomShaderItem::InvalidateUniforms() { SetProgramFlag(pfUniforms); }

// With two entries, index 0 without a uniform name reads "Source 1", index 2 is the "new Source"
// slot, and index 3 throws.
std::string TCustomShaderItem::GetSourceName(int32_t index) const {
  const int32_t count = GetSourceItemCount();
  if (index >= 0 && index < count) {
    const std::string& name = sourceItems_[static_cast<size_t>(index)]->UniformName();
    return name.empty() ? Format("Source %d", index + 1) : name;
  }
  if (index == count) return "new Source";
  throw EOutOfRange(index, 0, count);
}

TItem2D* TCustomShaderItem::GetSource(int32_t index) {
  const int32_t count = GetSourceItemCount();
  if (index >= 0 && index < count) return sourceItems_[static_cast<size_t>(index)]->Item();
  if (index == count) return nullptr;
  throw EOutOfRange(index, 0, count);
}

// An index equal to the count makes a new entry for the item, after which the "new Source" slot
// lies one further on.
void TCustomShaderItem::SetSource(int32_t index, TItem2D* item) {
  TBufferedItem::SetSource(index, item);
  const int32_t count = GetSourceItemCount();
  if (index >= 0 && index < count)
    sourceItems_[static_cast<size_t>(index)]->SetItem(item);
  else if (index == count)
    CreateSourceItem().SetItem(item);
  else
    throw EOutOfRange(index, 0, count);
}

void TCustomShaderItem::SourcesChanged(TItemProperties properties) {
  // A source linked while it was busy announced its new format and size before this item
  // listened; they are adopted all the same (both setters do nothing for an unchanged value).
  WithUpdate(TItemProperties(), [&] {
    // The same rules as in UpdateSizeAndFormat, but without its relink: a change in a source's
    // picture alters neither the stages nor their uniforms.
    if (TItem2D* first = GetFirstSource()) {
      if (outputFormat_ == tfEmpty) SetFormat(first->GetFormat());
      if (!fixedSize_) SetSize(first->GetWidth(), first->GetHeight());
    }
    TBufferedItem::SourcesChanged(properties);
  });
}

// Posts at most one job per call and returns false, since that job holds the update open. Code
// goes first because a link compiles the generated source. A relink also sets the uniforms, so
// pfRelink and pfUniforms together cost one job. While a format or size is pending no job is
// posted and the flags stay set for a later call.
bool TCustomShaderItem::CanFinishUpdate() {
  if (!FormatOrSizePending()) {
    if (programFlags_ & pfCode) {
      PostCodeJob();
      return false;
    }
    if (programFlags_ & pfRelink) {
      PostProgramJob(true);
      return false;
    }
    if (programFlags_ & pfUniforms) {
      PostProgramJob(false);
      return false;
    }
  }
  return TBufferedItem::CanFinishUpdate();
}

void TCustomShaderItem::PostCodeJob() {
  // Paired with the EndUpdate in CodeJobDone. The flag is cleared before the job is posted, so a
  // change made while the job runs raises it again and gets a job of its own.
  BeginUpdate(TItemProperties());
  programFlags_ &= ~pfCode;
  auto requests = std::make_shared<std::vector<TStageCodeRequest>>();
  for (const auto& stage : shaders_)
    if (stage->CodePending()) requests->push_back(stage->TakeCodeRequest());
  auto results = std::make_shared<std::vector<TStageCodeResult>>();
  // On the render thread, as the item's pictures: the GUI thread goes on serving meanwhile.
  PostJob(
      "GenerateShaderCode",
      [requests, results] {
        // A failing stage puts its error text into its own result, so the stages after it are
        // still generated. The job touches only the two shared vectors, not the item.
        for (const TStageCodeRequest& request : *requests) results->push_back(GenerateStageCode(request));
      },
      [this, results] { CodeJobDone(*results); });
}

void TCustomShaderItem::CodeJobDone(const std::vector<TStageCodeResult>& results) {
  const TScopeExit endUpdate([this] { EndUpdate(); });
  // A stage deleted while the job ran matches no id, and its result is dropped.
  for (const TStageCodeResult& result : results)
    for (const auto& stage : shaders_)
      if (stage->Id() == result.StageId) stage->TakeCodeResult(result);
}

TProgramSnapshot TCustomShaderItem::TakeSnapshot(bool relink) {
  TProgramSnapshot snapshot;
  snapshot.Relink = relink;
  for (const auto& stage : shaders_) snapshot.Stages.push_back(stage->TakeSnapshot(relink));
  // Entries without an item are included too: SetUniforms uses the position in Samplers as the
  // texture unit, so leaving one out would shift the later ones.
  for (const auto& entry : sourceItems_)
    snapshot.Samplers.push_back(TSamplerSnapshot{entry->Id(), entry->Revision(), entry->UniformName()});
  return snapshot;
}

void TCustomShaderItem::PostProgramJob(bool relink) {
  BeginUpdate(TItemProperties());
  // Rebuild sets the uniforms after linking, so a relink clears both flags; a uniforms job leaves
  // a waiting pfRelink alone.
  programFlags_ &= relink ? ~(pfRelink | pfUniforms) : ~pfUniforms;
  auto snapshot = std::make_shared<const TProgramSnapshot>(TakeSnapshot(relink));
  auto result = std::make_shared<TProgramResult>();
  PostJob(
      relink ? "RebuildProgramGL" : "ApplyUniformsGL",
      [this, snapshot, result] {
        if (snapshot->Relink)
          programGL_->Rebuild(*snapshot, *result);
        else
          programGL_->ApplyUniforms(*snapshot, *result);
      },
      [this, result] { ProgramJobDone(*result); });
}

void TCustomShaderItem::ProgramJobDone(const TProgramResult& result) {
  // Runs after the results are taken and the new render is asked for, and also when either throws,
  // so the update cannot stay open.
  const TScopeExit endUpdate([this] { EndUpdate(); });
  TakeResults(result);
  Invalidate();
}

void TCustomShaderItem::TakeResults(const TProgramResult& result) {
  // Linked says that a link was run, not that it succeeded, so the log of a failed link is taken
  // too. A job that only sets uniforms keeps the last log.
  if (result.Linked) linkLog_ = result.LinkLog;
  for (const auto& stageResult : result.Stages)
    for (const auto& stage : shaders_)
      if (stage->Id() == stageResult.Id) stage->TakeResult(stageResult);
  for (const auto& samplerResult : result.Samplers)
    for (const auto& entry : sourceItems_)
      if (entry->Id() == samplerResult.Id) entry->TakeResult(samplerResult);
}

// The list is built before the lock is taken, which is then held just for the move. Null items
// keep their place so that positions still match texture units.
void TCustomShaderItem::PublishSources() {
  std::vector<TItem2D*> sources;
  for (const auto& entry : sourceItems_) sources.push_back(entry->Item());
  std::lock_guard lock(publishedMutex_);
  publishedSources_ = std::move(sources);
}

// Returns a copy, so the lock is not held while drawing.
std::vector<TItem2D*> TCustomShaderItem::PublishedSources() const {
  std::lock_guard lock(publishedMutex_);
  return publishedSources_;
}

void TCustomShaderItem::Render() {
  programGL_->Use();
  // Unbinds the program even when the base's Render throws, so that later drawing does not run
  // through the user's shaders. Use does nothing when the last link failed.
  const TScopeExit unuse([this] { programGL_->Unuse(); });
  TBufferedItem::Render();
}

void TCustomShaderItem::DoRender() {
  // Binding and unbinding share this one copy; the GUI thread may publish a list of another length
  // in between.
  const std::vector<TItem2D*> sources = PublishedSources();
  BeginUnitOrtho();
  ClearColorBuffer();
  gl::glColor4f(1, 1, 1, 1);
  gl::glDisable(GL_DEPTH_TEST);
  BindSources(sources);
  RenderScreenQuad();
  UnbindSources(sources.size());
  // The loops leave the last unit they visited active, while other drawing code commonly expects
  // unit 0.
  gl::glActiveTexture(GL_TEXTURE0);
  EndUnitOrtho();
}

// Source i on unit i. Units beyond those a program may sample stay unbound (the entry shows
// that); beyond the fixed-function units the texture is bound without switching texturing on,
// which GL refuses there and a program does not need. The user's shader may read a source at
// any scale, so a source sampled through a mipmap filter gets its mipmaps whatever its size.
void TCustomShaderItem::BindSources(const std::vector<TItem2D*>& sources) const {
  // With 20 sources, 16 units and 8 fixed-function units, sources 0 to 7 go through
  // BindItemTexture, 8 to 15 are bound directly, and 16 to 19 are left out.
  const size_t units = std::min(sources.size(), static_cast<size_t>(programGL_->UnitCount()));
  for (size_t unit = 0; unit < units; ++unit) {
    gl::glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(unit));
    const TItem2D* source = sources[unit];
    if (source) PrepareSourceSampling(*source, TSourceReading::srAnyScale);
    if (unit < static_cast<size_t>(programGL_->FixedFunctionUnitCount())) {
      BindItemTexture(source);
    } else if (source) {
      gl::glBindTexture(GL_TEXTURE_2D, source->GetTextureID());
      // Filter and wrap belong to the texture object, and this branch does not go through
      // BindItemTexture, so they are set here from the source.
      gl::glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, static_cast<GLint>(source->TextureMinFilter()));
      gl::glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, static_cast<GLint>(source->TextureMagFilter()));
      gl::glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, static_cast<GLint>(source->TextureWrapS()));
      gl::glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, static_cast<GLint>(source->TextureWrapT()));
    }
  }
}

// Takes the same branch for each unit as BindSources, so count must be the size of the list that
// was bound.
void TCustomShaderItem::UnbindSources(size_t count) const {
  const size_t units = std::min(count, static_cast<size_t>(programGL_->UnitCount()));
  for (size_t unit = 0; unit < units; ++unit) {
    gl::glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(unit));
    if (unit < static_cast<size_t>(programGL_->FixedFunctionUnitCount()))
      UnbindItemTexture();
    else
      gl::glBindTexture(GL_TEXTURE_2D, 0);
  }
}

// Sources go from the back, so no remaining entry changes its slot, and through DeleteSourceItem,
// so each item is unlinked first. Without stages there is nothing to link anew.
void TCustomShaderItem::ClearLists() {
  while (!sourceItems_.empty()) DeleteSourceItem(GetSourceItemCount() - 1);
  if (shaders_.empty()) return;
  shaders_.clear();
  InvalidateProgram();
}

void TCustomShaderItem::SaveSettings(TutlMCFSection& section) {
  TBufferedItem::SaveSettings(section);
  // Names made for this save: stages of one file name, or a stage named like a file that another
  // stage includes, must not share a member of the project.
  TengSaveNames names;
  // Stage 2 goes to "Shaders.Shader002". One set of names serves the whole loop, as it can only
  // keep apart the names it has seen.
  for (size_t i = 0; i < shaders_.size(); ++i)
    shaders_[i]->SaveSettings(section.Section(Format("Shaders.Shader%.3d", static_cast<int32_t>(i))), names);
  for (size_t i = 0; i < sourceItems_.size(); ++i)
    sourceItems_[i]->SaveSettings(section.Section(Format("Sources.Source%.3d", static_cast<int32_t>(i))));
  section.SetString("Format", TutlEnumHelper<TglBitmapFormat>::ToString(outputFormat_));
  section.SetBool("FixedSize", fixedSize_);
  TutlMCFSection& size = section.Section("Size");
  size.SetInt("Width", outputWidth_);
  size.SetInt("Height", outputHeight_);
}

void TCustomShaderItem::LoadSettings(TutlMCFSection& section) {
  // One update around everything, so the setters below do not each start jobs on a half-loaded
  // item.
  WithUpdate(TItemProperties(), [&] {
    TBufferedItem::LoadSettings(section);
    // Loading replaces the entries; without this the stored ones would be added after those
    // already present.
    ClearLists();
    if (section.SectionExists("Shaders")) {
      TutlMCFSection& shaders = section.Section("Shaders");
      // Sections are taken by position, not by name, so their order in the file sets the order of
      // the stages; for the sources below it sets the texture units.
      for (int32_t i = 0; i < shaders.GetSectionCount(); ++i)
        CreateShaderItem().LoadSettings(shaders.GetSectionByIndex(i));
    }
    if (section.SectionExists("Sources")) {
      TutlMCFSection& sources = section.Section("Sources");
      for (int32_t i = 0; i < sources.GetSectionCount(); ++i)
        CreateSourceItem().LoadSettings(sources.GetSectionByIndex(i));
    }
    TglBitmapFormat format = tfEmpty;
    // A missing or unknown name gives tfEmpty, the automatic format, instead of failing the load.
    if (!TutlEnumHelper<TglBitmapFormat>::TryToEnum(section.GetString("Format", ""), format)) format = tfEmpty;
    SetOutputFormat(format);
    SetFixedSize(section.GetBool("FixedSize", fixedSize_));
    int32_t width = outputWidth_, height = outputHeight_;
    if (section.SectionExists("Size")) {
      const TutlMCFSection& size = section.Section("Size");
      width = StoredSide(size, "Width", width);
      height = StoredSide(size, "Height", height);
    }
    // Bounds the stored size by the limit of the present render context, which may be smaller than
    // the one it was saved with. Without a "Size" section the current size is kept.
    SetOutputSize(width, height);
  });
}

void TCustomShaderItem::SaveData(IutlFileWriter& writer, const std::string& name) {
  TBufferedItem::SaveData(writer, name);
  // The prefix keeps this item's files apart from those of others: under the name "A", a file "x"
  // becomes "A_x". LoadData must use the same prefix to find them.
  auto proxy = std::make_shared<TutlFileWriterProxy>(Borrowed(writer), name + "_");
  // The stages' names, given by SaveSettings, are taken first; the included files then take
  // names beside them.
  TengSaveNames names;
  for (const auto& stage : shaders_) names.Claim(stage->SaveFilename());
  for (const auto& stage : shaders_) stage->SaveFile(proxy, names);
}

// Needs LoadSettings to have run, since it only walks the stages that were created there; with
// none, no stage file is read.
void TCustomShaderItem::LoadData(IutlFileReader& reader, const std::string& name) {
  TBufferedItem::LoadData(reader, name);
  auto proxy = std::make_shared<TutlFileReaderProxy>(Borrowed(reader), name + "_");
  for (const auto& stage : shaders_) stage->LoadSavedFile(proxy);
}

}  // namespace tsq
