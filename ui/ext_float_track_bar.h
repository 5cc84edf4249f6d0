#pragma once
// A track bar that edits a float: every value is the integer track position divided by a fixed
// Multiplier, and a float spin edit attached to its right shows and edits the same value. The
// spin edit goes where the track bar goes (parent, place beside it, visibility, enabled state).
//
// As with every kit control, setting a value from the program fires no OnChange: a form that
// loads an item's values into its track bars never writes a rounded value back. OnChange runs
// when the user moves the track or types a value into the spin edit.
#include <cstdint>

#include "kit/float_spin_edit.h"
#include "kit/track_bar.h"

namespace tsq {

class TCustomExtFloatTrackBar;

// The spin edit of a float track bar, owned by it.
class TAttachedFloatSpinEdit : public TFloatSpinEdit {
public:
  explicit TAttachedFloatSpinEdit(TComponent* owner);
  ~TAttachedFloatSpinEdit() override;

protected:
  // A value the user typed goes to the owning track bar.
  void Changed() override;
};

class TCustomExtFloatTrackBar : public TTrackBar {
public:
  explicit TCustomExtFloatTrackBar(TComponent* owner = nullptr);
  ~TCustomExtFloatTrackBar() override;

  double MinValue() const { return static_cast<double>(Min()) / multiplier_; }
  void SetMinValue(double value);
  double MaxValue() const { return static_cast<double>(Max()) / multiplier_; }
  void SetMaxValue(double value);
  double Value() const { return static_cast<double>(Position()) / multiplier_; }
  void SetValue(double value);
  int32_t Multiplier() const { return multiplier_; }
  // 0 and the current multiplier change nothing; another one rescales the track so that the
  // float values stay.
  void SetMultiplier(int32_t multiplier);

  // nullptr once the spin edit has been freed.
  TAttachedFloatSpinEdit* SpinEdit() const { return spinEdit_; }
  // The spin edit's width: 60 pixels, or what its range's longest value needs to show whole.
  int SpinEditWidth() const;
  // Places the track bar so that it and its spin edit take width together; set the range and
  // the multiplier first, as they decide the spin edit's width.
  void SetBoundsWithSpinEdit(int left, int top, int width, int height);

  void SetParent(TControl* parent) override;
  void SetVisible(bool visible) override;

  // From the attached spin edit.
  void SpinEditChanged(double value);
  void SpinEditDestroyed(TAttachedFloatSpinEdit* spinEdit);

protected:
  void Changed() override;
  void PositionChanged() override;
  void BoundsChanged() override;
  void EnabledChanged() override;

private:
  void PlaceSpinEdit();
  void SpinEditWidthMayChange();
  void ConfigureSpinEdit();

  int32_t multiplier_ = 1;
  TAttachedFloatSpinEdit* spinEdit_ = nullptr;  // owned as a component
};

class TExtFloatTrackBar : public TCustomExtFloatTrackBar {
public:
  using TCustomExtFloatTrackBar::TCustomExtFloatTrackBar;
};

// Rounds to the nearest integer, ties to the even one (0.5 -> 0, 1.5 -> 2, 2.5 -> 2).
int32_t RoundHalfEven(double value);

// The decimal places that show a step of 1 / multiplier: how often the multiplier can be
// divided by 10 while it is above 1 (3 for 1000, 0 for 1).
int DecimalPlacesOf(int32_t multiplier);

}  // namespace tsq
