// The parts of the items that draw on a node window's canvas or make its preview picture.
#include <algorithm>
#include <initializer_list>
#include <map>
#include <string>
#include <utility>

#include "foundation/stream.h"
#include "items/item.h"
#include "items/item_2d.h"
#include "kit/bitmap.h"
#include "kit/canvas.h"

namespace tsq {
namespace {

constexpr int kPreviewAreaWidth = 100;
constexpr int kFontHeight = 20;
constexpr int kSmallestFontHeight = 8;
// Room left at each side, so that no letter touches the window's frame.
constexpr int kTextMargin = 2;

// The node window's frame takes a few pixels of its 100: the text is centred in what the canvas
// shows, in the largest font height up to the full one at which the wider line fits there (its
// width depends on the fonts of the desktop). Each height measured is a font that the text
// library loads, which takes milliseconds the first time: the search starts at the height the
// full height's width suggests instead of trying every height from the top, and what it finds
// is kept for the width, since the desktop's fonts stay while the program runs. GUI thread only.
int FitFontHeight(TCanvas& canvas, int areaWidth, std::initializer_list<const char*> texts) {
  static std::map<std::pair<std::string, int>, int> fitted;
  const std::pair<std::string, int> key{canvas.Font().Name, areaWidth};
  if (const auto found = fitted.find(key); found != fitted.end()) return found->second;
  const int room = areaWidth - 2 * kTextMargin;
  const auto fits = [&](int height) {
    canvas.Font().Height = height;
    int widest = 0;
    for (const char* text : texts) widest = std::max(widest, canvas.TextWidth(text));
    return widest <= room;
  };
  canvas.Font().Height = kFontHeight;
  int widestAtFull = 1;
  for (const char* text : texts) widestAtFull = std::max(widestAtFull, canvas.TextWidth(text));
  int height = widestAtFull <= room ? kFontHeight : std::clamp(kFontHeight * room / widestAtFull, kSmallestFontHeight, kFontHeight);
  while (height > kSmallestFontHeight && !fits(height)) --height;
  while (height < kFontHeight && fits(height + 1)) ++height;
  fitted.emplace(key, height);
  return height;
}

// Where the two lines of a node window without a preview go, in a font and a width: thousands
// of such windows paint the same two lines, which are measured once, not at every paint. GUI
// thread only.
struct TNoPreviewLines {
  std::string fontName;
  int area = -1;
  int fontHeight = 0;
  int left[2] = {0, 0};
};

const TNoPreviewLines& NoPreviewLines(TCanvas& canvas, int area, const char* const (&texts)[2]) {
  static TNoPreviewLines lines;
  if (lines.area == area && lines.fontName == canvas.Font().Name) return lines;
  lines.fontName = canvas.Font().Name;
  lines.area = area;
  lines.fontHeight = FitFontHeight(canvas, area, {texts[0], texts[1]});
  canvas.Font().Height = lines.fontHeight;
  for (int i = 0; i < 2; ++i) lines.left[i] = (area - canvas.TextWidth(texts[i])) / 2;
  return lines;
}

}  // namespace

void TItem::DrawPreview(TCanvas& canvas) { DrawNoPreview(canvas); }

void TItem::DrawNoPreview(TCanvas& canvas) {
  static const char* const kTexts[2] = {"No preview", "available"};
  constexpr int kTops[2] = {17, 37};
  const int area = canvas.Width() > 0 ? std::min(canvas.Width(), kPreviewAreaWidth) : kPreviewAreaWidth;
  canvas.Font().Color = clBlack;
  const TNoPreviewLines& lines = NoPreviewLines(canvas, area, kTexts);
  canvas.Font().Height = lines.fontHeight;
  for (int i = 0; i < 2; ++i) canvas.TextOut(lines.left[i], kTops[i], kTexts[i]);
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
