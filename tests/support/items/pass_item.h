#pragma once
// A buffered item that stands in for the real item kinds in tests and benchmarks: one value, whose
// change runs a job of its own before the buffer jobs the way a shader item's uniforms do, and
// sources adopted the way a filter adopts them (format and size, when set and when they change).
// Subclasses draw: without a source from whatever they like, with one from RenderSource.
#include <atomic>
#include <cstdint>

#include "items/buffered_item.h"

namespace tsq {

class TPassItem : public TBufferedItem {
public:
  explicit TPassItem(int32_t slots) : slots_(slots) {}
  using TBufferedItem::WithUpdate;

  int32_t GetSourceCount() const override { return slots_; }

  float Value() const { return value_; }
  void SetValue(float value) {
    if (value == value_) return;
    WithUpdate(ipSettings, [&] {
      value_ = value;
      uniformsPending_ = true;
    });
  }

  void SetSource(int32_t index, TItem2D* item) override {
    TBufferedItem::SetSource(index, item);
    renderSource_.store(item);
    WithUpdate(TItemProperties(), [&] {
      if (item) {
        SetFormat(item->GetFormat());
        SetSize(item->GetWidth(), item->GetHeight());
      }
      Invalidate();
    });
  }

protected:
  bool CanFinishUpdate() override {
    if (uniformsPending_ && !FormatOrSizePending()) {
      uniformsPending_ = false;
      BeginUpdate(TItemProperties());
      PostJob(
          "UpdateUniforms", [this] { renderedValue_.store(value_); },
          [this] {
            Invalidate();
            EndUpdate();
          });
      return false;
    }
    return TBufferedItem::CanFinishUpdate();
  }

  void SourcesChanged(TItemProperties properties) override {
    WithUpdate(TItemProperties(), [&] {
      if (TItem2D* source = slots_ > 0 ? GetSource(0) : nullptr) {
        if (properties.Contains(ipFormat)) SetFormat(source->GetFormat());
        if (properties.Contains(ipSize)) SetSize(source->GetWidth(), source->GetHeight());
      }
      TBufferedItem::SourcesChanged(properties);
    });
  }

  int32_t SlotCount() const { return slots_; }
  // Render thread: the value as the last uniforms job left it.
  float RenderedValue() const { return renderedValue_.load(); }
  // Render thread: the source as it is now; nullptr when the slot is empty. The source outlives
  // every job that reads it, since its own release job runs after them.
  TItem2D* RenderSource() const { return renderSource_.load(); }

private:
  int32_t slots_;
  float value_ = 1;
  std::atomic<float> renderedValue_{1};
  bool uniformsPending_ = false;
  std::atomic<TItem2D*> renderSource_{nullptr};
};

}  // namespace tsq
