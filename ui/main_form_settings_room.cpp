// The room the main window gives the docked settings form below its canvas, at docking and at
// every change of the window's size, the user's own included.
#include <algorithm>

#include "items/item.h"
#include "kit/application.h"
#include "kit/bitmap.h"
#include "kit/desktop_font.h"
#include "kit/panel.h"
#include "kit/screen.h"
#include "kit/scroll_box.h"
#include "ui/item_infos.h"
#include "ui/main_form.h"
#include "ui/settings_form.h"

namespace tsq {
namespace {

// Room for a row of node windows (107 pixels high) with a margin.
constexpr int kMinCanvasHeight = 123;
// The node window's caption bar, which grows with the desktop's font.
constexpr int kNodeCaptionHeight = 20;
// The least room the settings get in a window too small for them and a row of node windows: a
// row of the form (a label above its control) beside its scroll bar. The canvas gives it up.
constexpr int kMinSettingsRoom = 48;
// The preview area of a node window.
constexpr int kNodePreviewWidth = 100;
constexpr int kNodePreviewHeight = 75;

// The scroll bars that a panel of that room needs to show a form of that size; a bar that shows
// takes room from the other way.
struct TScrollBarsNeeded {
  bool sideways = false;
  bool down = false;
};

TScrollBarsNeeded ScrollBarsNeeded(TScrollBox& panel, int room, int formWidth, int formHeight) {
  TScrollBarsNeeded bars{false, room < formHeight};
  for (int pass = 0; pass < 2; ++pass) {
    bars.sideways = formWidth > panel.Width() - (bars.down ? panel.VerticalScrollBarRoom() : 0);
    bars.down = formHeight > room - (bars.sideways ? panel.HorizontalScrollBarRoom() : 0);
  }
  return bars;
}

// A row of node windows at the desktop's font.
int MinCanvasHeight() { return kMinCanvasHeight - kNodeCaptionHeight + ScaleToFont(kNodeCaptionHeight); }

}  // namespace

int TMainForm::DockedFormHeight() const { return activeSettingsForm_ != nullptr ? activeSettingsForm_->Height() : 0; }

// What the window shows besides the canvas and the form itself: menu bar, tool bar, and the
// settings panel's margins and border.
int TMainForm::SettingsOverhead() const {
  const int wrapperBorder = settingsWrapperPanel_->Height() - settingsWrapperPanel_->ClientHeight();
  return MenuBarHeight() + menuLeftPanel_->Height() + 2 * settingsPanel_->BorderSpacing() + wrapperBorder;
}

// The canvas keeps a row of node windows while the form shows whole; where the window is too
// small for both, the form scrolls in what the row leaves, but never in less than a row of its
// own: the canvas gives that up first, down to nothing in a window smaller still.
int TMainForm::SettingsRoom(int windowHeight) const {
  const int formHeight = DockedFormHeight();
  const int free = std::max(windowHeight - SettingsOverhead(), 0);
  const int canvas = MinCanvasHeight();
  if (free - canvas >= formHeight) return formHeight;
  const int room = std::max(free - canvas, std::min(ScaleToFont(kMinSettingsRoom), formHeight));
  return std::min(room, free);
}

// While a settings form is docked that is taller than the room the window leaves for it with a
// row of node windows above it, the window grows, as far as the monitor allows (its frame
// included), to show the form whole; it takes its height back when the form goes. Where the
// monitor is too small the form scrolls in the room that is left.
//
// The window's own height is the one it had before it grew, never a size read while the window
// manager is still answering an earlier request: the form keeps the sizes it asks for.
void TMainForm::FitSettingsForm() {
  ++settingsFitCount_;
  const int baseHeight = heightBeforeFit_ >= 0 ? heightBeforeFit_ : Height();
  const int baseTop = heightBeforeFit_ >= 0 ? topBeforeFit_ : Top();
  const int needed = SettingsOverhead() + MinCanvasHeight() + DockedFormHeight();
  int height = baseHeight;
  int top = baseTop;
  if (activeSettingsForm_ != nullptr && needed > baseHeight) {
    const TMonitorGeometry monitor = PrimaryMonitor();
    const int fits = monitor.Height - FrameHeight();
    height = std::max(baseHeight, std::min(needed, fits));
    top = std::max(monitor.Top, std::min(baseTop, monitor.Top + fits - height));
  }
  heightBeforeFit_ = height != baseHeight ? baseHeight : -1;
  topBeforeFit_ = baseTop;
  fittedHeight_ = height;
  if (height != Height() || top != Top()) SetBounds(Left(), top, Width(), height);
  PlaceSettingsForm(SettingsRoom(height));
  // A form docked anew shows from its top.
  settingsPanel_->SetScrollPosition(TPoint{0, 0});
}

// Any size the window gets: the program's own (then nothing changes) or one it did not ask for,
// the user's drag of the frame, a maximise, a manager's correction. Such a size is the window's
// own from then on: the height it had before it grew for a form is not given back.
void TMainForm::Resize() {
  TForm::Resize();
  if (settingsPanel_ == nullptr) return;
  if (Height() != fittedHeight_) {
    heightBeforeFit_ = -1;
    fittedHeight_ = Height();
  }
  PlaceSettingsForm(SettingsRoom(Height()));
  // The window system does not always ask again for all that a change of size moved or
  // uncovered (a part of the tool bar stayed blank after the window shrank as a dialog opened).
  Invalidate();
}

// The form keeps its own height; it fills the panel's width, but for the scroll bar's when it
// needs one, and is never narrower than its layout: a panel too narrow scrolls it sideways. It
// follows the window's width through Resize.
void TMainForm::PlaceSettingsForm(int room) {
  const int wrapperBorder = settingsWrapperPanel_->Height() - settingsWrapperPanel_->ClientHeight();
  settingsWrapperPanel_->SetHeight(room + 2 * settingsPanel_->BorderSpacing() + wrapperBorder);
  settingsPanel_->SetHeight(room);
  // The settings took another height while the window kept its own: the canvas gives or takes
  // it, and the panel has its new width before the form is fitted to it.
  AlignControls();
  TSettingsForm* form = activeSettingsForm_;
  if (form == nullptr) {
    settingsPanel_->SetScrollBarsShown(false, false);
    return;
  }
  // GTK left to itself keeps both bars of a form as large as the whole panel once both show.
  const TScrollBarsNeeded bars = ScrollBarsNeeded(*settingsPanel_, room, form->LayoutWidth(), form->Height());
  settingsPanel_->SetScrollBarsShown(bars.sideways, bars.down);
  const int barWidth = bars.down ? settingsPanel_->VerticalScrollBarRoom() : 0;
  const int width = std::max(settingsPanel_->Width() - barWidth, form->LayoutWidth());
  form->SetAnchors(TAnchors{TAnchorKind::akLeft, TAnchorKind::akTop});
  form->SetBounds(0, 0, width, form->Height());
}

// A settings form builds its GTK widgets when it is first docked, which for the larger forms
// (the custom shader form fills combo boxes of many lines, each measured as it is added) took
// longer than a frame on the GUI thread in the middle of adding an item. Docked hidden while the
// program idles, one form a step, the first activation only shows it. The last step draws the
// text of a node window without a preview once, off screen: the first text in its font sizes
// loads the fonts, which took the first node window of that kind as long again.
void TMainForm::PrepareSettingsFormIdle(bool& done) {
  for (const TItemInfo& info : ItemInfos()) {
    TSettingsForm* form = info.SettingsForm != nullptr ? info.SettingsForm() : nullptr;
    if (form == nullptr || form->Parent() != nullptr) continue;
    form->SetAlign(TAlign::alNone);
    form->SetParent(settingsPanel_);
    done = false;
    return;
  }
  TBitmap placeholder(kNodePreviewWidth, kNodePreviewHeight);
  TItem::DrawNoPreview(placeholder.Canvas());
  settingsFormsPrepared_ = true;
  Application().RemoveOnIdleHandler(prepareSettingsIdleId_);
  prepareSettingsIdleId_ = 0;
}

}  // namespace tsq
