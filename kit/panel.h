#pragma once
// A panel: a container with an optional caption, raised or lowered bevels and a single border.
// With AutoSize it fits its size to its children: aligned ones with their preferred sizes and
// border spacing, the others with their bounds.
#include <string>

#include "kit/control.h"
#include "kit/label.h"

namespace tsq {

enum class TPanelBevel { bvNone, bvLowered, bvRaised };
enum class TBorderStyle { bsNone, bsSingle };

class TPanel : public TControl {
public:
  explicit TPanel(TComponent* owner = nullptr);

  const std::string& Caption() const { return caption_; }
  void SetCaption(std::string caption);
  void SetAlignment(TAlignment alignment);
  void SetBevelInner(TPanelBevel bevel);
  TPanelBevel BevelOuter() const { return bevelOuter_; }
  void SetBevelOuter(TPanelBevel bevel);
  void SetBorderStyle(TBorderStyle style);
  // The width of the frame that bevels and border draw along the edges.
  int FrameWidth() const;
  // The caption as GTK shows it, for tests.
  std::string ShownCaption();

protected:
  GtkWidget* CreateWidget() override;
  GtkWidget* TextWidget() const override { return label_; }
  void Paint(GdkEventExpose* event) override;
  void AdjustSize() override;
  void Resize() override;

private:
  void PlaceCaption();

  std::string caption_;
  TAlignment alignment_ = TAlignment::taCenter;
  TPanelBevel bevelInner_ = TPanelBevel::bvNone;
  TPanelBevel bevelOuter_ = TPanelBevel::bvRaised;
  TBorderStyle borderStyle_ = TBorderStyle::bsNone;
  GtkWidget* label_ = nullptr;
  bool adjusting_ = false;
};

}  // namespace tsq
