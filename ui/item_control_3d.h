#pragma once
// The node window of the 3D preview item: it has no 2D result to show, so its preview is a
// fixed picture from the data archive.
#include <memory>

#include "ui/item_control.h"

namespace tsq {

class TBitmap;

class TItemControl3D : public TItemControl {
public:
  explicit TItemControl3D(TComponent* owner);
  ~TItemControl3D() override;

  static TItemControl* Create(TControl* owner, TItem* item);

  // Empty when the data archive has no picture.
  const TBitmap& Image() const { return *image_; }

protected:
  void Setup(TControl* owner, TItem* item) override;
  void DrawPreview(TCanvas& canvas) override;

private:
  std::unique_ptr<TBitmap> image_;
};

}  // namespace tsq
