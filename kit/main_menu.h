#pragma once
// A form's main menu: a menu bar above the form's client area. Its entries' shortcuts work
// whenever the form's window has the keyboard, whatever control has the focus.
#include "kit/menu.h"

namespace tsq {

class TForm;

class TMainMenu : public TMenu {
public:
  explicit TMainMenu(TComponent* owner = nullptr) : TMenu(owner) {}
  ~TMainMenu() override;

  TForm* Form() const { return form_; }

  // Called by TForm::SetMenu: the menu shows in that form (and leaves any other), or in none.
  void AttachForm(TForm* form);
  // Called by the form when its top-level window exists: the bar goes into it.
  void InstallInWindow(GtkWidget* window);
  // Called when the window is destroyed: the bar leaves it first, to live on with this menu.
  void WindowDestroyed();

protected:
  GtkWidget* CreateShell() override;

private:
  void RemoveFromWindow();

  TForm* form_ = nullptr;
  GtkWidget* window_ = nullptr;  // the window the bar is in, not owned
};

}  // namespace tsq
