#pragma once
// A check box with a caption. OnChange runs when the user ticks or unticks it, never when the
// program sets Checked.
#include <string>

#include "kit/control.h"

namespace tsq {

enum class TBiDiMode { bdLeftToRight, bdRightToLeft };

class TCheckBox : public TControl {
public:
  explicit TCheckBox(TComponent* owner = nullptr);

  const std::string& Caption() const { return caption_; }
  void SetCaption(std::string caption);
  bool Checked() const { return checked_; }
  void SetChecked(bool checked);
  // Right to left puts the box after the caption.
  void SetBiDiMode(TBiDiMode mode);
  const TNotifyEvent& OnChange() const { return onChange_; }
  void SetOnChange(TNotifyEvent handler) { onChange_ = std::move(handler); }

  void HandleToggled();

protected:
  GtkWidget* CreateWidget() override;
  GtkWidget* TextWidget() const override;
  void ConnectSignals() override;

private:
  std::string caption_;
  bool checked_ = false;
  bool settingFromCode_ = false;
  TBiDiMode biDiMode_ = TBiDiMode::bdLeftToRight;
  TNotifyEvent onChange_;
};

}  // namespace tsq
