#include "items/buffered_item.h"

#include <algorithm>

#include "foundation/exceptions.h"
#include "foundation/scope_exit.h"
#include "gl/format_descriptor.h"
#include "gl/frame_buffer_object.h"
#include "gl/gl_loader.h"

namespace tsq {
namespace {

class TUnbindAtEnd {
public:
  explicit TUnbindAtEnd(TglcFrameBufferObject& frameBuffer) : frameBuffer_(frameBuffer) {}
  ~TUnbindAtEnd() { frameBuffer_.Unbind(true); }

private:
  TglcFrameBufferObject& frameBuffer_;
};

}  // namespace

TBufferedItem::TBufferedItem() = default;

TBufferedItem::~TBufferedItem() {
  // A framebuffer belongs to the render thread's context; this thread cannot free it.
  if (!GLReleased()) (void)resultFrameBuffer_.release();
}

void TBufferedItem::BeforeDestruction() {
  for (TItem2D* source : sources_)
    if (source) StopListeningTo(*source);
  TItem2D::BeforeDestruction();
}

void TBufferedItem::FinishGL() {
  TItem2D::FinishGL();
  textureId_.store(0);
  resultTextureBuffer_ = nullptr;
  resultFrameBuffer_.reset();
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

void TBufferedItem::StartJob(TPendingJob job, TItemProperty produces, const char* name,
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
  SetupBuffer();
  {
    resultFrameBuffer_->Bind(true);
    TUnbindAtEnd unbind(*resultFrameBuffer_);
    DoRender();
  }
  if (resultTextureBuffer_) {
    resultTextureBuffer_->Bind(false);
    gl::glGenerateMipmap(GL_TEXTURE_2D);
    resultTextureBuffer_->Unbind(false);
  }
}

void TBufferedItem::SetupBuffer() {
  if (!resultFrameBuffer_) resultFrameBuffer_ = std::make_unique<TglcFrameBufferObject>(true);
  const TglBitmapFormat format = format_.load();
  const int32_t width = width_.load();
  const int32_t height = height_.load();
  // An item of no size has no result: a texture of the framebuffer's former (or first) size
  // would hand out pixels that nothing computed for the item as it is now.
  if (width < 1 || height < 1) {
    ReleaseResultTexture();
    return;
  }
  if (resultFrameBuffer_->GetBufferCount() == 0 && format != tfEmpty) {
    const auto& descriptor = TglBitmapFormatDescriptor::GetByFormat(format);
    auto buffer = std::make_unique<TglcTextureBuffer>(descriptor.glFormat(), descriptor.glInternalFormat());
    resultFrameBuffer_->AddBuffer(buffer.get(), GL_COLOR_ATTACHMENT0, true);
    resultTextureBuffer_ = buffer.release();
  }
  resultFrameBuffer_->SetSize(width, height);
  textureId_.store(resultTextureBuffer_ ? resultTextureBuffer_->ID() : 0);
}

void TBufferedItem::ReleaseResultTexture() {
  if (!resultFrameBuffer_ || !resultTextureBuffer_) return;
  // The GUI thread must never be handed the name of the texture that goes now.
  textureId_.store(0);
  TglcTextureBuffer* old = resultTextureBuffer_;
  resultTextureBuffer_ = nullptr;
  resultFrameBuffer_->RemoveBuffer(old);
}

void TBufferedItem::CheckSourceIndex(int32_t index) const {
  if (index < 0 || index >= GetSourceCount()) throw EOutOfRange(index, 0, GetSourceCount() - 1);
}

void TBufferedItem::RemoveSource(int32_t index) {
  CheckSourceIndex(index);
  TBufferedItem::SetSource(index, nullptr);
  if (static_cast<size_t>(index) >= sources_.size()) return;
  sources_.erase(sources_.begin() + index);
  for (int32_t slot = index; slot <= static_cast<int32_t>(sources_.size()); ++slot)
    sourceChangedHandlers_.CallForwards(this, slot);
}

std::string TBufferedItem::GetSourceName(int32_t index) const {
  CheckSourceIndex(index);
  return "unknown";
}

TItem2D* TBufferedItem::GetSource(int32_t index) {
  CheckSourceIndex(index);
  if (sources_.size() <= static_cast<size_t>(index)) sources_.resize(static_cast<size_t>(index) + 1, nullptr);
  return sources_[static_cast<size_t>(index)];
}

bool TBufferedItem::DependsOn(const TItem* item) const {
  const std::vector<TItem2D*> sources = sources_;  // a copy: a test may change the slots
  return SourcesDependOn(sources, item);
}

void TBufferedItem::SetSource(int32_t index, TItem2D* item) {
  CheckSourceIndex(index);
  if (sources_.size() <= static_cast<size_t>(index)) sources_.resize(static_cast<size_t>(index) + 1, nullptr);
  TItem2D*& slot = sources_[static_cast<size_t>(index)];
  if (slot == item) return;
  // A circle of sources would make status changes and recomputation go round for ever.
  if (item == this) throw EInvalidOperation("an item can not be its own source");
  if (auto* consumer = dynamic_cast<IItemConsumer*>(item); consumer && consumer->DependsOn(this))
    throw EInvalidOperation("source depends on the item it is set for");

  bool droppedBusy = false;
  if (TItem2D* old = slot) {
    StopListeningTo(*old);
    // The departing source's completion will not reach this item any more: it stops counting.
    droppedBusy = busySources_.Left(old, SlotsOf(old) - 1);
  }
  slot = item;
  if (item) {
    ListenTo(*item);
    if (busySources_.Entered(*item)) {
      SetStatus(isWaiting);
      // The source announced what its running update changes before this item listened (a
      // texture still loading its picture): that is taken over when the update ends.
      collectedProperties_ = collectedProperties_ | item->ChangedProperties();
    }
  }
  sourceChangedHandlers_.CallForwards(this, index);
  if (droppedBusy) HandOverWhenReady();
}

int32_t TBufferedItem::SlotsOf(const TItem2D* source) const {
  return static_cast<int32_t>(std::count(sources_.begin(), sources_.end(), source));
}

void TBufferedItem::HandOverWhenReady() {
  if (busySources_.WaitingCount() != 0) return;
  const TItemProperties collected = collectedProperties_;
  collectedProperties_ = TItemProperties();
  SourcesChanged(collected);
  // Nothing is left to wait for and nothing was started: the item is ready again.
  if (Status() == isWaiting && UpdateCount() == 0) SetStatus(isNormal);
}

void TBufferedItem::ListenTo(TItem2D& source) {
  source.AddStatusChangedHandler(TStatusChangedEvent(this, &TBufferedItem::SourceStatusChanged));
  source.AddPropertiesChangedHandler(TItemPropertiesChangedEvent(this, &TBufferedItem::SourcePropertiesChanged));
}

void TBufferedItem::StopListeningTo(TItem2D& source) {
  source.RemoveStatusChangedHandler(TStatusChangedEvent(this, &TBufferedItem::SourceStatusChanged));
  source.RemovePropertiesChangedHandler(TItemPropertiesChangedEvent(this, &TBufferedItem::SourcePropertiesChanged));
}

void TBufferedItem::SourcePropertiesChanged(TItem2D*, TItemProperties, TItemProperties, TItemProperties added) {
  collectedProperties_ = collectedProperties_ | added;
}

void TBufferedItem::SourceStatusChanged(TItem* sender, TItemStatus newStatus, TItemStatus) {
  const auto it = std::find(sources_.begin(), sources_.end(), sender);
  if (it == sources_.end()) return;
  auto* source = *it;
  switch (newStatus) {
    case isNormal:
      if (busySources_.SourceReady(source)) HandOverWhenReady();
      break;
    case isUpdating:
    case isWaiting:
      busySources_.SourceBusy(source, SlotsOf(source));
      SetStatus(isWaiting);
      break;
    case isError:
      SetStatus(isError);
      break;
    case isDestroy:
      SetSource(static_cast<int32_t>(it - sources_.begin()), nullptr);
      break;
    case isUnknown:
      break;
  }
}

void TBufferedItem::SourcesChanged(TItemProperties properties) {
  if (!properties.Contains(ipContent)) return;
  WithUpdate(TItemProperties(), [&] { Invalidate(); });
}

void TBufferedItem::AddSourceChangedHandler(TSourceChangedEvent handler) {
  sourceChangedHandlers_.Add(std::move(handler));
}

void TBufferedItem::RemoveSourceChangedHandler(const TSourceChangedEvent& handler) {
  sourceChangedHandlers_.Remove(handler);
}

}  // namespace tsq
