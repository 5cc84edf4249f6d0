#include "ui/item_control.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "foundation/exceptions.h"
#include "foundation/scope_exit.h"
#include "items/buffered_item.h"
#include "items/busy_sources.h"
#include "items/item_2d.h"
#include "items/picture_file_save.h"
#include "items/texture_item.h"
#include "kit/canvas.h"
#include "kit/desktop_font.h"
#include "kit/form_layout.h"
#include "kit/input_block.h"
#include "kit/input_box.h"
#include "kit/key_codes.h"
#include "kit/label.h"
#include "kit/menu_item.h"
#include "kit/paint_box.h"
#include "kit/panel.h"
#include "kit/popup_menu.h"
#include "kit/scroll_box.h"
#include "kit/speed_button.h"
#include "ui/arrow_canvas.h"
#include "ui/item_control_host.h"
#include "ui/load_anim_gif.h"
#include "ui/select_source_form.h"

namespace tsq {
namespace {

constexpr int kWidth = 100;
constexpr int kPreviewHeight = 75;
constexpr int kCaptionHeight = 20;
constexpr int kInfoHeight = 12;
constexpr int kInfoFontSize = 7;
constexpr int kAnimInset = 10;
// The caption bar shows a caption's start; no glyph of its font is narrower than a pixel, so
// no more characters than this fit in its width, however long the caption the item keeps.
constexpr size_t kShownCaptionLength = kWidth;
// The colour of an active window's caption bar.
constexpr TColor kActiveCaptionColor = RGBToColor(0x99, 0xB4, 0xD1);
// The caption bar of the window that has the keyboard focus: dark, with white text.
constexpr TColor kFocusedCaptionColor = RGBToColor(0x1F, 0x4E, 0x8C);

const TFormLayoutRegistration<TItemControl> kLayout(&TItemControl::BuildLayout);

enum TMenuTag { mtRename = 0, mtLoadTexture = 1, mtSaveTexture = 2, mtUpdateTexture = 3, mtDelete = 4 };

template <class T>
T* Make(TItemControl& form, const char* name, TControl* parent) {
  auto* control = new T(&form);
  control->SetName(name);
  control->SetParent(parent);
  return control;
}

TPanel* MakeBar(TItemControl& form, const char* name, TControl* parent, TAlign align, int width, int height) {
  auto* bar = Make<TPanel>(form, name, nullptr);
  bar->SetBounds(0, 0, width, height);
  bar->SetAlign(align);
  bar->SetAlignment(TAlignment::taLeftJustify);
  bar->SetBevelOuter(TPanelBevel::bvNone);
  bar->SetParent(parent);
  return bar;
}

TMenuItem* AddEntry(TItemControl& form, TPopupMenu& menu, const char* name, const char* caption, int tag,
                    const char* stockImage) {
  auto* entry = new TMenuItem(&form);
  entry->SetName(name);
  entry->SetCaption(caption);
  entry->SetTag(tag);
  if (stockImage != nullptr) entry->SetStockImage(stockImage);
  if (tag >= 0) entry->SetOnClick([&form](TComponent* sender) { form.RenameMIClick(sender); });
  menu.Items()->Add(entry);
  return entry;
}

IItemControlHost& Host() {
  IItemControlHost* host = ItemControlHost();
  if (host == nullptr) throw EInvalidOperation("there is no main window to ask for a file");
  return *host;
}

}  // namespace

void TItemControl::BuildLayout(TItemControl& f) {
  f.SetName("ItemControl");
  // The preview keeps its size whatever the desktop's font, and the info line its small font of
  // a fixed size: the caption bar grows with its text, and the window as wide as the caption
  // needs, so that a caption that fits at the layout's font fits at any larger one (the width of
  // a text grows with its font's size).
  f.SetScaled(false);
  // A canvas holds thousands of node windows: none of their parts has a GDK window of its own,
  // which would make GDK recompute the clip of every other one on each show, move and raise.
  f.SetWindowless(true);
  const double scale = LayoutScale();
  f.placeScale_ = scale;
  const int width = ScaleToFont(kWidth, scale);
  const int captionHeight = ScaleToFont(kCaptionHeight, scale);
  f.SetBounds(f.Left(), f.Top(), width, captionHeight + kPreviewHeight + kInfoHeight);

  auto* wrapper = Make<TPanel>(f, "ContentWrapper", nullptr);
  wrapper->SetAlign(TAlign::alClient);
  wrapper->SetDragMode(TDragMode::dmAutomatic);
  wrapper->SetParent(&f);
  f.contentWrapper_ = wrapper;

  auto* caption = MakeBar(f, "CaptionPan", wrapper, TAlign::alTop, width, captionHeight);
  caption->SetColor(kActiveCaptionColor);
  caption->SetVisible(false);
  f.captionPan_ = caption;
  auto* label = Make<TLabel>(f, "CaptionLab", nullptr);
  // The close button is square: the caption bar's height wide.
  label->SetBounds(4, 2, width - captionHeight - 4, captionHeight - 4);
  label->SetParent(caption);
  f.captionLab_ = label;
  for (TControl* bar : std::initializer_list<TControl*>{caption, label}) {
    bar->SetOnMouseDown([&f](TComponent* s, TMouseButton b, TShiftState sh, int x, int y) {
      f.CaptionPanMouseDown(s, b, sh, x, y);
    });
    bar->SetOnMouseMove([&f](TComponent* s, TShiftState sh, int x, int y) { f.CaptionPanMouseMove(s, sh, x, y); });
    bar->SetOnMouseUp([&f](TComponent* s, TMouseButton b, TShiftState sh, int x, int y) {
      f.CaptionPanMouseUp(s, b, sh, x, y);
    });
  }
  auto* close = Make<TSpeedButton>(f, "CloseSpdBt", nullptr);
  close->SetBounds(width - captionHeight, 0, captionHeight, captionHeight);
  close->SetAlign(TAlign::alRight);
  close->SetGlyphStock("gtk-close");
  close->SetOnClick([&f](TComponent* s) { f.CloseSpdBtClick(s); });
  close->SetParent(caption);
  f.closeSpdBt_ = close;

  auto* info = MakeBar(f, "InfoPanel", wrapper, TAlign::alBottom, width, kInfoHeight);
  info->Font().SetSize(kInfoFontSize);
  f.infoPanel_ = info;

  auto* menu = new TPopupMenu(&f);
  menu->SetName("MainPM");
  menu->SetOnPopup([&f](TComponent* s) { f.MainPMPopup(s); });
  f.mainPM_ = menu;
  AddEntry(f, *menu, "RenameMI", "&Rename", mtRename, "gtk-edit");
  AddEntry(f, *menu, "N1", "-", -1, nullptr);
  f.loadTextureMI_ = AddEntry(f, *menu, "LoadTextureMI", "&Load Texture", mtLoadTexture, "gtk-open");
  f.saveTextureMI_ = AddEntry(f, *menu, "SaveTextureMI", "&Save Texture", mtSaveTexture, "gtk-save");
  f.updateTextureMI_ = AddEntry(f, *menu, "UpdateTextureMI", "&Update Texture", mtUpdateTexture, "gtk-refresh");
  AddEntry(f, *menu, "N2", "-", -1, nullptr);
  AddEntry(f, *menu, "DeleteMI", "&Delete", mtDelete, "gtk-delete");

  auto* preview = Make<TPaintBox>(f, "PreviewPB", nullptr);
  preview->SetAlign(TAlign::alClient);
  preview->SetCursor(TCursor::crHandPoint);
  preview->SetPopupMenu(menu);
  preview->SetOnPaint([&f](TComponent* s) { f.PreviewPBPaint(s); });
  preview->SetOnMouseDown([&f](TComponent* s, TMouseButton b, TShiftState sh, int x, int y) {
    f.PreviewPBMouseDown(s, b, sh, x, y);
  });
  preview->SetOnMouseUp([&f](TComponent* s, TMouseButton b, TShiftState sh, int x, int y) {
    f.PreviewPBMouseUp(s, b, sh, x, y);
  });
  preview->SetOnStartDrag([&f](TComponent* s, std::unique_ptr<TDragObject>& o) { f.PreviewPBStartDrag(s, o); });
  preview->SetOnDragOver([&f](TComponent* s, TDragObject* src, int x, int y, TDragState st, bool& accept) {
    f.PreviewPBDragOver(s, src, x, y, st, accept);
  });
  preview->SetOnDragDrop([&f](TComponent* s, TDragObject* src, int x, int y) { f.PreviewPBDragDrop(s, src, x, y); });
  preview->SetParent(wrapper);
  f.previewPB_ = preview;
}

TItemControl* TItemControl::Create(TControl* owner, TItem* item) { return CreateOf<TItemControl>(owner, item); }

void TItemControl::Setup(TControl* owner, TItem* item) {
  SetItem(item);
  captionPan_->SetVisible(true);
  contentWrapper_->SetBorderStyle(TBorderStyle::bsSingle);
  contentWrapper_->SetBevelInner(TPanelBevel::bvRaised);
  contentWrapper_->SetBevelOuter(TPanelBevel::bvRaised);
  const TItemPosition position = item != nullptr ? item->Position() : TItemPosition();
  const int height = GetControlHeight();
  const TPoint centre = CanvasPointOf(position);
  SetBounds(centre.X - LayoutWidth() / 2, centre.Y - height / 2, LayoutWidth(), height);

  closing_ = false;
  // A window made for an item that is busy already (a loaded project recomputing) animates too.
  SetAnimating(item != nullptr && IsBusy(item->Status()));

  const std::string caption = item != nullptr ? item->Caption() : std::string();
  ShowCaption(caption);
  SetParent(owner);
  TellCanvasOfArrows();
  infoPanel_->SetCaption(item != nullptr ? item->GetDescription() : std::string());
  infoPanel_->Font().SetSize(kInfoFontSize);
  // Only 2D items can be dragged onto other windows.
  if (dynamic_cast<TItem2D*>(item) != nullptr) previewPB_->SetDragMode(TDragMode::dmAutomatic);
  // Tab reaches the window, which then takes its keys itself.
  SetCanFocus(true);
  Show();
}

TItemControl::~TItemControl() {
  TLoadAnimTicker::Instance().SetShowing(*this, false);
  SetItem(nullptr);
}

int TItemControl::GetControlHeight() const { return infoPanel_->Height() + captionPan_->Height() + kPreviewHeight; }

// At a scale of 1 or more, a position taken to the canvas and back is the position again.
TPoint TItemControl::CanvasPointOf(const TItemPosition& position) const {
  return TPoint{static_cast<int>(std::lround(position.X * placeScale_)),
                static_cast<int>(std::lround(position.Y * placeScale_))};
}

TItemPosition TItemControl::ItemPositionAt(TPoint canvasPoint) const {
  return TItemPosition{static_cast<int32_t>(std::lround(canvasPoint.X / placeScale_)),
                       static_cast<int32_t>(std::lround(canvasPoint.Y / placeScale_))};
}

void TItemControl::SetItem(TItem* item) {
  if (item == item_) return;
  if (item_ != nullptr) {
    item_->RemoveStatusChangedHandler(StatusHandler());
    ListenToSources(item_, false);
  }
  item_ = item;
  if (item_ != nullptr) {
    item_->AddStatusChangedHandler(StatusHandler());
    ListenToSources(item_, true);
  }
  TellCanvasOfArrows();
}

void TItemControl::ListenToSources(TItem* item, bool listen) {
  auto* consumer = dynamic_cast<IItemConsumer*>(item);
  if (consumer == nullptr) return;
  if (listen)
    consumer->AddSourceChangedHandler(SourcesHandler());
  else
    consumer->RemoveSourceChangedHandler(SourcesHandler());
}

void TItemControl::ItemStatusChanged(TItem* item, TItemStatus newStatus, TItemStatus) {
  SetAnimating(IsBusy(newStatus));
  if (newStatus == isNormal) {
    const TPoint centre = CanvasPointOf(item->Position());
    SetBounds(centre.X - Width() / 2, centre.Y - Height() / 2, LayoutWidth(), GetControlHeight());
  }
  infoPanel_->SetCaption(item->GetDescription());
  if (newStatus == isDestroy && Visible()) Close();
}

void TItemControl::ItemSourcesChanged(TItem*, int32_t) {
  TellCanvasOfArrows();
  InvalidateParent();
}

void TItemControl::SetAnimating(bool animating) {
  animating_ = animating;
  TLoadAnimTicker::Instance().SetShowing(*this, animating);
  previewPB_->Invalidate();
}

bool TItemControl::LoadAnimInView() {
  if (!Visible()) return false;
  auto* canvas = dynamic_cast<TScrollBox*>(Parent());
  if (canvas == nullptr) return true;
  const TPoint scroll = canvas->ScrollPosition();
  return Left() < scroll.X + canvas->Width() && Left() + Width() > scroll.X && Top() < scroll.Y + canvas->Height() &&
         Top() + Height() > scroll.Y;
}

// The preview paints the frame that is due, scaled once for every window that shows it.
void TItemControl::RedrawLoadAnim() { previewPB_->Invalidate(); }

void TItemControl::ShowCaption(const std::string& caption) {
  size_t end = 0;
  for (size_t characters = 0; end < caption.size() && characters < kShownCaptionLength; ++characters) {
    ++end;
    while (end < caption.size() && (static_cast<unsigned char>(caption[end]) & 0xC0) == 0x80) ++end;
  }
  const std::string shown = caption.substr(0, end);
  SetCaption(shown);
  captionLab_->SetCaption(shown);
}

void TItemControl::Resize() {
  TForm::Resize();
  BoundsChanged();
}

void TItemControl::BoundsChanged() {
  TForm::BoundsChanged();
  ComeToTop();
  if (item_ != nullptr) item_->SetPosition(ItemPositionAt(TPoint{Left() + Width() / 2, Top() + Height() / 2}));
  TellCanvasOfArrows();
  UpdateAnimRect();
  InvalidateParent();
}

// The largest square centred in the client area, 10 pixels inside its shorter sides.
void TItemControl::UpdateAnimRect() {
  const int w = ClientWidth();
  const int h = ClientHeight();
  const int side = std::max(std::min(w, h) - 2 * kAnimInset, 0);
  if (h < w) {
    const int c = (w - h) / 2;
    animRect_ = Bounds(c + kAnimInset, kAnimInset, side, side);
  } else {
    const int c = (h - w) / 2;
    animRect_ = Bounds(kAnimInset, c + kAnimInset, side, side);
  }
}

void TItemControl::ComeToTop() {
  // Counts every raise of the process: the last window raised has the largest value.
  static int64_t raises = 0;
  BringToFront();
  if (item_ != nullptr) item_->SetStacking(++raises);
}

void TItemControl::TellCanvasOfArrows() {
  if (auto* canvas = dynamic_cast<IArrowCanvas*>(Parent())) canvas->ArrowsChanged(*this);
}

void TItemControl::InvalidateParent() {
  if (Parent() != nullptr) Parent()->Invalidate();
}

void TItemControl::PreviewPBPaint(TComponent*) {
  TCanvas& canvas = previewPB_->Canvas();
  canvas.Pen().Color = clWhite;
  canvas.Pen().Style = TPenStyle::psSolid;
  canvas.Brush().Color = clWhite;
  canvas.Brush().Style = TBrushStyle::bsSolid;
  canvas.FillRect(Rect(0, 0, canvas.Width(), canvas.Height()));
  if (animating_) {
    canvas.StretchDraw(animRect_, LoadAnimGif());
    // Painted, so in view again: the ticker drops a window it finds out of view.
    TLoadAnimTicker::Instance().SetShowing(*this, true);
  } else if (item_ != nullptr)
    DrawPreview(canvas);
}

void TItemControl::DrawPreview(TCanvas& canvas) { item_->DrawPreview(canvas); }

// Activating docks the item's settings below the canvas, which then shrinks or scrolls: under
// a press that may start a drag of the preview, the window it was dropped on would no longer be
// under the pointer. Such a press activates on its release, when no drag came of it.
void TItemControl::PreviewPBMouseDown(TComponent*, TMouseButton button, TShiftState, int, int) {
  const bool mayDrag = button == TMouseButton::mbLeft && previewPB_->DragMode() == TDragMode::dmAutomatic;
  if (mayDrag) {
    ComeToTop();
    return;
  }
  ActivateByPointer();
}

// The release of a drag is the drag's: it reaches no mouse-up handler.
void TItemControl::PreviewPBMouseUp(TComponent*, TMouseButton button, TShiftState, int, int) {
  if (button == TMouseButton::mbLeft && previewPB_->DragMode() == TDragMode::dmAutomatic) ActivateByPointer();
}

void TItemControl::ActivateByPointer() {
  Activate();
  ComeToTop();
  // The keyboard goes on from the window clicked.
  SetFocus();
}

void TItemControl::KeyDown(uint32_t& key, TShiftState shift) {
  TForm::KeyDown(key, shift);
  const bool plain = !shift.Contains(TShiftStateEnum::ssCtrl) && !shift.Contains(TShiftStateEnum::ssAlt);
  TItemControl* next = nullptr;
  switch (key) {
    case kKeyLeft: case kKeyPadLeft: next = NeighbourTowards(-1, 0); break;
    case kKeyRight: case kKeyPadRight: next = NeighbourTowards(1, 0); break;
    case kKeyUp: case kKeyPadUp: next = NeighbourTowards(0, -1); break;
    case kKeyDown: case kKeyPadDown: next = NeighbourTowards(0, 1); break;
    case kKeyReturn: case kKeyPadEnter: case kKeySpace:
      if (!plain) return;
      key = 0;
      Activate();
      ComeToTop();
      return;
    case kKeyF10:
      if (!shift.Contains(TShiftStateEnum::ssShift) || !plain) return;
      key = 0;
      ShowContextMenu();
      return;
    case kKeyMenu:
      key = 0;
      ShowContextMenu();
      return;
    default: return;
  }
  // An arrow stays with this window when there is none that way.
  key = 0;
  if (next != nullptr) next->SetFocus();
}

TItemControl* TItemControl::NeighbourTowards(int dx, int dy) const {
  if (Parent() == nullptr) return nullptr;
  const TPoint from{Left() + Width() / 2, Top() + Height() / 2};
  TItemControl* best = nullptr;
  long bestCost = 0;
  for (int i = 0; i < Parent()->ControlCount(); ++i) {
    auto* other = dynamic_cast<TItemControl*>(Parent()->Controls(i));
    if (other == nullptr || other == this || other->Closing() || !other->Visible()) continue;
    const long x = other->Left() + other->Width() / 2 - from.X;
    const long y = other->Top() + other->Height() / 2 - from.Y;
    const long along = x * dx + y * dy;
    if (along <= 0) continue;
    // Straight ahead is nearer than the same distance aside.
    const long cost = along + 2 * std::abs(x * dy + y * dx);
    if (best == nullptr || cost < bestCost) {
      best = other;
      bestCost = cost;
    }
  }
  return best;
}

// The menu opens over the preview, where a right click would open it.
void TItemControl::ShowContextMenu() {
  const TPoint at = previewPB_->ClientToScreen(TPoint{previewPB_->Width() / 2, previewPB_->Height() / 2});
  mainPM_->SetPopupComponent(previewPB_);
  mainPM_->Popup(at.X, at.Y);
}

void TItemControl::FocusChanged(bool focused) {
  TForm::FocusChanged(focused);
  ShowFocus(focused);
  if (!focused) return;
  ComeToTop();
  if (auto* canvas = dynamic_cast<TScrollBox*>(Parent())) canvas->ScrollInView(*this);
}

void TItemControl::ShowFocus(bool focused) {
  captionPan_->SetColor(focused ? kFocusedCaptionColor : kActiveCaptionColor);
  captionLab_->Font().SetColor(focused ? clWhite : clDefault);
}

void TItemControl::CaptionPanMouseDown(TComponent* sender, TMouseButton button, TShiftState, int x, int y) {
  if (button != TMouseButton::mbLeft) return;
  captionPan_->SetMouseCapture(true);
  dragStartPos_ = TPoint{Left(), Top()};
  dragMousePos_ = static_cast<TControl*>(sender)->ClientToScreen(TPoint{x, y});
  dragging_ = true;
}

void TItemControl::CaptionPanMouseMove(TComponent* sender, TShiftState, int x, int y) {
  if (!dragging_) return;
  // Screen coordinates: the bar moves with the window, the screen does not.
  const TPoint mouse = static_cast<TControl*>(sender)->ClientToScreen(TPoint{x, y});
  SetBounds(mouse.X + dragStartPos_.X - dragMousePos_.X, mouse.Y + dragStartPos_.Y - dragMousePos_.Y, Width(),
            Height());
}

void TItemControl::CaptionPanMouseUp(TComponent*, TMouseButton button, TShiftState, int, int) {
  if (button != TMouseButton::mbLeft || !dragging_) return;
  captionPan_->SetMouseCapture(false);
  dragging_ = false;
}

void TItemControl::CloseSpdBtClick(TComponent*) { Close(); }

void TItemControl::MainPMPopup(TComponent*) {
  loadTextureMI_->SetEnabled(dynamic_cast<TTextureItem*>(item_) != nullptr);
  saveTextureMI_->SetEnabled(dynamic_cast<TItem2D*>(item_) != nullptr);
  updateTextureMI_->SetEnabled(dynamic_cast<TBufferedItem*>(item_) != nullptr);
}

void TItemControl::RenameMIClick(TComponent* sender) {
  switch (sender->Tag()) {
    case mtRename: Rename(); break;
    case mtLoadTexture: LoadTexture(); break;
    case mtSaveTexture: SaveTexture(); break;
    case mtUpdateTexture: UpdateTexture(); break;
    case mtDelete: Close(); break;
    default: break;
  }
}

void TItemControl::Rename() {
  if (item_ == nullptr) return;
  const std::string old = item_->Caption();
  const std::string caption = InputBox("Rename", "Please enter new name:", old);
  item_->SetCaption(caption);
  ShowCaption(caption);
  // The project stores the caption: a rename is a change to save.
  if (caption != old && onRename_) onRename_(this);
}

void TItemControl::LoadTexture() {
  auto* texture = dynamic_cast<TTextureItem*>(item_);
  if (texture == nullptr) return;
  std::string fileName;
  if (Host().ExecutePictureOpenDialog(fileName)) texture->LoadFromFile(fileName, tfEmpty);
}

void TItemControl::SaveTexture() {
  auto* item = dynamic_cast<TItem2D*>(item_);
  if (item == nullptr) return;
  std::string fileName;
  TglBitmapFileType fileType = ftPNG;
  if (!Host().ExecuteSaveTextureDialog(fileName, fileType)) return;
  // The save serves the GUI while it waits: a click meanwhile must not delete the item or start
  // another command half-way through it.
  TInputBlock block;
  SavePictureFile(*item, fileName, fileType);
}

void TItemControl::UpdateTexture() {
  if (auto* item = dynamic_cast<TBufferedItem*>(item_)) item->Invalidate();
}

void TItemControl::PreviewPBStartDrag(TComponent* sender, std::unique_ptr<TDragObject>& dragObject) {
  if (auto* control = dynamic_cast<TControl*>(sender)) dragObject = std::make_unique<TItemDragObject>(control, item_);
}

TItem2D* TItemControl::DroppableItem(TDragObject* source) const {
  auto* drag = dynamic_cast<TItemDragObject*>(source);
  if (drag == nullptr || dynamic_cast<IItemConsumer*>(item_) == nullptr || drag->Item() == item_) return nullptr;
  return dynamic_cast<TItem2D*>(drag->Item());
}

void TItemControl::PreviewPBDragOver(TComponent*, TDragObject* source, int, int, TDragState, bool& accept) {
  TItem2D* dragged = DroppableItem(source);
  accept = dragged != nullptr;
  if (!accept || dynamic_cast<TItem2D*>(item_) == nullptr) return;
  // No cycles: the dragged item must not take this item's result already.
  if (auto* draggedConsumer = dynamic_cast<IItemConsumer*>(dragged)) accept = !draggedConsumer->DependsOn(item_);
}

void TItemControl::PreviewPBDragDrop(TComponent*, TDragObject* source, int, int) {
  TItem2D* dragged = DroppableItem(source);
  if (dragged == nullptr) return;
  auto* consumer = dynamic_cast<IItemConsumer*>(item_);
  if (SelectSourceForm == nullptr) throw EInvalidOperation("there is no source dialog");
  if (SelectSourceForm->ShowForConsumer(consumer) != mrOk) return;
  const int32_t index = SelectSourceForm->SelectedIndex();
  const int32_t count = consumer->GetSourceCount();
  if (index < 0 || index >= count) throw EOutOfRange(index, 0, count - 1);
  consumer->SetSource(index, dragged);
}

void TItemControl::DoClose(TCloseAction& action) {
  if (closing_) {
    action = TCloseAction::caNone;
    return;
  }
  closing_ = true;
  action = TCloseAction::caFree;
  const TScopeExit letGo([this] {
    SetItem(nullptr);
    SetAnimating(false);
  });
  TForm::DoClose(action);
}

}  // namespace tsq
