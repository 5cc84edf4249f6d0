#include "items/item_2d.h"

#include <atomic>
#include <optional>

#include "foundation/exception.h"
#include "foundation/logger.h"
#include "foundation/mcf_section.h"
#include "foundation/scope_exit.h"
#include "foundation/stream.h"
#include "foundation/wait_serving_gui.h"
#include "gl/bitmap_2d.h"
#include "gl/bitmap_data.h"
#include "gl/frame_buffer_object.h"
#include "gl/gl_enum_names.h"
#include "gl/gl_loader.h"
#include "items/format_short_name.h"
#include "items/item_release.h"
#include "items/preview_layout.h"
#include "items/preview_reduction.h"
#include "items/shared_draw_frame_buffer.h"
#include "kit/bitmap.h"
#include "render/background_renderer.h"
#include "render/render_callback_msg.h"
#include "render/render_helpers.h"
#include "render/render_job_hook.h"
#include "render/sync_msg_wait.h"

namespace tsq {
bool IsMipmapFilter(GLenum minFilter) { return minFilter != GL_NEAREST && minFilter != GL_LINEAR; }

namespace {

// Reads a texture's level 0 without taking the texture over.
void ReadTexture(GLuint textureId, TglBitmapData& data) {
  TglBitmap2D texture;
  texture.SetID(textureId);
  texture.SetDeleteTextureOnFree(false);
  texture.GetDataFromTexture(data);
  texture.Unbind(true);
}

}  // namespace

TItem2D::TItem2D() = default;

TItem2D::~TItem2D() {
  // GL objects whose release on the render thread never happened (it did not answer in time)
  // cannot be freed here: no context of ours is current, and framebuffers are not shared.
  if (!glReleased_) {
    (void)drawFrameBuffer_.release();
    (void)previewTextureBuffer_.release();
  }
}

void TItem2D::AfterConstruction() {
  TItem::AfterConstruction();
  // Posted once the object is whole, so that the render thread never sees it half made.
  glReleased_ = false;
  PostJob("InitGL", [this] { InitGL(); }, nullptr);
}

void TItem2D::BeforeDestruction() {
  // A failing status handler must not leave the render thread with jobs on a freed item.
  std::exception_ptr error;
  try {
    TItem::BeforeDestruction();
  } catch (...) {
    error = std::current_exception();
  }
  // From here on no job of this item starts, and a continuation that still arrives does
  // nothing. A job that runs now goes on: the item is freed only after it (Free).
  jobGate_->Shut();
  if (error) std::rethrow_exception(error);
}

void TItem2D::Free() {
  if (glReleased_) {
    delete this;
    return;
  }
  ReleaseAndFreeItem(this, [this] {
    FinishGL();
    glReleased_ = true;
  });
}

// The preview's texture comes with the first preview, at its size.
void TItem2D::InitGL() {
  drawFrameBuffer_ = std::make_unique<TSharedDrawFrameBuffer>();
  previewFrameBuffer_ = &drawFrameBuffer_->Frame();
}

void TItem2D::SizePreviewFrameBuffer(int32_t width, int32_t height) {
  if (previewTextureBuffer_ && (previewTextureBuffer_->Width() != width || previewTextureBuffer_->Height() != height)) {
    drawFrameBuffer_->Detach(*previewTextureBuffer_);
    previewTextureBuffer_.reset();
  }
  if (!previewTextureBuffer_)
    previewTextureBuffer_ = std::make_unique<TglcTextureBuffer>(GL_RGB, GL_RGB8, width, height, false);
  drawFrameBuffer_->Attach(*previewTextureBuffer_);
}

void TItem2D::FinishGL() {
  if (previewTextureBuffer_) drawFrameBuffer_->Detach(*previewTextureBuffer_);
  previewTextureBuffer_.reset();
  previewFrameBuffer_ = nullptr;
  drawFrameBuffer_.reset();
}

void TItem2D::BeginUpdate(TItemProperties properties) {
  updateCount_.fetch_add(1);
  SetStatus(isUpdating);
  const TItemProperties old = changedProperties_;
  changedProperties_ = old | properties;
  propertyHandlers_.CallBackwards(this, old, changedProperties_, properties);
}

void TItem2D::EndUpdate() {
  if (updateCount_.fetch_sub(1) - 1 > 0) return;
  if (!CanFinishUpdate()) return;
  updateCount_.store(0);
  changedProperties_ = TItemProperties();
  SetStatus(isNormal);
}

bool TItem2D::CanFinishUpdate() {
  if (changedProperties_.Empty() || changedProperties_.Contains(ipPreview)) return true;
  return !UpdatePreview();
}

bool TItem2D::UpdatePreview() {
  preview_.reset();  // node windows show the placeholder until the new one is there
  if (GetFormat() == tfEmpty || GetWidth() <= 0 || GetHeight() <= 0) return false;
  BeginUpdate(ipPreview);
  PostJob("RenderPreview", [this] { RenderPreview(); }, [this] { FinishPreview(); });
  return true;
}

void TItem2D::RenderPreview() {
  newPreview_.reset();
  newPreviewRect_ = TPreviewRect();
  const int32_t width = GetWidth();
  const int32_t height = GetHeight();
  if (width <= 0 || height <= 0 || !previewFrameBuffer_) return;
  try {
    const TPreviewLayout layout = ComputePreviewLayout(width, height);
    // A mipmap filter shrinks through the levels of a reduced copy; the result's own need not
    // exist. A result no larger than the preview is drawn as it is.
    std::optional<TPreviewReduction> reduction;
    if (IsMipmapFilter(TextureMinFilter()) && TPreviewReduction::Needed(width, height, layout.Width, layout.Height))
      reduction.emplace(BackgroundRenderer().ContextObjects(), GetTextureID(), width, height, layout.Width,
                        layout.Height);
    const GLuint shownId = reduction ? reduction->TextureID() : GetTextureID();
    SizePreviewFrameBuffer(layout.Width, layout.Height);
    newPreviewRect_ = layout.Rect;
    {
      previewFrameBuffer_->Bind(true);
      TglcUnbindFrameBufferAtEnd unbind(*previewFrameBuffer_);
      BeginUnitOrtho();
      ClearColorBuffer();
      BindItemTexture(
          TItemTextureSettings{shownId, TextureMinFilter(), TextureMagFilter(), TextureWrapS(), TextureWrapT()});
      gl::glColor4f(1, 1, 1, 1);
      gl::glMatrixMode(GL_TEXTURE);
      gl::glPushMatrix();
      // Upside down within the texture (1 - t): a flip to -t would leave it to the wrap modes, and
      // only GL_REPEAT brings that back onto the texture.
      gl::glTranslatef(0, 1, 0);
      gl::glScalef(1, -1, 1);
      RenderScreenQuad();
      gl::glPopMatrix();
      gl::glMatrixMode(GL_MODELVIEW);
      UnbindItemTexture();
      EndUnitOrtho();
    }
    TglBitmapData data;
    ReadTexture(previewTextureBuffer_->ID(), data);
    data.FlipVert();
    auto bmp = std::make_unique<TMemoryStream>();
    data.SaveToStream(*bmp, ftBMP);
    bmp->SetPosition(0);
    newPreview_ = std::move(bmp);
  } catch (const std::exception& e) {
    // A node window without a preview shows its placeholder; nothing else depends on it.
    Logger().Debug(this, "no preview: %s", e.what());
    newPreview_.reset();
    newPreviewRect_ = TPreviewRect();
  }
}

void TItem2D::FinishPreview() {
  const TScopeExit done([this] {
    newPreview_.reset();
    EndUpdate();
  });
  TakeNewPreview();
}

void TItem2D::SaveToStream(TStream& stream, TglBitmapFileType fileType) {
  // Only the read-back needs GL; encoding a large picture takes seconds and needs neither the
  // render thread nor the GUI thread, so it holds up neither.
  auto data = std::make_shared<TglBitmapData>();
  RunSyncJob("ReadBack", [this, data] { ReadBack(*data); });
  RunBesideGui([&stream, fileType, data = std::move(data)]() mutable {
    data->SaveToStream(stream, fileType);
    data.reset();  // giving a large picture's memory back takes a while too
  });
}

void TItem2D::ReadBack(TglBitmapData& data) {
  const GLuint textureId = GetTextureID();
  if (textureId == 0) throw Exception("item has no texture");
  ReadTexture(textureId, data);  // stored in GL row order, bottom row first
}

void TItem2D::PostJob(const char* name, std::function<void()> work, std::function<void()> continuation,
                      TContinuation kind) {
  NotifyRenderJobPosted(this, name);
  BackgroundRenderer().PostMessage(std::make_shared<TRenderCallbackMsg>(
      [this, name, gate = jobGate_, work = std::move(work), continuation = std::move(continuation), kind] {
        std::exception_ptr error;
        bool ran = false;
        try {
          ran = gate->RunIfOpen([&] {
            work();
            NotifyRenderJobWorked(this, name);
          });
        } catch (...) {
          ran = true;
          error = std::current_exception();
        }
        if (ran && continuation) {
          // Checked again on the GUI thread: the item may have begun to go meanwhile.
          auto guarded = [gate, continuation] {
            if (!gate->IsClosed()) continuation();
          };
          if (kind == TContinuation::Synchronize)
            SynchronizeFromRenderThread(std::move(guarded));
          else
            QueueFromRenderThread(std::move(guarded));
        }
        if (error) std::rethrow_exception(error);
      }));
}

void TItem2D::QueueContinuation(std::function<void()> continuation) {
  QueueFromRenderThread([gate = jobGate_, continuation = std::move(continuation)] {
    if (!gate->IsClosed()) continuation();
  });
}

void TItem2D::RunSyncJob(const char* name, std::function<void()> work) {
  NotifyRenderJobPosted(this, name);
  // Closed when this call returns: a job that the render thread takes only after a timeout must
  // not touch the caller's objects any more.
  auto callGate = std::make_shared<TJobGate>();
  const TScopeExit closeAtEnd([&callGate] { callGate->Close(); });
  // The item's gate closes once the item begins to go, also while this call waits (the wait
  // serves GUI events, and one of them may delete the item): the work is then skipped, and a
  // caller that went on would take what it never filled (an empty read-back) for the result.
  auto worked = std::make_shared<std::atomic<bool>>(false);
  auto message = std::make_shared<TSyncRenderCallbackMsg>(
      [this, name, callGate, worked, itemGate = jobGate_, work = std::move(work)] {
        callGate->RunIfOpen([&] {
          itemGate->RunIfOpen([&] {
            work();
            worked->store(true);
            NotifyRenderJobWorked(this, name);
          });
        });
      });
  BackgroundRenderer().PostMessage(message);
  if (WaitForSyncMsg(*message) != TWaitResult::wrSignaled) throw Exception("timeout");
  if (!worked->load()) throw Exception("the item is being deleted");
}

void TItem2D::AddMipmapUser() {
  if (mipmapUsers_.fetch_add(1) == 0) MipmapsRequested();
}

void TItem2D::RemoveMipmapUser() { mipmapUsers_.fetch_sub(1); }

void TItem2D::PostAddMipmaps() {
  mipmapJobs_.fetch_add(1);
  PostJob(
      "AddMipmaps",
      [this] {
        // The user may have gone again meanwhile.
        if (MipmapsWanted()) AddMipmapsInPlace();
      },
      [this] { mipmapJobs_.fetch_sub(1); }, TContinuation::Queue);
}

void TItem2D::AddPropertiesChangedHandler(TItemPropertiesChangedEvent handler) {
  propertyHandlers_.Add(std::move(handler));
}

void TItem2D::RemovePropertiesChangedHandler(const TItemPropertiesChangedEvent& handler) {
  propertyHandlers_.Remove(handler);
}

void TItem2D::SetTextureSetting(std::atomic<GLenum>& field, GLenum value) {
  if (field.load() == value) return;
  WithUpdate(ipSettings, [&] { field.store(value); });
}

void TItem2D::SetTextureMinFilter(GLenum value) { SetTextureSetting(textureMinFilter_, value); }
void TItem2D::SetTextureMagFilter(GLenum value) { SetTextureSetting(textureMagFilter_, value); }
void TItem2D::SetTextureWrapS(GLenum value) { SetTextureSetting(textureWrapS_, value); }
void TItem2D::SetTextureWrapT(GLenum value) { SetTextureSetting(textureWrapT_, value); }

std::string TItem2D::GetDescription() const { return FormatShortName(GetFormat()); }

void TItem2D::SaveSettings(TutlMCFSection& section) {
  TItem::SaveSettings(section);
  section.SetString("TextureMinFilter", TglcTextureMinFilterH::ToString(TextureMinFilter()));
  section.SetString("TextureMagFilter", TglcTextureMagFilterH::ToString(TextureMagFilter()));
  section.SetString("TextureWrapS", TglcTextureWrapH::ToString(TextureWrapS()));
  section.SetString("TextureWrapT", TglcTextureWrapH::ToString(TextureWrapT()));
}

void TItem2D::LoadSettings(TutlMCFSection& section) {
  WithUpdate(TItemProperties(), [&] { LoadTextureSettings(section); });
}

void TItem2D::LoadTextureSettings(TutlMCFSection& section) {
  TItem::LoadSettings(section);
  auto stored = [&section](const char* key, const std::string& current) {
    return section.GetString(key, current);
  };
  SetTextureMinFilter(TglcTextureMinFilterH::ToEnum(
      stored("TextureMinFilter", TglcTextureMinFilterH::ToString(TextureMinFilter()))));
  SetTextureMagFilter(TglcTextureMagFilterH::ToEnum(
      stored("TextureMagFilter", TglcTextureMagFilterH::ToString(TextureMagFilter()))));
  SetTextureWrapS(TglcTextureWrapH::ToEnum(stored("TextureWrapS", TglcTextureWrapH::ToString(TextureWrapS()))));
  SetTextureWrapT(TglcTextureWrapH::ToEnum(stored("TextureWrapT", TglcTextureWrapH::ToString(TextureWrapT()))));
}

}  // namespace tsq
