#include "items/texture_item.h"

#include "foundation/enum_helper.h"
#include "foundation/exception.h"
#include "foundation/gui_dispatch.h"
#include "foundation/mcf_section.h"
#include "foundation/scope_exit.h"
#include "foundation/stream.h"
#include "gl/bitmap_2d.h"
#include "gl/bitmap_data.h"
#include "gl/gl_loader.h"
#include "items/texture_picture.h"

namespace tsq {
namespace {

// Render thread: a texture uploaded without mipmaps samples its level 0 alone, whatever filter
// its users set.
void KeepLevelZeroAlone(TglBitmap2D& texture) {
  texture.Bind(false);
  gl::glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
  texture.Unbind(false);
}

// Render thread: a texture name taken over from an earlier picture starts with GL's own range
// of levels, as a new one does.
void ForgetLevelRange(TglBitmap2D& texture) {
  texture.Bind(false);
  gl::glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 1000);
  texture.Unbind(false);
}

// Render thread: the mipmaps of a texture that has level 0 alone. Compressed pictures keep
// theirs: Mesa's mipmaps of them are not to be relied on.
void AddMipmaps(GLuint textureId) {
  if (textureId == 0) return;
  gl::glBindTexture(GL_TEXTURE_2D, textureId);
  GLint maxLevel = 0, compressed = GL_FALSE;
  gl::glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, &maxLevel);
  gl::glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_COMPRESSED, &compressed);
  if (maxLevel == 0 && compressed == GL_FALSE) {
    gl::glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 1000);
    gl::glGenerateMipmap(GL_TEXTURE_2D);
  }
  gl::glBindTexture(GL_TEXTURE_2D, 0);
}

// Each round waits for the render thread as long as any synchronous job does.
constexpr int kPendingLoadRounds = 10;

}  // namespace

TTextureItem::TTextureItem() = default;

// The texture objects are shared between the contexts; FinishGL normally freed them already.
TTextureItem::~TTextureItem() = default;

void TTextureItem::FinishGL() {
  textureId_.store(0);
  newTexture_.reset();
  texture_.reset();
  TItem2D::FinishGL();
}

std::shared_ptr<TglBitmap2D> TTextureItem::TakeTextureAway() {
  textureId_.store(0);
  width_.store(0);
  height_.store(0);
  return std::shared_ptr<TglBitmap2D>(texture_.release());
}

void TTextureItem::LoadFromFile(const std::string& fileName, TglBitmapFormat format) {
  // Only another load is refused: the item also updates to draw its node preview, and a load
  // chosen meanwhile follows that job on the render thread, as it follows a job that adds the
  // mipmaps.
  if (loadPending_) throw Exception("item is already updating");
  if (format == tfEmpty) format = format_.load();
  // Stays open until FinishLoad.
  BeginUpdate({ipContent, ipFormat, ipSize});
  auto retired = TakeTextureAway();
  fileName_ = fileName;
  format_.store(format);
  loadPending_ = true;
  PostJob(
      "LoadTextureGL",
      [this, retired = std::move(retired)]() mutable { LoadTextureGL(std::move(retired)); },
      nullptr);
}

void TTextureItem::LoadFromStream(TStream& stream) {
  BeginUpdate({ipContent, ipFormat, ipSize});
  auto retired = TakeTextureAway();
  loadStream_ = &stream;
  loadPending_ = true;
  auto started = std::make_shared<std::atomic<bool>>(false);
  try {
    RunSyncJob("LoadTextureGL", [this, started, retired = std::move(retired)]() mutable {
      started->store(true);
      LoadTextureGL(std::move(retired));
    });
  } catch (...) {
    // A load that never started sends no FinishLoad: the bracket is closed here.
    if (!started->load()) {
      loadStream_ = nullptr;
      loadPending_ = false;
      EndUpdate();
    }
    throw;
  }
}

void TTextureItem::LoadTextureGL(std::shared_ptr<TglBitmap2D> retired) {
  loadError_.clear();
  newTextureHasMipmaps_ = false;
  try {
    TglBitmapData data;
    LoadPicture(data);
    auto texture = std::make_unique<TglBitmap2D>();
    // The new picture goes into the old texture's name: a picture of the same size and format
    // takes over its storage, where a texture of its own would be allocated beside the old one,
    // which the driver keeps until it has drawn again. Every job that drew the old one ran
    // before this one, and nothing has been handed its name since it was taken away.
    if (retired && retired->ID() != 0) {
      texture->SetID(retired->ID());
      retired->SetDeleteTextureOnFree(false);
      ForgetLevelRange(*texture);
    }
    retired.reset();
    const bool mipmaps = MipmapsWanted();
    texture->SetMipMap(mipmaps ? mmGenerate : mmNone);
    texture->GenTexture(&data, true);
    if (!mipmaps) KeepLevelZeroAlone(*texture);
    newTextureHasMipmaps_ = mipmaps;
    newTexture_ = std::move(texture);
  } catch (const std::exception& e) {
    loadError_ = e.what();
    newTexture_.reset();
  }
  // A picture that could not be read leaves no texture: the old one goes too.
  retired.reset();
  QueueContinuation([this] { FinishLoad(); });
}

void TTextureItem::LoadPicture(TglBitmapData& data) {
  TStream* stream = loadStream_;
  loadStream_ = nullptr;
  LoadTexturePicture(data, format_.load(), [&](TglBitmapData& picture) {
    if (stream) picture.LoadFromStream(*stream);
    else picture.LoadFromFile(fileName_);
  });
}

void TTextureItem::FinishLoad() {
  loadPending_ = false;
  texture_ = std::move(newTexture_);
  if (texture_) {
    width_.store(texture_->GetWidth());
    height_.store(texture_->GetHeight());
    textureId_.store(texture_->ID());
  }
  const std::string error = std::move(loadError_);
  loadError_.clear();
  const TScopeExit endUpdate([this] { EndUpdate(); });
  // A user that came while the picture was on its way.
  if (MipmapsWanted() && !newTextureHasMipmaps_ && texture_) PostAddMipmaps();
  if (!error.empty() && onLoadFailed_) onLoadFailed_(*this, error);
}

void TTextureItem::MipmapsRequested() {
  // A picture on its way gets them as FinishLoad takes it over.
  if (!loadPending_ && GetTextureID() != 0) PostAddMipmaps();
}

void TTextureItem::AddMipmapsInPlace() const { AddMipmaps(GetTextureID()); }

std::string TTextureItem::GetDescription() const { return "Texture; " + TItem2D::GetDescription(); }

void TTextureItem::SaveSettings(TutlMCFSection& section) {
  TItem2D::SaveSettings(section);
  section.SetString("Format", TutlEnumHelper<TglBitmapFormat>::ToString(format_.load()));
}

void TTextureItem::LoadSettings(TutlMCFSection& section) {
  WithUpdate(TItemProperties(), [&] {
    TItem2D::LoadSettings(section);
    const std::string current = TutlEnumHelper<TglBitmapFormat>::ToString(format_.load());
    format_.store(TutlEnumHelper<TglBitmapFormat>::ToEnum(section.GetString("Format", current)));
  });
}

void TTextureItem::WaitForPendingLoad() {
  for (int round = 0; loadPending_; ++round) {
    if (round == kPendingLoadRounds) throw Exception("timeout");
    // The load job was posted before this one: once this one ran, the load's result is on its
    // way to this thread, and the wait's processing of GUI events takes it over.
    RunSyncJob("WaitForPendingLoad", [] {});
    GuiDispatcher().ProcessPending();
  }
}

void TTextureItem::SaveData(IutlFileWriter& writer, const std::string& name) {
  WaitForPendingLoad();
  // An item without a picture (a load failed) has nothing to store, and loads empty again.
  if (GetTextureID() == 0) return;
  TMemoryStream stream;
  SaveToStream(stream, ftRAW);
  stream.SetPosition(0);
  writer.SaveStream(name + ".raw", stream);
}

void TTextureItem::LoadData(IutlFileReader& reader, const std::string& name) {
  TMemoryStream stream;
  if (!reader.LoadStream(name + ".raw", stream)) return;
  stream.SetPosition(0);
  LoadFromStream(stream);
}

}  // namespace tsq
