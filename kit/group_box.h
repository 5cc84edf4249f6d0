#pragma once
// A group box: a frame with a caption at its top edge around controls that belong together.
// Children are placed in the area inside the frame, below the caption.
#include <string>

#include "kit/control.h"

namespace tsq {

class TGroupBox : public TControl {
public:
  explicit TGroupBox(TComponent* owner = nullptr);

  const std::string& Caption() const { return caption_; }
  void SetCaption(std::string caption);

  int ClientWidth() const override;
  int ClientHeight() const override;

  void HandleInnerAllocate(int width, int height);

protected:
  GtkWidget* CreateWidget() override;
  GtkWidget* TextWidget() const override;

private:
  struct TFrameEdges {
    int side, top, bottom;
  };
  TFrameEdges FrameEdges() const;

  std::string caption_;
  int innerWidth_ = -1;  // the inner area as GTK last allocated it
  int innerHeight_ = -1;
};

}  // namespace tsq
