#pragma once
// An edit for a float between MinValue and MaxValue, with up and down arrows that step by
// Increment, shown with DecimalPlaces decimals and "." as separator. OnChange runs when the user
// changes the value (typing and leaving the field, or the arrows), never when the program sets
// it.
#include "kit/control.h"

namespace tsq {

class TFloatSpinEdit : public TControl {
public:
  explicit TFloatSpinEdit(TComponent* owner = nullptr);

  double MinValue() const { return minValue_; }
  void SetMinValue(double value);
  double MaxValue() const { return maxValue_; }
  void SetMaxValue(double value);
  double Value() const { return value_; }
  void SetValue(double value);
  double Increment() const { return increment_; }
  void SetIncrement(double increment);
  int DecimalPlaces() const { return decimalPlaces_; }
  void SetDecimalPlaces(int places);
  // The text shown, for tests.
  std::string Text();
  // NaturalWidth shows the longest of its bounds whole with its decimals, arrows and frame.

  const TNotifyEvent& OnChange() const { return onChange_; }
  void SetOnChange(TNotifyEvent handler) { onChange_ = std::move(handler); }

  void HandleValueChanged();

protected:
  GtkWidget* CreateWidget() override;
  void ConnectSignals() override;
  // Runs OnChange; a subclass that reacts to the user's changes overrides it.
  virtual void Changed();

private:
  void Apply();

  double minValue_ = 0;
  double maxValue_ = 100;
  double value_ = 0;
  double increment_ = 1;
  int decimalPlaces_ = 2;
  bool settingFromCode_ = false;
  TNotifyEvent onChange_;
};

}  // namespace tsq
