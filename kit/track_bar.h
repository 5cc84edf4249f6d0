#pragma once
// A track bar: a slider over the integers Min .. Max at Position, moved by the user with the
// mouse or the keys (LineSize per arrow key, PageSize per page key or trough click, Home and End
// to the ends), with tick marks every Frequency positions. OnChange runs when the user moves it,
// never when the program sets Min, Max or Position.
#include "kit/control.h"

namespace tsq {

enum class TTrackBarOrientation { trHorizontal, trVertical };
enum class TTickStyle { tsNone, tsAuto, tsManual };

class TTrackBar : public TControl {
public:
  explicit TTrackBar(TComponent* owner = nullptr);

  int Min() const { return min_; }
  void SetMin(int min);
  int Max() const { return max_; }
  void SetMax(int max);
  int Position() const { return position_; }
  void SetPosition(int position);
  void SetRange(int min, int max);
  int PageSize() const { return pageSize_; }
  void SetPageSize(int pageSize);
  int LineSize() const { return lineSize_; }
  void SetLineSize(int lineSize);
  int Frequency() const { return frequency_; }
  void SetFrequency(int frequency);
  TTickStyle TickStyle() const { return tickStyle_; }
  void SetTickStyle(TTickStyle style);
  TTrackBarOrientation Orientation() const { return orientation_; }
  // Set before the widget exists (the stored layout does so).
  void SetOrientation(TTrackBarOrientation orientation);
  // The positions at which tick marks stand, for tests.
  int TickCount() const;

  const TNotifyEvent& OnChange() const { return onChange_; }
  void SetOnChange(TNotifyEvent handler) { onChange_ = std::move(handler); }

  void HandleValueChanged();

protected:
  // The keys move the value the way a GTK 3 scale does: for a horizontal track, Right, Up and
  // Page Up raise it (GTK 2's own bindings lower it on Up and Page Up).
  void KeyDown(uint32_t& key, TShiftState shift) override;
  GtkWidget* CreateWidget() override;
  void ConnectSignals() override;
  // Runs OnChange; a subclass that adds a change of its own calls it.
  virtual void Changed();
  // Called whenever Position took another value, set by the program, clamped by a new range or
  // moved by the user (then before Changed): companions that show the position follow it here.
  virtual void PositionChanged() {}

private:
  void ApplyRange();
  void ApplyTicks();
  // Moves the position as the user does: OnChange runs when it took another value.
  void MoveByUser(int position);

  int min_ = 0;
  int max_ = 10;
  int position_ = 0;
  int pageSize_ = 2;
  int lineSize_ = 1;
  int frequency_ = 1;
  TTickStyle tickStyle_ = TTickStyle::tsAuto;
  TTrackBarOrientation orientation_ = TTrackBarOrientation::trHorizontal;
  bool settingFromCode_ = false;
  TNotifyEvent onChange_;
};

}  // namespace tsq
