#pragma once
// A form: a top-level window whose client area holds controls at exact positions. Without a
// window manager (Xvfb) its position and size are exactly the ones set. A form given a parent
// becomes a child window inside that parent instead (docked), and a top-level window again when
// the parent is taken away; its controls and state stay through either change.
//
// Forms are built in two steps: the constructor makes the bare object, InitializeForm then runs
// the class's stored layout and OnCreate (CreateForm and NewForm do both).
#include <functional>
#include <string>

#include "kit/control.h"
#include "kit/modal_result.h"

typedef struct _GdkEventConfigure GdkEventConfigure;

namespace tsq {

class TButton;
class TMainMenu;

enum class TCloseAction { caNone, caHide, caFree, caMinimize };
using TCloseEvent = std::function<void(TComponent* sender, TCloseAction& action)>;
using TCloseQueryEvent = std::function<void(TComponent* sender, bool& canClose)>;

class TForm : public TControl, public IModalResultTarget {
public:
  explicit TForm(TComponent* owner = nullptr);
  ~TForm() override;

  const std::string& Caption() const { return caption_; }
  void SetCaption(std::string caption);
  int ClientWidth() const override;
  int ClientHeight() const override;
  void SetParent(TControl* parent) override;

  void SetVisible(bool visible) override;
  void Show();
  void Hide() { SetVisible(false); }
  // Asks OnCloseQuery, then runs OnClose with the default action (hide; for the application's
  // main window ending the application) and carries the action out.
  void Close();
  virtual bool CloseQuery();
  // Frees the form from the main loop, after the callback that asked for it has returned.
  void Release();

  // Shows the form modally and runs the event loop until ModalResult is set or the form closes.
  // A form shown over another window hands it the focus as it goes, and the keys that still
  // reach the form then (typed with the Return that closed it) go to that window.
  TModalResult ShowModal();
  TModalResult ModalResult() const { return modalResult_; }
  void SetModalResult(TModalResult result) override { modalResult_ = result; }

  // The keys of a dialog, for controls of the form (they live as long as it does). Return presses
  // the default button wherever the focused control does not take Return itself (a focused
  // button presses itself). Escape presses the cancel button; a form shown modally without one
  // closes (mrCancel). The active control has the keyboard focus each time the form is shown.
  void SetDefaultControl(TButton* button) { defaultControl_ = button; }
  void SetCancelControl(TButton* button) { cancelControl_ = button; }
  void SetActiveControl(TControl* control) { activeControl_ = control; }
  void KeyDown(uint32_t& key, TShiftState shift) override;

  // Runs the stored layout (EResNotFound when layouts are required and the class has none),
  // scales it for the desktop's font unless the layout turned that off, then runs OnCreate;
  // shows the form when the layout made it visible.
  void InitializeForm();
  // Whether the stored layout grows with the desktop's font (it does unless the layout sizes
  // its controls for the font itself).
  bool Scaled() const { return scaled_; }
  void SetScaled(bool scaled) { scaled_ = scaled; }
  // The width the stored layout gave the form: what its controls need, however wide the form
  // is made later (docked forms are stretched to their panel).
  int LayoutWidth() const { return layoutWidth_; }
  // Runs OnDestroy; owners call it before they free the form.
  void BeforeDestruction() override;

  const TNotifyEvent& OnCreate() const { return onCreate_; }
  void SetOnCreate(TNotifyEvent handler) { onCreate_ = std::move(handler); }
  const TNotifyEvent& OnDestroy() const { return onDestroy_; }
  void SetOnDestroy(TNotifyEvent handler) { onDestroy_ = std::move(handler); }
  void SetOnShow(TNotifyEvent handler) { onShow_ = std::move(handler); }
  const TCloseEvent& OnClose() const { return onClose_; }
  void SetOnClose(TCloseEvent handler) { onClose_ = std::move(handler); }
  const TCloseQueryEvent& OnCloseQuery() const { return onCloseQuery_; }
  void SetOnCloseQuery(TCloseQueryEvent handler) { onCloseQuery_ = std::move(handler); }
  // The window got or lost the keyboard focus of the desktop.
  void SetOnActivate(TNotifyEvent handler) { onActivate_ = std::move(handler); }
  void SetOnDeactivate(TNotifyEvent handler) { onDeactivate_ = std::move(handler); }
  bool Active() const { return active_; }

  // The application's main window: closing it ends the application (endApplication runs), and
  // when its window is destroyed from outside it is not shown again. The application makes the
  // first form it creates its main window.
  void MakeMainWindow(std::function<void()> endApplication);
  bool IsMainWindow() const { return static_cast<bool>(endApplication_); }
  // The main window while it exists; nullptr before the first form and after it is freed. Dialogs
  // are placed over it and kept with it through this, without asking the application.
  static TForm* MainWindow();

  bool IsTopLevel() const { return Parent() == nullptr; }
  // True while a top-level window waits for the X server's (under a window manager, the
  // manager's) answer to a size it asked for. The sizes that arrive meanwhile answer requests
  // that a later one has superseded; the form keeps the size it asked for until the last answer.
  bool SizeRequestPending() const;
  // The height the window shows above its client area: its menu bar, if any.
  int MenuBarHeight() const;
  // The height that the window manager's frame (title bar and borders) adds to the window on
  // the screen; 0 without a manager or before the window is framed. While the manager resizes
  // the frame, frame and window can be read at sizes of different moments: the height last read
  // whole stands for it then.
  int FrameHeight() const;

  // The menu bar shown above the client area while the form is a top-level window.
  TMainMenu* Menu() const { return menu_; }
  void SetMenu(TMainMenu* menu);

  // Window callbacks; public only so that the C callbacks can reach them.
  void HandleConfigure(GdkEventConfigure* event);
  void HandleClientAllocate(int width, int height);
  void HandleForeignDestroy();
  void HandleFocusChange(bool in);
  void HandleVisibilityChange(bool shown);
  void ReleaseSourceDone() { releaseSource_ = 0; }
  void Reshow();

protected:
  GtkWidget* CreateWidget() override;
  void ConnectSignals() override;
  void ApplyBounds() override;
  bool AllocationSettled() const override { return !SizeRequestPending(); }
  void HandleCreated() override;
  virtual void DoCreate();
  virtual void DoShow();
  virtual void DoClose(TCloseAction& action);
  virtual void Activate();
  virtual void Deactivate();

private:
  void CancelRelease();
  // Gives the shown window its default button and the active control its focus.
  void ApplyDialogKeys();
  // Remembers a size asked of the window manager until the window has it.
  void AwaitSize(int width, int height);
  // Sends a size that GTK did not send while an answer to an earlier one is outstanding.
  void RequestSizeGtkDropped(int width, int height);
  void ForgetSizeRequests();

  std::string caption_;
  TMainMenu* menu_ = nullptr;  // not owned
  int clientWidth_ = -1;
  int clientHeight_ = -1;
  int layoutWidth_ = 0;
  int awaitedWidth_ = -1;  // the size asked for and not yet had; -1 for none
  int awaitedHeight_ = -1;
  int lastRequestedWidth_ = -1;  // the size last sent to the X server
  int lastRequestedHeight_ = -1;
  unsigned ownRequests_ = 0;  // sizes sent past GTK whose answers are still outstanding
  mutable int frameHeight_ = 0;  // the frame's height as last read while no size was pending
  bool modal_ = false;
  TModalResult modalResult_ = mrNone;
  unsigned releaseSource_ = 0;
  unsigned reshowSource_ = 0;
  bool destroyRan_ = false;
  bool active_ = false;
  bool scaled_ = true;
  TButton* defaultControl_ = nullptr;  // not owned
  TButton* cancelControl_ = nullptr;   // not owned
  TControl* activeControl_ = nullptr;  // not owned

  std::function<void()> endApplication_;  // set on the main window alone

  TNotifyEvent onCreate_;
  TNotifyEvent onDestroy_;
  TNotifyEvent onShow_;
  TCloseEvent onClose_;
  TCloseQueryEvent onCloseQuery_;
  TNotifyEvent onActivate_;
  TNotifyEvent onDeactivate_;
};

// Creates a form of class T (built from its stored layout, OnCreate run). With an owner the
// owner frees it; without one the caller does.
template <typename T, typename... Args>
T* NewForm(TComponent* owner, Args&&... args) {
  auto* form = new T(owner, std::forward<Args>(args)...);
  try {
    form->InitializeForm();
  } catch (...) {
    delete form;
    throw;
  }
  return form;
}

}  // namespace tsq
