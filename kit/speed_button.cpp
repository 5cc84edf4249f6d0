/*
 * Keeps the button's caption, picture and down state in fields and mirrors them onto a GTK toggle
 * button or, for a windowless control, onto a bare alignment whose relief Paint draws. The setters
 * store first and touch the widget only once it exists; CreateWidget and ConnectSignals pick up
 * whatever was set before. A user's click arrives through the toggled signal or through Click, and
 * either way TakeClick settles the down state by the group's rules before the inherited Click
 * runs. ApplyDown then carries that state to the screen.
 */
#include "kit/speed_button.h"

#include <gtk/gtk.h>

#include <cstdint>
#include <vector>

#include "kit/bitmap.h"
#include "kit/callback_guard.h"
#include "kit/change_guard.h"

namespace tsq {
namespace {

void ToggledCallback(GtkToggleButton*, gpointer data) {
  auto* button = static_cast<TSpeedButton*>(data);
  GuardCallback([&] { button->HandleToggled(); });
}

// A new picture of GDK's (the caller owns the reference) from the bitmap's straight-alpha words.
GdkPixbuf* NewPixbuf(const TBitmap& bitmap) {
  const int width = bitmap.Width(), height = bitmap.Height();
  GdkPixbuf* picture = gdk_pixbuf_new(GDK_COLORSPACE_RGB, TRUE, 8, width, height);
  const std::vector<uint32_t> pixels = bitmap.ReadPixels();
  guchar* rows = gdk_pixbuf_get_pixels(picture);
  // Rows may be padded, so each one starts at a multiple of the stride and not of width * 4.
  const int stride = gdk_pixbuf_get_rowstride(picture);
  for (int y = 0; y < height; ++y) {
    guchar* out = rows + static_cast<std::ptrdiff_t>(y) * stride;
    for (int x = 0; x < width; ++x, out += 4) {
      const uint32_t argb = pixels[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)];
      // GdkPixbuf wants the bytes in the order R, G, B, A whatever the machine's byte order:
      // 0x80FF4020 becomes FF 40 20 80.
      out[0] = static_cast<guchar>(argb >> 16);
      out[1] = static_cast<guchar>(argb >> 8);
      out[2] = static_cast<guchar>(argb);
      out[3] = static_cast<guchar>(argb >> 24);
    }
  }
  return picture;
}

}  // namespace

TSpeedButton::TSpeedButton(TComponent* owner) : TControl(owner) {
  nativeInput_ = true;
  clickFromEvents_ = false;
}

TSpeedButton::~TSpeedButton() {
  if (glyph_ != nullptr) g_object_unref(glyph_);
}

GtkWidget* TSpeedButton::CreateWidget() {
  // An alignment has no input window, so the two flags set in the constructor are turned round
  // here. The zero scales keep the picture at its own size, centred.
  if (MadeWindowless()) {
    nativeInput_ = false;
    clickFromEvents_ = true;
    return gtk_alignment_new(0.5f, 0.5f, 0.0f, 0.0f);
  }
  GtkWidget* button = gtk_toggle_button_new_with_label(caption_.c_str());
  gtk_button_set_relief(GTK_BUTTON(button), flat_ ? GTK_RELIEF_NONE : GTK_RELIEF_NORMAL);
  gtk_button_set_focus_on_click(GTK_BUTTON(button), FALSE);
  // ConnectSignals attaches the toggled handler, so setting the first state here does not count as
  // a click.
  gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(button), down_);
  return button;
}

void TSpeedButton::ConnectSignals() {
  TControl::ConnectSignals();
  ApplyGlyph();
  if (GTK_IS_TOGGLE_BUTTON(Widget())) g_signal_connect(Widget(), "toggled", G_CALLBACK(ToggledCallback), this);
}

void TSpeedButton::SetCaption(std::string caption) {
  caption_ = std::move(caption);
  if (HandleAllocated() && GTK_IS_BUTTON(Handle())) gtk_button_set_label(GTK_BUTTON(Handle()), caption_.c_str());
}

void TSpeedButton::SetFlat(bool flat) {
  flat_ = flat;
  if (HandleAllocated() && GTK_IS_BUTTON(Handle())) gtk_button_set_relief(GTK_BUTTON(Handle()), flat ? GTK_RELIEF_NONE : GTK_RELIEF_NORMAL);
}

void TSpeedButton::SetGlyph(GdkPixbuf* picture) {
  // The new reference is taken before the old one is dropped: setting the same picture again could
  // otherwise free it in between.
  if (picture != nullptr) g_object_ref(picture);
  if (glyph_ != nullptr) g_object_unref(glyph_);
  glyph_ = picture;
  stockId_.clear();
  if (HandleAllocated()) ApplyGlyph();
}

void TSpeedButton::SetGlyph(const TBitmap& picture) {
  if (picture.GetEmpty()) {
    SetGlyph(static_cast<GdkPixbuf*>(nullptr));
    return;
  }
  GdkPixbuf* copy = NewPixbuf(picture);
  SetGlyph(copy);
  // SetGlyph took a reference of its own, so the one from creation is given back and the button
  // alone keeps the copy.
  g_object_unref(copy);
}

void TSpeedButton::SetGlyphStock(std::string stockId) {
  // This also clears stockId_, so the new id has to be stored after it. At most one of the two
  // picture sources is set at a time.
  SetGlyph(nullptr);
  stockId_ = std::move(stockId);
  if (HandleAllocated()) ApplyGlyph();
}

void TSpeedButton::ApplyGlyph() {
  GtkWidget* image = nullptr;
  if (glyph_ != nullptr)
    image = gtk_image_new_from_pixbuf(glyph_);
  else if (!stockId_.empty())
    image = gtk_image_new_from_stock(stockId_.c_str(), GTK_ICON_SIZE_MENU);
  if (image == nullptr) return;
  if (!GTK_IS_BUTTON(Widget())) {
    // An alignment holds a single child, so the old picture must go before the new one is added.
    if (GtkWidget* old = gtk_bin_get_child(GTK_BIN(Widget()))) gtk_container_remove(GTK_CONTAINER(Widget()), old);
    gtk_container_add(GTK_CONTAINER(Widget()), image);
    gtk_widget_show(image);
    return;
  }
  gtk_button_set_image(GTK_BUTTON(Widget()), image);
  if (caption_.empty()) gtk_button_set_label(GTK_BUTTON(Widget()), nullptr);
}

void TSpeedButton::SetDown(bool down) {
  // Without a group there is no down state to keep, so a request for one is turned into up.
  if (groupIndex_ == 0) down = false;
  down_ = down;
  if (down_) ReleaseGroup();
  ApplyDown();
}

void TSpeedButton::ApplyDown() {
  if (!HandleAllocated()) return;
  if (!GTK_IS_TOGGLE_BUTTON(Handle())) {
    Invalidate();
    return;
  }
  // Setting the toggle emits toggled at once if its state differs. HandleToggled returns early
  // while settingFromCode_ is set, so the change is not taken for a click.
  TChangeGuard guard(settingFromCode_);
  gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(Handle()), down_);
}

void TSpeedButton::ReleaseGroup() {
  if (groupIndex_ == 0 || Parent() == nullptr) return;
  for (int i = 0; i < Parent()->ControlCount(); ++i) {
    auto* other = dynamic_cast<TSpeedButton*>(Parent()->Controls(i));
    // A group is the speed buttons of one parent with the same nonzero index; other controls fail
    // the cast and are passed over.
    if (other == nullptr || other == this || other->groupIndex_ != groupIndex_ || !other->down_) continue;
    other->down_ = false;
    other->ApplyDown();
  }
}

// GTK has already flipped the toggle when this runs. TakeClick may overrule the new state, and
// ApplyDown then sets the toggle back.
void TSpeedButton::HandleToggled() {
  if (settingFromCode_) return;
  TakeClick(gtk_toggle_button_get_active(GTK_TOGGLE_BUTTON(Handle())) != 0);
  TControl::Click();
}

void TSpeedButton::Click() {
  // A windowless button has no toggle that flips first, so the state asked for is the opposite of
  // the current one. A GTK button had its state settled in HandleToggled.
  if (MadeWindowless()) TakeClick(!down_);
  TControl::Click();
}

// For example, in group 3 a click on the down button asks for false: without allowAllUp_ it stays
// down, with it the button comes up. In group 0 the result is up either way.
void TSpeedButton::TakeClick(bool pressed) {
  if (groupIndex_ == 0) {
    down_ = false;  // a push button springs back
  } else if (!pressed && !allowAllUp_) {
    down_ = true;  // the group keeps one button down
  } else {
    down_ = pressed;
    if (down_) ReleaseGroup();
  }
  ApplyDown();
}

void TSpeedButton::SetPointerState(bool hovered, bool pressed) {
  if (hovered == hovered_ && pressed == pressed_) return;
  hovered_ = hovered;
  pressed_ = pressed;
  Invalidate();
}

void TSpeedButton::MouseEnter() {
  SetPointerState(true, pressed_);
  TControl::MouseEnter();
}

void TSpeedButton::MouseLeave() {
  // The press is kept when the pointer leaves, so that coming back with the button still held
  // shows it sunk again.
  SetPointerState(false, pressed_);
  TControl::MouseLeave();
}

void TSpeedButton::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  if (button == TMouseButton::mbLeft) SetPointerState(hovered_, true);
  TControl::MouseDown(button, shift, x, y);
}

void TSpeedButton::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
  if (button == TMouseButton::mbLeft) SetPointerState(hovered_, false);
  TControl::MouseUp(button, shift, x, y);
}

// The relief a flat GTK button shows: none at rest, raised under the pointer, sunk while pressed
// or down.
void TSpeedButton::Paint(GdkEventExpose* event) {
  if (!MadeWindowless()) return;
  const bool sunk = down_ || (pressed_ && hovered_);
  // At rest a flat button leaves its background untouched, while one that is not flat goes on to
  // be drawn raised.
  if (!sunk && !hovered_ && flat_) return;
  GtkWidget* widget = Handle();
  // The window painted on is shared with other controls, so the box starts at this control's
  // offset in it and not at 0, 0.
  const TPoint origin = WindowOffset();
  gtk_paint_box(gtk_widget_get_style(widget), event->window, sunk ? GTK_STATE_ACTIVE : GTK_STATE_PRELIGHT,
                sunk ? GTK_SHADOW_IN : GTK_SHADOW_OUT, &event->area, widget, "button", origin.X, origin.Y, Width(),
                Height());
}

}  // namespace tsq
