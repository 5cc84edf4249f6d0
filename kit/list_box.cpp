/*
 * Draws lines of text in a drawing area inside a scrolled window and keeps track of the chosen
 * one. Changes to the lines, the line height or the font meet in LinesChanged, which asks for an
 * area of count times ItemHeight; once GTK has allocated it, AreaAllocatedCallback finishes a
 * scroll that had to wait. Mouse and keys choose through UserSelects, which runs the handlers,
 * while SetItemIndex runs none.
 */
#include "kit/list_box.h"

#include <gdk/gdkkeysyms.h>
#include <gtk/gtk.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>

#include "foundation/exceptions.h"

namespace tsq {
namespace {

// DrawItem leaves a pixel above and below a line's text.
constexpr int kLineRoom = 2;

}  // namespace

TListBox::TListBox(TComponent* owner) : TControl(owner) {
  clickFromEvents_ = false;
  SetCanFocus(true);
  // LinesChanged copes with a box that has no widget yet, so lines may be added before
  // CreateWidget.
  items_.SetOnChange([this] { LinesChanged(); });
}

GtkWidget* TListBox::CreateWidget() {
  GtkWidget* scrolled = gtk_scrolled_window_new(nullptr, nullptr);
  gtk_scrolled_window_set_policy(GTK_SCROLLED_WINDOW(scrolled), GTK_POLICY_NEVER, GTK_POLICY_AUTOMATIC);
  gtk_scrolled_window_set_shadow_type(GTK_SCROLLED_WINDOW(scrolled), GTK_SHADOW_IN);
  area_ = gtk_drawing_area_new();
  g_signal_connect_after(area_, "size-allocate", G_CALLBACK(AreaAllocatedCallback), this);
  // The font comes with the style: the theme's, the desktop's or the control's own.
  g_signal_connect_after(area_, "style-set", G_CALLBACK(StyleSetCallback), this);
  // The viewport scrolls by moving the whole area, so ItemRect and ItemAtPos need no scroll
  // offset.
  gtk_scrolled_window_add_with_viewport(GTK_SCROLLED_WINDOW(scrolled), area_);
  gtk_widget_show(area_);
  SetClientWidget(area_);
  // Measured first, because LinesChanged sizes the area from the font's line height.
  MeasureFont();
  LinesChanged();
  return scrolled;
}

// With 18 asked for, a font line of 15 + 2 pixels gives 18, one of 22 + 2 gives 24. The result is
// at least 1, as SetItemHeight sees to it, and ItemAtPos and Paint divide by it.
int TListBox::ItemHeight() const { return std::max(itemHeight_, fontLineHeight_); }

void TListBox::MeasureFont() {
  if (area_ == nullptr) return;
  PangoLayout* layout = gtk_widget_create_pango_layout(area_, "Ag");
  PangoRectangle logical{};
  // The logical rectangle spans the font's full line height; the ink one would depend on the
  // letters.
  pango_layout_get_pixel_extents(layout, nullptr, &logical);
  g_object_unref(layout);
  fontLineHeight_ = logical.height + kLineRoom;
}

void TListBox::StyleSetCallback(GtkWidget*, GtkStyle*, void* self) {
  auto* box = static_cast<TListBox*>(self);
  const int before = box->ItemHeight();
  box->MeasureFont();
  // A font change that stays within the height the layout asks for moves no line, so there is
  // nothing to lay out again.
  if (box->ItemHeight() == before) return;
  box->LinesChanged();
  if (box->itemIndex_ >= 0) box->ScrollIntoView(box->itemIndex_);
}

// The canvas draws in the family and pixel size of the box's font.
void TListBox::UseFontOnCanvas(TCanvas& canvas) const {
  const PangoFontDescription* font = gtk_widget_get_style(area_)->font_desc;
  if (font == nullptr || pango_font_description_get_size(font) <= 0) return;
  PangoFontDescription* face = pango_font_description_copy(font);
  // Without the size, the string holds the family and any style such as bold; the size goes into
  // Height, in pixels.
  pango_font_description_unset_fields(face, PANGO_FONT_MASK_SIZE);
  gchar* name = pango_font_description_to_string(face);
  canvas.Font().Name = name;
  g_free(name);
  pango_font_description_free(face);
  const double size = static_cast<double>(pango_font_description_get_size(font)) / PANGO_SCALE;
  double dpi = pango_cairo_context_get_resolution(gtk_widget_get_pango_context(area_));
  // Pango reports a negative resolution when none has been set.
  if (dpi <= 0) dpi = 96.0;
  // An absolute size is in pixels already; otherwise it is in points: 10 points at 96 dpi make
  // 13.33, rounded to 13.
  const double pixels = pango_font_description_get_size_is_absolute(font) ? size : size * dpi / 72.0;
  canvas.Font().Height = std::max(static_cast<int>(std::lround(pixels)), 1);
}

void TListBox::SetItemIndex(int index) {
  // Checked before anything changes, so a refused index leaves the choice as it was. In an empty
  // box only -1 passes.
  if (index < -1 || index >= items_.Count()) throw EOutOfRange(index, -1, items_.Count() - 1);
  itemIndex_ = index;
  ScrollIntoView(index);
  Invalidate();
}

void TListBox::SetItemHeight(int height) {
  itemHeight_ = std::max(height, 1);
  LinesChanged();
}

void TListBox::SetStyle(TListBoxStyle style) {
  style_ = style;
  Invalidate();
}

void TListBox::LinesChanged() {
  if (itemIndex_ >= items_.Count()) itemIndex_ = -1;
  if (area_ == nullptr) return;
  // The height request gives the scrolled window its range; -1 leaves the width to GTK.
  gtk_widget_set_size_request(area_, -1, items_.Count() * ItemHeight());
  gtk_widget_queue_draw(area_);
}

TRect TListBox::ItemRect(int index) const {
  int width = area_ != nullptr ? area_->allocation.width : Width();
  const int height = ItemHeight();
  return TRect{0, index * height, width, (index + 1) * height};
}

int TListBox::ItemAtPos(int x, int y) const {
  if (y < 0) return -1;
  int index = y / ItemHeight();
  return index < items_.Count() ? index : -1;
}

// Lines just added make the box taller only at its next layout, and the scroll range follows
// then: a line beyond the range as it stands is scrolled to once the box has its new height.
void TListBox::ScrollIntoView(int index) {
  if (area_ == nullptr || index < 0) return;
  GtkAdjustment* adjustment = gtk_scrolled_window_get_vadjustment(GTK_SCROLLED_WINDOW(Widget()));
  const TRect rect = ItemRect(index);
  // With 10 lines of 18 laid out the range ends at 180; an eleventh line ends at 198, so it is
  // remembered until the area has grown.
  lineToShow_ = rect.Bottom > gtk_adjustment_get_upper(adjustment) ? index : -1;
  gtk_adjustment_clamp_page(adjustment, rect.Top, rect.Bottom);
}

void TListBox::AreaAllocatedCallback(GtkWidget*, GdkRectangle*, void* self) {
  auto* box = static_cast<TListBox*>(self);
  const int line = box->lineToShow_;
  // Cleared before the call, since ScrollIntoView may set it again if the range is still too
  // short.
  box->lineToShow_ = -1;
  if (line >= 0 && line < box->items_.Count()) box->ScrollIntoView(line);
}

void TListBox::UserSelects(int index) {
  // A click below the last line gives -1 and keeps the choice; Down on the last line changes
  // nothing and runs no handler.
  if (index < 0 || index == itemIndex_) return;
  // Set before the handlers run, so that they read the new line from ItemIndex.
  itemIndex_ = index;
  ScrollIntoView(index);
  Invalidate();
  Click();
  if (onSelectionChange_) onSelectionChange_(this);
}

// A click on the line that is selected already changes nothing but is a click all the same:
// a form that shows what its line stands for on a click shows it again.
void TListBox::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  if (button == TMouseButton::mbLeft) {
    const int index = ItemAtPos(x, y);
    if (index >= 0 && index == itemIndex_)
      Click();
    else
      UserSelects(index);
  }
  TControl::MouseDown(button, shift, x, y);
}

void TListBox::KeyDown(uint32_t& key, TShiftState shift) {
  // The base class goes first, and the switch acts on whatever it leaves in key.
  TControl::KeyDown(key, shift);
  int count = items_.Count();
  if (count == 0) return;
  switch (key) {
    case GDK_Up: UserSelects(std::max(itemIndex_ - 1, 0)); break;
    case GDK_Down: UserSelects(std::min(itemIndex_ + 1, count - 1)); break;
    case GDK_Home: UserSelects(0); break;
    case GDK_End: UserSelects(count - 1); break;
    default: return;
  }
  // Zeroed for the keys handled above even when the choice did not move; other keys keep their
  // value for the caller.
  key = 0;
}

void TListBox::Paint(GdkEventExpose* event) {
  const int height = ItemHeight();
  int first = std::max(event->area.y / height, 0);
  int last = std::min((event->area.y + event->area.height) / height, items_.Count() - 1);
  TControlCanvas::TPaintScope scope(canvas_, event, area_->allocation.width, area_->allocation.height);
  bool focused = gtk_widget_has_focus(area_);
  for (int i = first; i <= last; ++i) {
    TOwnerDrawState state;
    if (i == itemIndex_) {
      state.Include(TOwnerDrawStateType::odSelected);
      if (focused) state.Include(TOwnerDrawStateType::odFocused);
    }
    DrawItem(i, ItemRect(i), state);
  }
  // After the lines, whose backgrounds would otherwise cover the frame.
  if (focused) PaintFocus(event);
}

// The focus shows on every box, whatever its lines draw: GTK's focus frame around the chosen line,
// or around the part of the box in view when no line is chosen (an empty list, say).
void TListBox::PaintFocus(GdkEventExpose* event) {
  GtkAdjustment* adjustment = gtk_scrolled_window_get_vadjustment(GTK_SCROLLED_WINDOW(Widget()));
  TRect rect = itemIndex_ >= 0 ? ItemRect(itemIndex_) : TRect{};
  if (itemIndex_ < 0) {
    const int top = static_cast<int>(gtk_adjustment_get_value(adjustment));
    const int page = static_cast<int>(gtk_adjustment_get_page_size(adjustment));
    // The area is as tall as all the lines, so the frame must follow the view: scrolled to 36 with
    // a page of 100, it spans 36 to 136, cut off at the area's end.
    const int bottom = page > 0 ? std::min(top + page, area_->allocation.height) : area_->allocation.height;
    rect = TRect{0, top, area_->allocation.width, bottom};
  }
  if (rect.Right - rect.Left < 2 || rect.Bottom - rect.Top < 2) return;
  gtk_paint_focus(gtk_widget_get_style(area_), gtk_widget_get_window(area_), GTK_STATE_NORMAL, &event->area, area_,
                  "listbox", rect.Left, rect.Top, rect.Right - rect.Left, rect.Bottom - rect.Top);
}

void TListBox::FocusChanged(bool) { Invalidate(); }

void TListBox::DrawItem(int index, const TRect& rect, TOwnerDrawState state) {
  // An owner-drawn box without a handler falls through to plain text.
  if (style_ == TListBoxStyle::lbOwnerDrawFixed && onDrawItem_) {
    TCanvas& canvas = canvas_.Canvas();
    GtkStyle* style = gtk_widget_get_style(area_);
    bool chosen = state.Contains(TOwnerDrawStateType::odSelected);
    const GdkColor& back = chosen ? style->bg[GTK_STATE_SELECTED] : style->base[GTK_STATE_NORMAL];
    // GDK colours have 16 bits a channel, and the shift keeps the upper 8. Brush and font colour
    // are set for each line, so changes the handler made for the line before do not carry over.
    canvas.Brush().Color = RGBToColor(back.red >> 8, back.green >> 8, back.blue >> 8);
    canvas.Brush().Style = TBrushStyle::bsSolid;
    canvas.Font().Color = chosen ? clWhite : clBlack;
    UseFontOnCanvas(canvas);
    onDrawItem_(this, index, rect, state);
    return;
  }
  bool selected = state.Contains(TOwnerDrawStateType::odSelected);
  GtkStyle* style = gtk_widget_get_style(area_);
  GtkStateType gtkState = selected ? GTK_STATE_SELECTED : GTK_STATE_NORMAL;
  GdkWindow* window = gtk_widget_get_window(area_);
  GdkGC* background = selected ? style->bg_gc[GTK_STATE_SELECTED] : style->base_gc[GTK_STATE_NORMAL];
  gdk_draw_rectangle(window, background, TRUE, rect.Left, rect.Top, rect.Right - rect.Left, rect.Bottom - rect.Top);
  PangoLayout* layout = gtk_widget_create_pango_layout(area_, items_[index].c_str());
  GdkGC* text = selected ? style->text_gc[gtkState] : style->text_gc[GTK_STATE_NORMAL];
  // The 1 is the upper half of kLineRoom: the text stays at the top of a line that is higher than
  // the font needs.
  gdk_draw_layout(window, text, rect.Left + 2, rect.Top + 1, layout);
  g_object_unref(layout);
}

}  // namespace tsq
