#pragma once
// The base of every 2D item that computes its result on the graphics card (filters, generators,
// custom shader items): the result lives in a framebuffer with one texture of the item's own
// size and format, into which subclasses draw (DoRender). It adds the buffer jobs of the update
// chain (format, then size, then content) and the source slots: it listens to its sources, waits
// while one of them is busy and, once all are ready again, hands what they announced to its
// subclass, which adopts the new format and size and recomputes.
#include <atomic>
#include <cstdint>

#include "items/item_2d.h"
#include "items/item_consumer.h"
#include "items/source_slots.h"

namespace tsq {

class TBufferedItem : public TItem2D, public IItemConsumer {
public:
  TBufferedItem();
  ~TBufferedItem() override;

  const char* ClassName() const override { return "TBufferedItem"; }

  GLuint GetTextureID() const override { return textureId_.load(); }
  int32_t GetWidth() const override { return width_.load(); }
  int32_t GetHeight() const override { return height_.load(); }
  TglBitmapFormat GetFormat() const override { return format_.load(); }

  void SetSize(int32_t width, int32_t height);
  void SetFormat(TglBitmapFormat format);
  // Recomputes the content, also without a change.
  void Invalidate();

  // IItemConsumer
  bool DependsOn(const TItem* item) const override;
  int32_t GetSourceCount() const override { return 0; }
  std::string GetSourceName(int32_t index) const override;
  TItem2D* GetSource(int32_t index) override;
  // Raises EOutOfRange outside the slots, and refuses a source that would make the sources
  // circular (the item itself, or an item that depends on it).
  void SetSource(int32_t index, TItem2D* item) override;
  void AddSourceChangedHandler(TSourceChangedEvent handler) override;
  void RemoveSourceChangedHandler(const TSourceChangedEvent& handler) override;

  // Sources that are still updating or waiting.
  int32_t WaitingCount() const { return slots_.WaitingCount(); }

  void FinishGL() override;
  void BeforeDestruction() override;
  void AddMipmapsInPlace() const override;

protected:
  bool CanFinishUpdate() override;
  void MipmapsRequested() override;
  // Render thread: draws the content into the bound result framebuffer.
  virtual void DoRender() {}
  // Inside the bracket of SetSize when the size changed: whatever the item derives from its
  // size (uniforms measured in texels) is to be computed anew.
  virtual void SizeChanged() {}
  // What the sources announced since they last became ready. Overrides adopt format and size
  // inside a bracket of their own and call this, which recomputes on a content change.
  virtual void SourcesChanged(TItemProperties properties);

  // Range test of the slot operations: EOutOfRange(index, 0, GetSourceCount() - 1).
  void CheckSourceIndex(int32_t index) const { slots_.CheckIndex(index); }
  // For consumers whose entries come and go: unlinks slot index and moves every later slot down
  // by one, so that the slots stay in step with the entries. Call it while the entry still
  // counts in GetSourceCount. The source-changed handlers hear of every slot that changed.
  void RemoveSource(int32_t index) { slots_.Remove(index); }
  // Jobs of subclasses come after the buffer jobs that these flags hold back.
  bool FormatOrSizePending() const { return (pending_ & (pjFormat | pjSize)) != 0; }
  // Render thread: the content job (framebuffer, DoRender, mipmaps). Overrides wrap it, for
  // example to bind a program around the whole draw.
  virtual void Render();
  // Render thread: the buffer jobs. Overrides keep buffers of their own in step with the result
  // and call these.
  virtual void UpdateBufferSize();
  virtual void UpdateBufferFormat();

private:
  enum TPendingJob : uint32_t { pjSize = 1u << 0, pjFormat = 1u << 1, pjContent = 1u << 2 };

  // Render thread: the result texture of the item's format and size; none while the item has
  // no size.
  void SetupBuffer();
  // Render thread: detaches and frees the result texture.
  void ReleaseResultTexture();
  void StartJob(TPendingJob job, TItemProperties produces, const char* name, std::function<void()> work,
                std::function<void()> continuation);

  // The sources are ready again: the subclass takes what they announced.
  void SourcesReady(TItemProperties announced);

  // Render thread: the result texture, drawn into through the shared draw framebuffer.
  std::unique_ptr<TglcTextureBuffer> resultTextureBuffer_;
  // Whether the result texture's storage holds the mipmap levels.
  mutable bool resultHasMipmaps_ = false;
  // The result texture's name, for the GUI thread's draws while a job replaces the buffer.
  std::atomic<GLuint> textureId_{0};

  // GUI thread.
  TSourceSlots slots_{*this, *this, [this](TItemProperties announced) { SourcesReady(announced); }};
  uint32_t pending_ = 0;

  // Read by the render thread's jobs, which use whichever value they read.
  std::atomic<TglBitmapFormat> format_{tfEmpty};
  std::atomic<int32_t> width_{0};
  std::atomic<int32_t> height_{0};
};

}  // namespace tsq
