#include "ui/render_form.h"

#include "foundation/enum_helper.h"
#include "gl/context.h"
#include "gl/gl_loader.h"
#include "gl/render_control.h"
#include "render/background_renderer.h"
#include "items/item_2d.h"
#include "items/item_3d.h"
#include "kit/application.h"
#include "kit/check_box.h"
#include "kit/combo_box.h"
#include "kit/form_layout.h"
#include "kit/label.h"
#include "kit/panel.h"
#include "kit/speed_button.h"
#include "kit/timer.h"
#include "ui/context_surface.h"
#include "ui/mask_button_pictures.h"
#include "ui/preview_draw_variants.h"
#include "ui/render_panel.h"
#include "ui/renderer.h"
#include "ui/renderer_2d.h"
#include "ui/renderer_3d.h"
#include "ui/startup_timeline.h"

namespace tsq {

TRenderForm* RenderForm = nullptr;

namespace {

constexpr int kWidth = 455;
constexpr int kHeight = 475;
constexpr int kTopPanelHeight = 56;
constexpr int kColorMaskLeft = 150;
constexpr int kMaskButtonSize = 25;
// The row of the combo box and the mask buttons, under their labels.
constexpr int kSecondRowTop = 22;
constexpr int kSecondRowHeight = 26;
constexpr int kLockViewLeft = 236;
// How soon a frame that waited for the render thread's work is tried again: the work's end
// sends no event, so it is asked for.
constexpr uint32_t kFrameRetryMs = 8;

const TFormLayoutRegistration<TRenderForm> kLayout(&TRenderForm::BuildLayout);

template <typename T>
T* Place(TRenderForm& form, const char* name, TControl* parent, int left, int top, int width, int height) {
  auto* control = new T(&form);
  control->SetName(name);
  control->SetBounds(left, top, width, height);
  control->SetParent(parent);
  return control;
}

TSpeedButton* PlaceMaskButton(TRenderForm& form, const char* name, TControl* parent, int group,
                              TMaskChannel channel) {
  const int left = kColorMaskLeft + (group - 1) * kMaskButtonSize;
  // As high as the combo box beside them: Tab goes by the controls' middles, and so reaches the
  // combo box first, then the buttons from left to right.
  auto* button = Place<TSpeedButton>(form, name, parent, left, kSecondRowTop, kMaskButtonSize, kSecondRowHeight);
  button->SetGroupIndex(group);
  button->SetAllowAllUp(true);
  button->SetDown(true);
  button->SetGlyph(*NewMaskButtonPicture(channel));
  button->SetOnClick([&form](TComponent* sender) { form.MaskRedSBClick(sender); });
  // A Tab stop of its own that Space toggles, as GTK's toggle buttons are.
  button->SetCanFocus(true);
  return button;
}

}  // namespace

TRenderForm::TRenderForm(TComponent* owner)
    : TForm(owner), drawVariants_(std::make_unique<TPreviewDrawVariants>()) {}

// A form freed without its owner's destruction steps still lets go of its item and context.
TRenderForm::~TRenderForm() {
  if (context_) FormDestroy(this);
}

void TRenderForm::BuildLayout(TRenderForm& form) {
  form.SetName("RenderForm");
  form.SetCaption("Preview");
  form.SetBounds(form.Left(), form.Top(), kWidth, kHeight);

  auto* top = Place<TPanel>(form, "Panel1", &form, 0, 0, kWidth, kTopPanelHeight);
  top->SetAlign(TAlign::alTop);
  top->SetBevelOuter(TPanelBevel::bvNone);
  top->SetBevelInner(TPanelBevel::bvNone);
  form.panel1_ = top;
  form.blendingLabel_ = Place<TLabel>(form, "Label1", top, 8, 4, 130, 16);
  form.blendingLabel_->SetCaption("Blending:");
  form.blendingCB_ = Place<TComboBox>(form, "BlendingCB", top, 8, kSecondRowTop, 134, kSecondRowHeight);
  form.blendingCB_->SetStyle(TComboBoxStyle::csDropDownList);
  form.blendingCB_->SetOnChange([&form](TComponent* sender) { form.BlendingCBChange(sender); });
  form.colorMaskLabel_ = Place<TLabel>(form, "Label2", top, kColorMaskLeft, 4, kLockViewLeft - kColorMaskLeft - 4, 16);
  form.colorMaskLabel_->SetCaption("ColorMask:");
  form.maskRedSB_ = PlaceMaskButton(form, "MaskRedSB", top, 1, TMaskChannel::mcRed);
  form.maskGreenSB_ = PlaceMaskButton(form, "MaskGreenSB", top, 2, TMaskChannel::mcGreen);
  form.maskBlueSB_ = PlaceMaskButton(form, "MaskBlueSB", top, 3, TMaskChannel::mcBlue);
  form.maskAlphaSB_ = PlaceMaskButton(form, "MaskAlphaSB", top, 4, TMaskChannel::mcAlpha);
  // Its caption needs more room than is left beside the mask buttons: it sits above them, in
  // the labels' row, across the rest of the panel.
  form.lockViewCb_ = Place<TCheckBox>(form, "LockViewCb", top, kLockViewLeft, 0, kWidth - kLockViewLeft - 4, 22);
  form.lockViewCb_->SetCaption("Lock View on current Item");
  form.lockViewCb_->SetChecked(false);

  form.SetOnCreate([&form](TComponent* sender) { form.FormCreate(sender); });
  form.SetOnDestroy([&form](TComponent* sender) { form.FormDestroy(sender); });
  form.SetOnClose([&form](TComponent* sender, TCloseAction& action) { form.FormClose(sender, action); });
  form.SetVisible(true);
}

void TRenderForm::FormCreate(TComponent*) {
  renderPanel_ = new TRenderPanel(this, [this] { return Renderer(); });
  renderPanel_->SetName("RenderPanel");
  renderPanel_->SetBevelInner(TPanelBevel::bvNone);
  renderPanel_->SetBevelOuter(TPanelBevel::bvNone);
  renderPanel_->SetParent(this);
  renderPanel_->SetAlign(TAlign::alClient);
  renderPanel_->SetOnResize([this](TComponent*) { FrameChanged(); });
  retryTimer_ = new TTimer(this);
  retryTimer_->SetEnabled(false);
  retryTimer_->SetInterval(kFrameRetryMs);
  retryTimer_->SetOnTimer([this](TComponent*) {
    retryTimer_->SetEnabled(false);
    FrameChanged();
  });
  variantRetryTimer_ = new TTimer(this);
  variantRetryTimer_->SetEnabled(false);
  variantRetryTimer_->SetInterval(kFrameRetryMs);
  variantRetryTimer_->SetOnTimer([this](TComponent*) {
    variantRetryTimer_->SetEnabled(false);
    Application().WakeIdle();
  });
  CreateContext();
  LogStartupStep("preview GL context built");
  CreateRenderers();
  LogStartupStep("preview renderers created");
  blendMode_ = TglcBlendMode::bmNone;
  colorMask_.set(1).set(2).set(3).set(4);
  FillBlendingCB();
}

// Raises when the context cannot be made or activated: the program cannot run without it.
void TRenderForm::CreateContext() {
  const auto pixelFormat = TglcContext::MakePF(true, false, 1, 32, 24, 0, 0, 0, 0);
  context_ = TglcContext::GetPlatformClass().Create(renderPanel_, pixelFormat, nullptr);
  context_->BuildContext();
  context_->SetVSync(true);
  if (TRenderControl* surface = ContextSurface(*context_)) {
    surface->SetOnExpose([this](TComponent* sender) { ExposeSurface(sender); });
    // The view answers the mouse only; as a Tab stop it would take the focus without showing it.
    surface->SetCanFocus(false);
  }
  // From now on the render thread, whenever it starts, shares this context's objects.
  SetBackgroundRendererShareContext(context_.get());
}

void TRenderForm::CreateRenderers() {
  idleRenderer_ = std::make_unique<TIdleRenderer>(renderPanel_);
  renderer2D_ = std::make_unique<TRenderer2D>(renderPanel_);
  // Reads the built-in meshes into GL buffers: the context is current now.
  renderer3D_ = std::make_unique<TRenderer3D>(renderPanel_);
  idleRenderer_->SetOnChange([this] { FrameChanged(); });
  renderer2D_->SetOnChange([this] { FrameChanged(); });
  renderer3D_->SetOnChange([this] { FrameChanged(); });
  renderer_ = idleRenderer_.get();
}

void TRenderForm::FillBlendingCB() {
  blendingCB_->Items().Clear();
  for (TglcBlendMode mode : TutlEnumHelper<TglcBlendMode>::Values())
    blendingCB_->Items().AddObject(TutlEnumHelper<TglcBlendMode>::ToString(mode), static_cast<std::intptr_t>(mode));
  blendingCB_->SetItemIndex(static_cast<int>(TglcBlendMode::bmNone));
}

void TRenderForm::FormDestroy(TComponent*) {
  if (retryTimer_) retryTimer_->SetEnabled(false);
  if (variantRetryTimer_) variantRetryTimer_->SetEnabled(false);
  StopPreparingDrawVariants();
  // Its GL objects belong to the context, which goes below.
  if (context_) {
    if (!context_->IsActive()) context_->Activate();
    drawVariants_->Release();
  }
  UnwatchItem();
  item_ = nullptr;
  renderer_ = nullptr;
  idleRenderer_.reset();
  renderer3D_.reset();
  renderer2D_.reset();
  SetBackgroundRendererShareContext(nullptr);
  context_.reset();
}

void TRenderForm::FormClose(TComponent*, TCloseAction& action) { action = TCloseAction::caHide; }

void TRenderForm::BlendingCBChange(TComponent*) {
  const int index = blendingCB_->ItemIndex();
  if (index < 0) return;
  blendMode_ = static_cast<TglcBlendMode>(blendingCB_->Items().Objects(index));
  FrameChanged();
}

void TRenderForm::MaskRedSBClick(TComponent* sender) {
  auto* button = dynamic_cast<TSpeedButton*>(sender);
  if (!button || button->GroupIndex() < 1 || button->GroupIndex() > 4) return;
  colorMask_.set(static_cast<size_t>(button->GroupIndex()), button->Down());
  FrameChanged();
}

void TRenderForm::DoShow() {
  TForm::DoShow();
  FrameChanged();
  if (drawVariants_->Pending() && drawVariantsIdleId_ == 0)
    drawVariantsIdleId_ = Application().AddOnIdleHandler([this](TComponent*, bool& done) { PrepareDrawVariantIdle(done); });
}

bool TRenderForm::DrawVariantsPending() const { return drawVariants_->Pending(); }

// One variant per idle step, and only while the window shows: its drawing is the window's. The
// step waits for no GL work of the render thread, as a frame does.
void TRenderForm::PrepareDrawVariantIdle(bool& done) {
  if (!Visible() || !context_ || !drawVariants_->Pending()) {
    StopPreparingDrawVariants();
    return;
  }
  if (!context_->IsActive()) context_->Activate();
  TGuiFrameGate gate(BackgroundRenderGate());
  if (!gate.Open()) {
    variantRetryTimer_->SetEnabled(true);
    return;
  }
  SetFrameState();
  drawVariants_->DrawNext(static_cast<float>(renderPanel_->ClientWidth()), static_cast<float>(renderPanel_->ClientHeight()));
  ResetFrameState();
  done = !drawVariants_->Pending();
}

void TRenderForm::StopPreparingDrawVariants() {
  if (drawVariantsIdleId_ == 0) return;
  Application().RemoveOnIdleHandler(drawVariantsIdleId_);
  drawVariantsIdleId_ = 0;
}

void TRenderForm::SetItem(TItem* item) {
  if (item == item_) return;
  UnwatchItem();
  // The texture view shows the item minified as often as not.
  if (auto* shown = dynamic_cast<TItem2D*>(item_)) shown->RemoveMipmapUser();
  if (auto* next = dynamic_cast<TItem2D*>(item)) next->AddMipmapUser();
  item_ = item;
  renderer_ = idleRenderer_.get();
  if (auto* item2D = dynamic_cast<TItem2D*>(item)) {
    renderer2D_->SetItem(item2D);
    renderer_ = renderer2D_.get();
  } else if (auto* item3D = dynamic_cast<TItem3D*>(item)) {
    renderer3D_->SetItem(item3D);
    renderer_ = renderer3D_.get();
  }
  WatchItem(item);
  FrameChanged();
}

// Every change of a texture ends in a change of its item's status, so the status tells when a
// new frame is due; the end of the item ends its showing too.
void TRenderForm::WatchItem(TItem* item) {
  if (!item) return;
  watchedItem_ = item;
  item->AddStatusChangedHandler(TStatusChangedEvent(this, &TRenderForm::ItemStatusChanged));
  // A 3D item's scene and view change without its status.
  if (auto* item3D = dynamic_cast<TItem3D*>(item))
    item3D->AddSceneChangedHandler(TSceneChangedEvent(this, &TRenderForm::ItemSceneChanged));
}

void TRenderForm::UnwatchItem() {
  if (!watchedItem_) return;
  watchedItem_->RemoveStatusChangedHandler(TStatusChangedEvent(this, &TRenderForm::ItemStatusChanged));
  if (auto* item3D = dynamic_cast<TItem3D*>(watchedItem_))
    item3D->RemoveSceneChangedHandler(TSceneChangedEvent(this, &TRenderForm::ItemSceneChanged));
  watchedItem_ = nullptr;
}

void TRenderForm::ItemStatusChanged(TItem* sender, TItemStatus newStatus, TItemStatus) {
  if (sender != item_) return;
  if (newStatus == isDestroy) {
    SetItem(nullptr);
    if (renderer2D_->Item() == sender) renderer2D_->SetItem(nullptr);
    if (renderer3D_->Item() == sender) renderer3D_->SetItem(nullptr);
    return;
  }
  FrameChanged();
}

void TRenderForm::ItemSceneChanged(TItem* sender) {
  if (sender == item_) FrameChanged();
}

void TRenderForm::FrameChanged() {
  if (framePending_) return;
  framePending_ = true;
  Application().WakeIdle();
}

// X asks for the window's contents again: the previous frame goes back at once, and the next
// frame follows as soon as it can be drawn.
void TRenderForm::ExposeSurface(TComponent* sender) {
  if (auto* surface = dynamic_cast<TRenderControl*>(sender); surface && surface->HandleAllocated())
    lastFrame_.PaintOn(*surface);
  FrameChanged();
}

bool TRenderForm::ShownItemBusy() const {
  if (!item_) return false;
  const TItemStatus status = item_->Status();
  return status == isUpdating || status == isWaiting;
}

bool TRenderForm::ShownMipmapsOnTheWay() const {
  if (auto* item2D = dynamic_cast<const TItem2D*>(item_)) return item2D->MipmapsOnTheWay();
  if (auto* item3D = dynamic_cast<const TItem3D*>(item_)) return item3D->MapMipmapsOnTheWay();
  return false;
}

void TRenderForm::RetryFrameSoon() {
  if (retryTimer_) retryTimer_->SetEnabled(true);
}

void TRenderForm::Render() {
  if (!Visible() || !context_ || !renderer_ || !framePending_) return;
  framePending_ = false;
  if (ShownItemBusy()) return;
  // A frame drawn now would show the texture's level 0 alone, and nothing would call for the
  // next one: it is tried again shortly.
  if (ShownMipmapsOnTheWay()) {
    RetryFrameSoon();
    return;
  }
  // Another context may have been made current on this thread meanwhile.
  if (!context_->IsActive()) context_->Activate();
  // No job starts while the frame holds the gate, so nothing can make the swap wait.
  TGuiFrameGate gate(BackgroundRenderGate());
  if (!gate.Open()) {
    RetryFrameSoon();
    return;
  }
  // Mesa's software driver learns the window's size only at a swap, so the window's first frame
  // and the first after a resize go into buffers of another size: they do not show what the
  // window shows, and one more frame follows them.
  const TPoint size{renderPanel_->ClientWidth(), renderPanel_->ClientHeight()};
  const bool buffersFitWindow = size == lastFrameSize_;
  SetFrameState();
  renderer_->Render();
  if (onFrameDrawn_ && buffersFitWindow) onFrameDrawn_();
  ResetFrameState();
  lastFrame_.Capture(size.X, size.Y);
  context_->SwapBuffers();
  if (!buffersFitWindow) {
    lastFrameSize_ = size;
    FrameChanged();
  }
}

void TRenderForm::SetFrameState() {
  gl::glClearColor(0, 0, 0, 0);
  gl::glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  gl::glViewport(0, 0, renderPanel_->ClientWidth(), renderPanel_->ClientHeight());
  gl::glEnable(GL_BLEND);
  ApplyBlendMode(blendMode_);
  gl::glColorMask(colorMask_.test(1), colorMask_.test(2), colorMask_.test(3), colorMask_.test(4));
}

void TRenderForm::ResetFrameState() {
  gl::glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  gl::glDisable(GL_BLEND);
}

int TRenderForm::NarrowestWidth() const { return lockViewCb_->Left() + lockViewCb_->NaturalWidth() + 4; }

}  // namespace tsq
