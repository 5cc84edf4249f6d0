#pragma once
// A form's main menu: a menu bar above the form's client area. Its entries' shortcuts work
// whenever the form's window has the keyboard, whatever control has the focus.
#include <functional>

#include "kit/menu.h"

namespace tsq {

class TForm;

class TMainMenu : public TMenu {
public:
  explicit TMainMenu(TComponent* owner = nullptr) : TMenu(owner) {}
  ~TMainMenu() override;

  TForm* Form() const { return form_; }

  // Called by TForm::SetMenu, which keeps the pairing of form and menu: the menu leaves the
  // window it is in and belongs to form (nullptr for none), going into window when the form has
  // a top-level one. The menu calls menuFreed when it is freed before it leaves the form.
  void AttachForm(TForm* form, GtkWidget* window, std::function<void()> menuFreed);
  // Called by the form when its top-level window exists: the bar goes into it.
  void InstallInWindow(GtkWidget* window);
  // Called when the window is destroyed: the bar leaves it first, to live on with this menu.
  void WindowDestroyed();

protected:
  GtkWidget* CreateShell() override;

private:
  void RemoveFromWindow();

  TForm* form_ = nullptr;  // not owned
  std::function<void()> menuFreed_;
  GtkWidget* window_ = nullptr;  // the window the bar is in, not owned
};

}  // namespace tsq
