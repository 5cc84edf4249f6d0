/*
 * Builds a colour editor from four rows of label, track bar and gradient strip, with a preview
 * below. The colour is stored nowhere but in the bar positions: CurrentColor derives it from them
 * whenever a caption, a strip, the preview or a caller needs it. A user's drag and SetColor both
 * end in RowChanged, which renews the caption and invalidates the painted boxes; their paint
 * handlers then mix the colour over the panel's shown colour.
 */
#include "ui/color_selector.h"

#include <algorithm>
#include <cmath>

#include "foundation/format.h"
#include "kit/canvas.h"
#include "kit/desktop_font.h"
#include "kit/shown_color.h"

namespace tsq {
namespace {

constexpr int kMargin = 8;
constexpr int kRowHeight = 40;
constexpr int kRowHeightWithLabels = 56;
constexpr int kLabelHeight = 16;
constexpr int kTrackBarHeight = 25;
constexpr int kGradientIndent = 20;
constexpr int kGradientHeight = 8;
constexpr int kTrackBarMax = 1000;

// The enum value serves as array index, Tag and vertical position of a row, so this order is also
// the order on screen.
constexpr std::array<TColorIdent, 4> kRows{ciRed, ciGreen, ciBlue, ciAlpha};

// Weighs channel and background by alpha. With value 1, alpha 0.5 and background 0 the mix is
// 127.5, which rounds to the even 128.
uint8_t MixChannel(float value, float alpha, uint8_t background) {
  // Rounded as everywhere in the program: ties to the even integer.
  double mixed = (1.0 - alpha) * background + 255.0 * value * alpha;
  // Clamped before the cast, because converting a double outside the range of uint8_t is
  // undefined.
  return static_cast<uint8_t>(std::clamp(std::nearbyint(mixed), 0.0, 255.0));
}

}  // namespace

const std::array<const char*, 4> LabelFormats{"Red (%.3f):", "Green (%.3f):", "Blue (%.3f):", "Alpha (%.3f):"};

// Alpha 0 gives the background unchanged, alpha 1 the pure colour. The alpha channel itself does
// not appear in the result.
TColor MixColor(const TColorChannels& color, TColor background) {
  const float alpha = color.Values[ciAlpha];
  return RGBToColor(MixChannel(color.Values[ciRed], alpha, ColorRed(background)),
                    MixChannel(color.Values[ciGreen], alpha, ColorGreen(background)),
                    MixChannel(color.Values[ciBlue], alpha, ColorBlue(background)));
}

TCustomColorSelector::TCustomColorSelector(TComponent* owner) : TPanel(owner) {
  SetBevelInner(TPanelBevel::bvNone);
  SetBevelOuter(TPanelBevel::bvNone);
  SetCaption("");
  for (TColorIdent row : kRows) {
    auto* label = new TLabel(this);
    label->SetTag(row);
    label->SetParent(this);
    labels_[row] = label;

    auto* bar = new TTrackBar(this);
    bar->SetRange(0, kTrackBarMax);
    // With all four bars at their maximum, a new selector holds opaque white.
    bar->SetPosition(kTrackBarMax);
    bar->SetTickStyle(TTickStyle::tsNone);
    bar->SetFrequency(kTrackBarMax);
    bar->SetHeight(kTrackBarHeight);
    bar->SetTag(row);
    // The row is taken from the sender's Tag, so the Tag set above must stay the row's index.
    bar->SetOnChange([this](TComponent* sender) { RowChanged(static_cast<TColorIdent>(sender->Tag())); });
    bar->SetParent(this);
    trackBars_[row] = bar;

    auto* box = new TPaintBox(this);
    box->SetHeight(16);
    box->SetTag(row);
    box->SetOnPaint([this](TComponent* sender) { PaintGradient(static_cast<TColorIdent>(sender->Tag())); });
    box->SetParent(this);
    gradientBoxes_[row] = box;
  }
  preview_ = new TPaintBox(this);
  preview_->SetTag(0);
  preview_->SetOnPaint([this](TComponent*) { PaintPreview(); });
  preview_->SetParent(this);
  // Layout and EnabledChanged do nothing until this is set, because they reach through the child
  // pointers, which are null at first. It must therefore follow the creation of the last child.
  initialized_ = true;
  Layout();
}

void TCustomColorSelector::GetColor(float& r, float& g, float& b, float& a) const {
  const TColorChannels color = CurrentColor();
  r = color.Values[ciRed];
  g = color.Values[ciGreen];
  b = color.Values[ciBlue];
  a = color.Values[ciAlpha];
}

void TCustomColorSelector::SetColor(float r, float g, float b, float a) {
  const std::array<float, 4> values{r, g, b, a};
  for (TColorIdent row : kRows) {
    TTrackBar& bar = *trackBars_[row];
    // Rounding to whole positions limits the precision: with Max 1000, 0.5 becomes 500, while
    // 0.3333 becomes 333 and reads back as 0.333.
    bar.SetPosition(static_cast<int>(std::nearbyint(static_cast<double>(bar.Max()) * values[row])));
  }
  // Positions set by the program fire no change of the track bars: the rows follow here.
  for (TColorIdent row : kRows) RowChanged(row);
}

TColorChannels TCustomColorSelector::CurrentColor() const {
  TColorChannels color;
  for (TColorIdent row : kRows) {
    const TTrackBar& bar = *trackBars_[row];
    // A bar with Max 0 counts as 0, which avoids a division by zero.
    color.Values[row] = bar.Max() == 0 ? 0.0f : static_cast<float>(bar.Position()) / static_cast<float>(bar.Max());
  }
  return color;
}

std::string TCustomColorSelector::CaptionOf(TColorIdent row) const {
  // A red bar at 500 of 1000 gives "Red (0.500):".
  return Format(LabelFormats[row], static_cast<double>(CurrentColor().Values[row]));
}

void TCustomColorSelector::SetShowLabels(bool showLabels) {
  showLabels_ = showLabels;
  Layout();
}

// The rows grow with the desktop's font as the stored layouts do: their labels and bars are
// text and knobs of that size.
void TCustomColorSelector::Layout() {
  // Can be reached through BoundsChanged before the children exist.
  if (!initialized_) return;
  const double scale = LayoutScale();
  const int width = Width();
  const int rowHeight = ScaleToFont(showLabels_ ? kRowHeightWithLabels : kRowHeight, scale);
  const int margin = ScaleToFont(kMargin, scale);
  const int labelHeight = ScaleToFont(kLabelHeight, scale);
  const int barHeight = ScaleToFont(kTrackBarHeight, scale);
  for (TColorIdent row : kRows) {
    // At scale 1 with labels, row 2 starts at 2 * 56 + 8 = 120: label from 120 to 136, bar to 161,
    // strip to 169, and row 3 starts at 176. Without labels the same row starts at 88 and its bar
    // takes the label's place.
    int y = row * rowHeight + margin;
    TLabel& label = *labels_[row];
    label.SetVisible(showLabels_);
    if (showLabels_) {
      label.SetBounds(kMargin, y, std::max(0, width - 2 * kMargin), labelHeight);
      // The caption is renewed here too, not just in RowChanged.
      label.SetCaption(CaptionOf(row));
      y += labelHeight;
    }
    trackBars_[row]->SetBounds(kMargin, y, std::max(0, width - 2 * kMargin), barHeight);
    gradientBoxes_[row]->SetBounds(kGradientIndent, y + barHeight, std::max(0, width - 2 * kGradientIndent),
                                   ScaleToFont(kGradientHeight, scale));
  }
  const int previewTop = 4 * rowHeight + margin;
  // The preview takes the height that the rows leave, and none when the panel is too short for
  // them.
  preview_->SetBounds(kMargin, previewTop, width - 2 * kMargin, std::max(0, Height() - previewTop - margin));
}

void TCustomColorSelector::BoundsChanged() {
  TPanel::BoundsChanged();
  Layout();
}

void TCustomColorSelector::EnabledChanged() {
  TPanel::EnabledChanged();
  // The base class may report a change before the rows exist. Children created later start with
  // their own enabled state.
  if (!initialized_) return;
  for (TColorIdent row : kRows) {
    labels_[row]->SetEnabled(Enabled());
    trackBars_[row]->SetEnabled(Enabled());
    gradientBoxes_[row]->SetEnabled(Enabled());
  }
}

void TCustomColorSelector::RowChanged(TColorIdent row) {
  labels_[row]->SetCaption(CaptionOf(row));
  // Every strip is redrawn, not just the row's own, because each one mixes its channel with the
  // current values of the other three.
  for (TPaintBox* box : gradientBoxes_) box->Invalidate();
  preview_->Invalidate();
}

void TCustomColorSelector::PaintGradient(TColorIdent row) {
  TPaintBox& box = *gradientBoxes_[row];
  TCanvas& canvas = box.Canvas();
  const TColor background = ShownColor(*this);
  const int width = box.Width();
  const int height = box.Height();
  TColorChannels color = CurrentColor();
  canvas.Pen().Width = 1;
  // Column 0 shows the channel at 0, the last column the channel at 1.
  for (int x = 0; x < width; ++x) {
    // Replaces the row's own channel and keeps the others. In a strip 101 pixels wide, column 50
    // shows the channel at 0.5. A strip one pixel wide shows 0 and avoids dividing by zero.
    color.Values[row] = width > 1 ? static_cast<float>(x) / static_cast<float>(width - 1) : 0.0f;
    canvas.Pen().Color = MixColor(color, background);
    // The line starts above the box and ends below it, so the whole column is covered whether or
    // not the end point is drawn.
    canvas.MoveTo(x, -1);
    canvas.LineTo(x, height + 1);
  }
}

void TCustomColorSelector::PaintPreview() {
  TCanvas& canvas = preview_->Canvas();
  canvas.Pen().Color = clBlack;
  // The fill shows the mixed colour inside a black outline drawn by the pen.
  canvas.Brush().Color = MixColor(CurrentColor(), ShownColor(*this));
  canvas.Brush().Style = TBrushStyle::bsSolid;
  canvas.Rectangle(Rect(0, 0, preview_->Width(), preview_->Height()));
}

}  // namespace tsq
