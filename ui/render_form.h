#pragma once
// The preview window: shows the active item large, a 2D item's texture panned and zoomed with
// the mouse, blended onto black with a chosen blend mode and with chosen colour channels only.
// It owns the GUI thread's GL context, which the background render thread shares, so it is made
// before the first render job. Closing it only hides it.
//
// Frames are drawn by Render, which the main window's idle handler calls. Render draws only
// when something that shows changed since the last frame (the item or its texture, the view,
// mask, blending, size, an expose) and never while the window is hidden; every such change
// wakes the idle handlers, so the idle handler may report that it is done.
//
// The window never waits for the render thread: it draws only finished results, and only when
// drawing waits for no GL work of the render thread (render/render_gate.h). Until then it keeps
// showing its previous frame: a frame due while the item shown is busy follows the item's
// change of status, one held back by the render thread's work is tried again a few
// milliseconds later, and an expose meanwhile puts the previous frame back from a copy.
//
// While the program idles after the window shows, the window draws each variant of its texture
// view once ahead of its first use (ui/preview_draw_variants.h), so that the GL driver's
// compiles of those variants fall into idle steps and not into a user's.
#include <bitset>
#include <functional>
#include <memory>

#include "gl/blend_mode.h"
#include "items/item_status.h"
#include "kit/form.h"
#include "ui/preview_frame_copy.h"

namespace tsq {

class TCheckBox;
class TComboBox;
class TglcContext;
class TItem;
class TLabel;
class TPanel;
class TRenderPanel;
class TRenderer;
class TIdleRenderer;
class TPreviewDrawVariants;
class TRenderer2D;
class TRenderer3D;
class TSpeedButton;
class TTimer;

// The colour channels written: 1 red, 2 green, 3 blue, 4 alpha (0 is unused).
using TColorMask = std::bitset<5>;

class TRenderForm : public TForm {
public:
  explicit TRenderForm(TComponent* owner);
  ~TRenderForm() override;

  static void BuildLayout(TRenderForm& form);

  // Chooses the renderer for item: a 2D item's texture view, a 3D item's 3D view, else the idle
  // one. The texture view keeps its pan and zoom, a 3D item its own view. The item must stay alive while it is shown; one that is freed
  // all the same is let go when it announces its end.
  void SetItem(TItem* item);
  // Draws one frame when one is due (see above); GUI thread.
  void Render();
  // Whether a frame is due at the next Render: something changed since the last frame, and the
  // frame is not held back until the item shown is done or the render thread's work is.
  bool FramePending() const { return framePending_; }

  TItem* Item() const { return item_; }
  TglcContext* Context() const { return context_.get(); }
  TRenderer* Renderer() const { return renderer_; }
  TIdleRenderer* IdleRenderer() const { return idleRenderer_.get(); }
  TRenderer2D* Renderer2D() const { return renderer2D_.get(); }
  TRenderer3D* Renderer3D() const { return renderer3D_.get(); }
  TglcBlendMode BlendMode() const { return blendMode_; }
  TColorMask ColorMask() const { return colorMask_; }
  TRenderPanel* RenderPanel() const { return renderPanel_; }
  TCheckBox* LockViewCb() const { return lockViewCb_; }
  // The width that shows the settings above the picture whole, in the theme's font.
  int NarrowestWidth() const;

  // Runs after each frame is drawn, before the buffers are swapped, with the context current:
  // what the frame drew can be read back from the back buffer then. A frame drawn into buffers
  // that do not have the window's size yet (the first, and the first after a resize) is not
  // reported: the frame that follows it is.
  void SetOnFrameDrawn(std::function<void()> handler) { onFrameDrawn_ = std::move(handler); }
  // Whether variants of the drawing are left to draw ahead of their first use, which the idle
  // steps after the window shows do (ui/preview_draw_variants.h).
  bool DrawVariantsPending() const;

  // Handlers bound by the stored layout.
  void FormCreate(TComponent* sender);
  void FormDestroy(TComponent* sender);
  void FormClose(TComponent* sender, TCloseAction& action);
  void BlendingCBChange(TComponent* sender);
  void MaskRedSBClick(TComponent* sender);

protected:
  void DoShow() override;

private:
  void CreateContext();
  void CreateRenderers();
  void FillBlendingCB();
  // The state every frame starts with: cleared buffers, the viewport, blending and channels;
  // and the state other drawing of the context expects back.
  void SetFrameState();
  void ResetFrameState();
  void PrepareDrawVariantIdle(bool& done);
  void StopPreparingDrawVariants();
  // The item shown is between two results; its next status change brings the frame.
  bool ShownItemBusy() const;
  // The texture shown still gets its mipmaps, which come without a status change.
  bool ShownMipmapsOnTheWay() const;
  // The frame waits for the render thread's work: Render tries again shortly.
  void RetryFrameSoon();
  void ExposeSurface(TComponent* sender);
  void WatchItem(TItem* item);
  void UnwatchItem();
  void ItemStatusChanged(TItem* sender, TItemStatus newStatus, TItemStatus oldStatus);
  void ItemSceneChanged(TItem* sender);
  // Something that shows changed: the next Render draws.
  void FrameChanged();

  // Controls of the stored layout, owned by the form.
  TPanel* panel1_ = nullptr;
  TLabel* blendingLabel_ = nullptr;
  TComboBox* blendingCB_ = nullptr;
  TLabel* colorMaskLabel_ = nullptr;
  TSpeedButton* maskRedSB_ = nullptr;
  TSpeedButton* maskGreenSB_ = nullptr;
  TSpeedButton* maskBlueSB_ = nullptr;
  TSpeedButton* maskAlphaSB_ = nullptr;
  TCheckBox* lockViewCb_ = nullptr;

  TRenderPanel* renderPanel_ = nullptr;  // owned by the form
  std::unique_ptr<TglcContext> context_;
  std::unique_ptr<TIdleRenderer> idleRenderer_;
  std::unique_ptr<TRenderer2D> renderer2D_;
  std::unique_ptr<TRenderer3D> renderer3D_;
  TRenderer* renderer_ = nullptr;
  TglcBlendMode blendMode_ = TglcBlendMode::bmNone;
  TColorMask colorMask_;
  TItem* item_ = nullptr;
  TItem* watchedItem_ = nullptr;
  bool framePending_ = true;
  TTimer* retryTimer_ = nullptr;  // owned by the form
  TPoint lastFrameSize_;  // the panel's size at the last swap
  TPreviewFrameCopy lastFrame_;
  std::function<void()> onFrameDrawn_;
  std::unique_ptr<TPreviewDrawVariants> drawVariants_;
  int drawVariantsIdleId_ = 0;
  TTimer* variantRetryTimer_ = nullptr;  // owned by the form
};

extern TRenderForm* RenderForm;

}  // namespace tsq
