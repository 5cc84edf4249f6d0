// The parts of the items that draw on a node window's canvas or make its preview picture.
#include "foundation/stream.h"
#include "items/item.h"
#include "items/item_2d.h"
#include "kit/bitmap.h"
#include "kit/canvas.h"

namespace tsq {
namespace {

constexpr int kPreviewAreaWidth = 100;

}  // namespace

void TItem::DrawPreview(TCanvas& canvas) {
  canvas.Font().Height = 20;
  canvas.Font().Color = clBlack;
  for (const auto& [text, y] : {std::pair{"No preview", 17}, std::pair{"available", 37}})
    canvas.TextOut((kPreviewAreaWidth - canvas.TextWidth(text)) / 2, y, text);
}

void TItem2D::DrawPreview(TCanvas& canvas) {
  if (!preview_ || preview_->Width() <= 0 || preview_->Height() <= 0) {
    TItem::DrawPreview(canvas);
    return;
  }
  canvas.StretchDraw(Rect(previewRect_.Left, previewRect_.Top, previewRect_.Right, previewRect_.Bottom), *preview_);
}

void TItem2D::TakeNewPreview() {
  preview_.reset();
  previewRect_ = TPreviewRect();
  if (!newPreview_) return;
  auto bitmap = std::make_unique<TBitmap>();
  bitmap->LoadFromStream(*newPreview_);
  preview_ = std::move(bitmap);
  previewRect_ = newPreviewRect_;
  newPreviewRect_ = TPreviewRect();
}

}  // namespace tsq
