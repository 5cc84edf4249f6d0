#pragma once
// A speed button: a small, usually flat button with a picture. With GroupIndex 0 it is a plain
// push button. With a GroupIndex it stays down when clicked, and the buttons of one parent that
// share the GroupIndex are down one at a time; with AllowAllUp a click on the down button lets
// it up again. Setting Down from code releases the group's other buttons and runs no handler.
#include <string>

#include "kit/control.h"

typedef struct _GdkPixbuf GdkPixbuf;

namespace tsq {

class TBitmap;

class TSpeedButton : public TControl {
public:
  explicit TSpeedButton(TComponent* owner = nullptr);
  ~TSpeedButton() override;

  const std::string& Caption() const { return caption_; }
  void SetCaption(std::string caption);
  int GroupIndex() const { return groupIndex_; }
  void SetGroupIndex(int index) { groupIndex_ = index; }
  bool AllowAllUp() const { return allowAllUp_; }
  void SetAllowAllUp(bool allow) { allowAllUp_ = allow; }
  bool Down() const { return down_; }
  void SetDown(bool down);
  bool Flat() const { return flat_; }
  void SetFlat(bool flat);
  // The picture: one of ours (the button keeps a reference, or a copy of a bitmap) or a GTK
  // stock icon.
  void SetGlyph(GdkPixbuf* picture);
  void SetGlyph(const TBitmap& picture);
  void SetGlyphStock(std::string stockId);
  bool HasGlyph() const { return glyph_ != nullptr || !stockId_.empty(); }

  void HandleToggled();
  void Click() override;

protected:
  // A windowless speed button is drawn by the kit (its relief when the pointer is over it or
  // presses it, then its picture) and clicked by the press and release of its area; it has no
  // GTK button, whose input window would be one of its own.
  GtkWidget* CreateWidget() override;
  void ConnectSignals() override;
  void Paint(GdkEventExpose* event) override;
  void MouseEnter() override;
  void MouseLeave() override;
  void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
  void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;

private:
  void ApplyDown();
  void ApplyGlyph();
  void ReleaseGroup();
  // The state a click leaves: a push button springs back, a group keeps one button down.
  void TakeClick(bool pressed);
  void SetPointerState(bool hovered, bool pressed);

  std::string caption_;
  int groupIndex_ = 0;
  bool allowAllUp_ = false;
  bool down_ = false;
  bool flat_ = true;
  GdkPixbuf* glyph_ = nullptr;
  std::string stockId_;
  bool settingFromCode_ = false;
  bool hovered_ = false;  // windowless: the pointer is over it, and presses it
  bool pressed_ = false;
};

}  // namespace tsq
