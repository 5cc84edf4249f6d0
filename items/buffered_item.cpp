#include "items/buffered_item.h"

#include "foundation/scope_exit.h"
#include "gl/format_descriptor.h"
#include "gl/frame_buffer_object.h"
#include "gl/gl_loader.h"
#include "items/shared_draw_frame_buffer.h"

namespace tsq {
namespace {

// Mesa allocates a texture's storage anew for the whole chain at the first glGenerateMipmap of a
// texture without it, while a framebuffer still holds on to the old storage until it is attached
// again: a result that wants mipmaps is made with storage for them (SetupBuffer).
void GenerateMipmaps(TglcTextureBuffer& buffer) {
  buffer.Bind(false);
  gl::glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 1000);
  gl::glGenerateMipmap(GL_TEXTURE_2D);
  buffer.Unbind(false);
}

}  // namespace

TBufferedItem::TBufferedItem() = default;

TBufferedItem::~TBufferedItem() {
  // The texture belongs to the render thread's context; this thread cannot free it.
  if (!GLReleased()) (void)resultTextureBuffer_.release();
}

void TBufferedItem::BeforeDestruction() {
  slots_.StopListening();
  TItem2D::BeforeDestruction();
}

void TBufferedItem::FinishGL() {
  ReleaseResultTexture();
  TItem2D::FinishGL();
}

void TBufferedItem::SetSize(int32_t width, int32_t height) {
  if (width == width_.load() && height == height_.load()) return;
  WithUpdate(ipSize, [&] {
    width_.store(width);
    height_.store(height);
    pending_ |= pjSize | pjContent;
    SizeChanged();
  });
}

void TBufferedItem::SetFormat(TglBitmapFormat format) {
  if (format == format_.load()) return;
  WithUpdate(ipFormat, [&] {
    format_.store(format);
    pending_ |= pjFormat | pjContent;
  });
}

void TBufferedItem::Invalidate() {
  WithUpdate(ipContent, [&] { pending_ |= pjContent; });
}

bool TBufferedItem::CanFinishUpdate() {
  if (pending_ & pjFormat) {
    StartJob(pjFormat, ipFormat, "UpdateBufferFormat", [this] { UpdateBufferFormat(); }, [this] { EndUpdate(); });
  } else if (pending_ & pjSize) {
    StartJob(pjSize, ipSize, "UpdateBufferSize", [this] { UpdateBufferSize(); }, [this] { EndUpdate(); });
  } else if (pending_ & pjContent) {
    StartJob(pjContent, ipContent, "Render", [this] { Render(); }, [this] {
      const TScopeExit endUpdate([this] { EndUpdate(); });
      UpdatePreview();
    });
  } else {
    return TItem2D::CanFinishUpdate();
  }
  return false;
}

void TBufferedItem::MipmapsRequested() {
  // An item without a result makes its first one with mipmaps, and so does a content job still
  // to be posted; one on its way makes them, or finds them made, as it runs.
  if (GetWidth() < 1 || GetHeight() < 1 || GetFormat() == tfEmpty || (pending_ & pjContent)) return;
  PostAddMipmaps();
}

void TBufferedItem::StartJob(TPendingJob job, TItemProperties produces, const char* name,
                             std::function<void()> work, std::function<void()> continuation) {
  pending_ &= ~job;
  BeginUpdate(produces);
  PostJob(name, std::move(work), std::move(continuation));
}

void TBufferedItem::UpdateBufferSize() { SetupBuffer(); }

void TBufferedItem::UpdateBufferFormat() {
  ReleaseResultTexture();
  SetupBuffer();
}

void TBufferedItem::Render() {
  // The whole result is drawn anew: storage with the levels wanted now costs no copy.
  if (resultHasMipmaps_ != MipmapsWanted()) ReleaseResultTexture();
  SetupBuffer();
  {
    // Without a result nothing is attached, and the draw reaches no item's texture.
    TglcFrameBufferObject& frameBuffer =
        resultTextureBuffer_ ? DrawFrameBuffer().Attach(*resultTextureBuffer_) : DrawFrameBuffer().AttachNothing();
    frameBuffer.Bind(true);
    TglcUnbindFrameBufferAtEnd unbind(frameBuffer);
    DoRender();
  }
  if (resultTextureBuffer_ && resultHasMipmaps_) GenerateMipmaps(*resultTextureBuffer_);
}

void TBufferedItem::AddMipmapsInPlace() const {
  if (!resultTextureBuffer_ || resultHasMipmaps_) return;
  GenerateMipmaps(*resultTextureBuffer_);
  resultHasMipmaps_ = true;
  // Attached, the framebuffer would hold on to the storage of level 0 alone; it takes the new
  // storage when it draws into the texture next.
  DrawFrameBuffer().Detach(*resultTextureBuffer_);
}

void TBufferedItem::SetupBuffer() {
  const TglBitmapFormat format = format_.load();
  const int32_t width = width_.load();
  const int32_t height = height_.load();
  // An item of no size has no result: a texture of a former size would hand out pixels that
  // nothing computed for the item as it is now.
  if (width < 1 || height < 1 || format == tfEmpty) {
    ReleaseResultTexture();
    return;
  }
  // A texture made at the item's size gets its storage once, and again only for a new size; the
  // framebuffer lets go of the old storage first.
  if (resultTextureBuffer_ && (resultTextureBuffer_->Width() != width || resultTextureBuffer_->Height() != height)) {
    DrawFrameBuffer().Detach(*resultTextureBuffer_);
    resultTextureBuffer_->SetSize(width, height);
  }
  if (!resultTextureBuffer_) {
    const auto& descriptor = TglBitmapFormatDescriptor::GetByFormat(format);
    // A result without mipmaps samples level 0 alone whatever the filter; the filter itself is
    // set anew whenever the texture is sampled (BindItemTexture).
    resultHasMipmaps_ = MipmapsWanted();
    resultTextureBuffer_ = std::make_unique<TglcTextureBuffer>(descriptor.glFormat(), descriptor.glInternalFormat(),
                                                               width, height, resultHasMipmaps_);
  }
  textureId_.store(resultTextureBuffer_->ID());
}

void TBufferedItem::ReleaseResultTexture() {
  if (!resultTextureBuffer_) return;
  // The GUI thread must never be handed the name of the texture that goes now.
  textureId_.store(0);
  DrawFrameBuffer().Detach(*resultTextureBuffer_);
  resultTextureBuffer_.reset();
}

std::string TBufferedItem::GetSourceName(int32_t index) const {
  CheckSourceIndex(index);
  return "unknown";
}

TItem2D* TBufferedItem::GetSource(int32_t index) { return slots_.Get(index); }

bool TBufferedItem::DependsOn(const TItem* item) const { return slots_.DependsOn(item); }

void TBufferedItem::SetSource(int32_t index, TItem2D* item) { slots_.Set(index, item); }

void TBufferedItem::SourcesReady(TItemProperties announced) {
  SourcesChanged(announced);
  // Nothing is left to wait for and nothing was started: the item is ready again.
  if (Status() == isWaiting && UpdateCount() == 0) SetStatus(isNormal);
}

void TBufferedItem::SourcesChanged(TItemProperties properties) {
  if (!properties.Contains(ipContent)) return;
  WithUpdate(TItemProperties(), [&] { Invalidate(); });
}

void TBufferedItem::AddSourceChangedHandler(TSourceChangedEvent handler) {
  slots_.AddSourceChangedHandler(std::move(handler));
}

void TBufferedItem::RemoveSourceChangedHandler(const TSourceChangedEvent& handler) {
  slots_.RemoveSourceChangedHandler(handler);
}

}  // namespace tsq
