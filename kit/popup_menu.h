#pragma once
// A context menu: shown at the pointer when its control is clicked with the right button, or by
// Popup. OnPopup runs first, so that the program can enable the entries that fit the moment.
#include <vector>

#include "kit/control_events.h"
#include "kit/menu.h"

namespace tsq {

class TControl;

class TPopupMenu : public TMenu {
public:
  explicit TPopupMenu(TComponent* owner = nullptr) : TMenu(owner) {}
  ~TPopupMenu() override;

  // Shows the menu with its top left corner at the screen position (x, y), or at the pointer.
  void Popup(int x, int y);
  // Shows the menu at the pointer for a right click on control, which becomes PopupComponent.
  void PopupFor(TControl& control);
  // Closes the menu if it is shown.
  void Close();
  bool IsShown() const;

  // The control the menu was last opened for; nullptr when it was opened otherwise.
  TComponent* PopupComponent() const { return popupComponent_; }
  void SetPopupComponent(TComponent* component) { popupComponent_ = component; }

  const TNotifyEvent& OnPopup() const { return onPopup_; }
  void SetOnPopup(TNotifyEvent handler) { onPopup_ = std::move(handler); }
  const TNotifyEvent& OnClose() const { return onClose_; }
  void SetOnClose(TNotifyEvent handler) { onClose_ = std::move(handler); }

  // Called by TControl::SetPopupMenu, so that a control never keeps a freed menu.
  void AddUser(TControl* control);
  void RemoveUser(TControl* control);

  // GTK callbacks; public only so that the C callbacks can reach them.
  void HandleDeactivate();
  void PlaceMenu(int& x, int& y) const;

protected:
  GtkWidget* CreateShell() override;

private:
  void Show(bool atPointer);

  TComponent* popupComponent_ = nullptr;
  std::vector<TControl*> users_;  // controls that show this menu, not owned
  TNotifyEvent onPopup_;
  TNotifyEvent onClose_;
  int popupX_ = 0;
  int popupY_ = 0;
};

}  // namespace tsq
