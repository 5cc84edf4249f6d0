#pragma once
// A one-line text edit. OnChange runs for every change the user makes to the text (typing,
// deleting, pasting), never when the program sets Text. A key filter (OnKeyPress) may swallow a
// character or replace it with another, which is then typed instead. The text colour is the
// font's colour.
#include <string>

#include "kit/control.h"

namespace tsq {

class TEdit : public TControl {
public:
  explicit TEdit(TComponent* owner = nullptr);
  // An edit freed while it has the focus hears nothing of losing it.
  ~TEdit() override;

  std::string Text() const;
  void SetText(std::string text);
  bool ReadOnly() const { return readOnly_; }
  void SetReadOnly(bool readOnly);
  const TNotifyEvent& OnChange() const { return onChange_; }
  void SetOnChange(TNotifyEvent handler) { onChange_ = std::move(handler); }
  // The edit got or lost the keyboard focus.
  void SetOnEnter(TNotifyEvent handler) { onEnter_ = std::move(handler); }
  void SetOnExit(TNotifyEvent handler) { onExit_ = std::move(handler); }

  void KeyPressed(char& key) override;

  void HandleChanged();
  void HandleFocus(bool in);

protected:
  GtkWidget* CreateWidget() override;
  void ConnectSignals() override;

private:
  std::string text_;
  bool readOnly_ = false;
  bool settingFromCode_ = false;
  TNotifyEvent onChange_;
  TNotifyEvent onEnter_;
  TNotifyEvent onExit_;
};

}  // namespace tsq
