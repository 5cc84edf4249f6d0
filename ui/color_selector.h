#pragma once
// A panel that edits an RGBA colour: one row per channel with a caption showing the value, a
// track bar (0 .. 1000) and a gradient strip showing how the colour changes along that channel,
// and below the rows a preview of the colour. Strips and preview show the colour mixed over the
// panel's own colour by its alpha, so a transparent colour shows the panel.
#include <array>

#include "kit/label.h"
#include "kit/paint_box.h"
#include "kit/panel.h"
#include "kit/track_bar.h"

namespace tsq {

enum TColorIdent { ciRed, ciGreen, ciBlue, ciAlpha };

// The row captions, formatted with the channel's value.
extern const std::array<const char*, 4> LabelFormats;

// A colour with every channel in 0 .. 1.
struct TColorChannels {
  std::array<float, 4> Values{};  // indexed by TColorIdent
};

// The opaque colour that a colour shows over background by its alpha.
TColor MixColor(const TColorChannels& color, TColor background);

class TCustomColorSelector : public TPanel {
public:
  explicit TCustomColorSelector(TComponent* owner = nullptr);

  // The panel's own colour (the background that the colour is mixed over) stays reachable.
  using TPanel::SetColor;

  // Each channel is its track bar's Position / Max.
  void GetColor(float& r, float& g, float& b, float& a) const;
  // Each track bar's Position := round(Max * value).
  void SetColor(float r, float g, float b, float a);

  bool ShowLabels() const { return showLabels_; }
  void SetShowLabels(bool showLabels);
  bool Initialized() const { return initialized_; }

  TLabel& Labels(TColorIdent row) const { return *labels_[row]; }
  TTrackBar& TrackBars(TColorIdent row) const { return *trackBars_[row]; }
  TPaintBox& GradientBoxes(TColorIdent row) const { return *gradientBoxes_[row]; }
  TPaintBox& Preview() const { return *preview_; }

  // Places the rows and the preview for the panel's size.
  void Layout();

protected:
  void BoundsChanged() override;
  void EnabledChanged() override;

private:
  TColorChannels CurrentColor() const;
  std::string CaptionOf(TColorIdent row) const;
  // A row's value changed: its caption follows and every strip and the preview are redrawn.
  void RowChanged(TColorIdent row);
  void PaintGradient(TColorIdent row);
  void PaintPreview();

  bool showLabels_ = true;
  bool initialized_ = false;
  std::array<TLabel*, 4> labels_{};  // owned as components, as are the others
  std::array<TTrackBar*, 4> trackBars_{};
  std::array<TPaintBox*, 4> gradientBoxes_{};
  TPaintBox* preview_ = nullptr;
};

class TColorSelector : public TCustomColorSelector {
public:
  using TCustomColorSelector::TCustomColorSelector;
};

}  // namespace tsq
