/*
 * Reads one fixed picture while the window is being set up and later paints that copy centred in
 * the preview.
 */
#include "ui/item_control_3d.h"

#include "foundation/vfs_manager.h"
#include "kit/bitmap.h"
#include "kit/canvas.h"
#include "kit/form_layout.h"

namespace tsq {
namespace {

constexpr const char* kPreviewPicture = "data/preview3D.png";
constexpr int kPreviewWidth = 100;
constexpr int kPreviewHeight = 75;

// The same stored layout as every node window.
const TFormLayoutRegistration<TItemControl3D> kLayout(
    [](TItemControl3D& form) { TItemControl::BuildLayout(form); });

}  // namespace

TItemControl3D::TItemControl3D(TComponent* owner) : TItemControl(owner), image_(std::make_unique<TBitmap>()) {}

TItemControl3D::~TItemControl3D() = default;

TItemControl* TItemControl3D::Create(TControl* owner, TItem* item) { return CreateOf<TItemControl3D>(owner, item); }

void TItemControl3D::Setup(TControl* owner, TItem* item) {
  TItemControl::Setup(owner, item);
  IStreamHandlePtr handle;
  // When the read fails, image_ stays empty and the window is still made; an exception from here
  // makes CreateOf delete the window.
  if (VfsManager().ReadFile(kPreviewPicture, handle)) image_->LoadFromStream(*HandleToStream(handle));
}

void TItemControl3D::DrawPreview(TCanvas& canvas) {
  // Also covers a paint that comes before Setup has loaded the picture.
  if (image_->GetEmpty()) return;
  // An 80 x 75 picture lands at (10, 0); one 120 wide starts at -10.
  canvas.Draw((kPreviewWidth - image_->Width()) / 2, (kPreviewHeight - image_->Height()) / 2, *image_);
}

}  // namespace tsq
