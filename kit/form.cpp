#include "kit/form.h"

#include <gdk/gdkkeysyms.h>
#include <gtk/gtk.h>
#include <algorithm>

#include "foundation/exception.h"
#include "foundation/exceptions.h"
#include "foundation/format.h"
#include "foundation/scope_exit.h"
#include "kit/button.h"
#include "kit/callback_guard.h"
#include "kit/class_name.h"
#include "kit/desktop_font.h"
#include "kit/dialog_showing.h"
#include "kit/form_layout.h"
#include "kit/form_scaling.h"
#include "kit/main_menu.h"
#include "kit/returned_dialog.h"

namespace tsq {
namespace {

constexpr int kDefaultWidth = 320;
constexpr int kDefaultHeight = 240;

gboolean DeleteCallback(GtkWidget*, GdkEvent*, gpointer data) {
  auto* form = static_cast<TForm*>(data);
  GuardCallback([&] { form->Close(); });
  return TRUE;  // the window stays; Close decided what happens to it
}

gboolean DestroyEventCallback(GtkWidget*, GdkEvent*, gpointer data) {
  auto* form = static_cast<TForm*>(data);
  GuardCallback([&] { form->HandleForeignDestroy(); });
  return TRUE;
}

gboolean ConfigureCallback(GtkWidget*, GdkEventConfigure* event, gpointer data) {
  auto* form = static_cast<TForm*>(data);
  GuardCallback([&] { form->HandleConfigure(event); });
  return FALSE;
}

void ClientAllocateCallback(GtkWidget*, GtkAllocation* allocation, gpointer data) {
  auto* form = static_cast<TForm*>(data);
  GuardCallback([&] { form->HandleClientAllocate(allocation->width, allocation->height); });
}

gboolean VisibilityCallback(GtkWidget*, GdkEventVisibility* event, gpointer data) {
  auto* form = static_cast<TForm*>(data);
  GuardCallback([&] { form->HandleVisibilityChange(event->state != GDK_VISIBILITY_FULLY_OBSCURED); });
  return FALSE;
}

gboolean WindowKeyCallback(GtkWidget*, GdkEventKey* event, gpointer data) {
  auto* form = static_cast<TForm*>(data);
  return GuardCallback([&] { return form->HandleKeyEvent(event, false); });
}

gboolean FocusCallback(GtkWidget*, GdkEventFocus* event, gpointer data) {
  auto* form = static_cast<TForm*>(data);
  GuardCallback([&] { form->HandleFocusChange(event->in != 0); });
  return FALSE;
}

gboolean ReleaseCallback(gpointer data) {
  auto* form = static_cast<TForm*>(data);
  form->ReleaseSourceDone();
  GuardCallback([&] {
    if (form->Owner() != nullptr) {
      form->Owner()->FreeComponent(form);
    } else {
      form->BeforeDestruction();
      delete form;
    }
  });
  return FALSE;
}

gboolean ReshowCallback(gpointer data) {
  auto* form = static_cast<TForm*>(data);
  GuardCallback([&] { form->Reshow(); });
  return FALSE;
}

}  // namespace

TForm::TForm(TComponent* owner) : TControl(owner) {
  width_ = kDefaultWidth;
  height_ = kDefaultHeight;
  visible_ = false;
}

namespace {

TForm* mainWindow = nullptr;

}  // namespace

TForm::~TForm() {
  if (mainWindow == this) mainWindow = nullptr;
  CancelRelease();
  SetMenu(nullptr);
}

void TForm::MakeMainWindow(std::function<void()> endApplication) {
  endApplication_ = std::move(endApplication);
  mainWindow = this;
}

TForm* TForm::MainWindow() { return mainWindow; }

void TForm::BeforeDestruction() {
  if (destroyRan_) return;
  destroyRan_ = true;
  if (onDestroy_) onDestroy_(this);
}

void TForm::InitializeForm() {
  if (const TFormLayoutBuilder* layout = FindFormLayout(typeid(*this))) {
    (*layout)(*this);
    if (scaled_) ScaleFormLayout(*this, LayoutScale());
  } else if (RequireFormLayouts())
    throw EResNotFound(Format("Form layout %s not found", ClassNameOf(typeid(*this))));
  layoutWidth_ = width_;
  DoCreate();
  if (visible_) {
    visible_ = false;
    SetVisible(true);
  }
}

GtkWidget* TForm::CreateWidget() {
  if (!IsTopLevel()) return TControl::CreateWidget();
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  GtkWidget* client = gtk_fixed_new();
  gtk_fixed_set_has_window(GTK_FIXED(client), TRUE);
  // The client area asks for no room of its own, so the window keeps exactly the size set even
  // when controls reach past its edges (they are clipped, as on any form).
  gtk_widget_set_size_request(client, 1, 1);
  gtk_container_add(GTK_CONTAINER(window), client);
  gtk_widget_show(client);
  SetClientWidget(client);
  return window;
}

void TForm::ConnectSignals() {
  TControl::ConnectSignals();
  if (!IsTopLevel()) return;
  GtkWidget* window = Widget();
  gtk_widget_add_events(window, GDK_STRUCTURE_MASK | GDK_KEY_PRESS_MASK | GDK_KEY_RELEASE_MASK | GDK_FOCUS_CHANGE_MASK |
                                    GDK_VISIBILITY_NOTIFY_MASK);
  g_signal_connect(window, "delete-event", G_CALLBACK(DeleteCallback), this);
  g_signal_connect(window, "destroy-event", G_CALLBACK(DestroyEventCallback), this);
  g_signal_connect(window, "configure-event", G_CALLBACK(ConfigureCallback), this);
  g_signal_connect(window, "visibility-notify-event", G_CALLBACK(VisibilityCallback), this);
  g_signal_connect_after(window, "focus-in-event", G_CALLBACK(FocusCallback), this);
  g_signal_connect_after(window, "focus-out-event", G_CALLBACK(FocusCallback), this);
  // After GTK offered the key to the focused control: what no control took reaches the form.
  g_signal_connect_after(window, "key-press-event", G_CALLBACK(WindowKeyCallback), this);
  g_signal_connect_after(window, "key-release-event", G_CALLBACK(WindowKeyCallback), this);
  g_signal_connect_after(ClientWidget(), "size-allocate", G_CALLBACK(ClientAllocateCallback), this);
}

void TForm::HandleCreated() {
  if (!IsTopLevel()) return;
  gtk_window_set_title(GTK_WINDOW(Widget()), caption_.c_str());
  if (menu_ != nullptr) menu_->InstallInWindow(Widget());
}

void TForm::SetMenu(TMainMenu* menu) {
  if (menu == menu_) return;
  TMainMenu* old = menu_;
  menu_ = menu;
  if (old != nullptr) old->AttachForm(nullptr, nullptr, nullptr);
  if (menu_ == nullptr) return;
  // A menu shows in one form: it leaves the one it was in.
  if (TForm* previous = menu_->Form()) previous->SetMenu(nullptr);
  GtkWidget* window = HandleAllocated() && IsTopLevel() ? Handle() : nullptr;
  menu_->AttachForm(this, window, [this] { menu_ = nullptr; });
}

void TForm::ApplyBounds() {
  if (!IsTopLevel()) {
    TControl::ApplyBounds();
    return;
  }
  GtkWindow* window = GTK_WINDOW(Widget());
  const int width = std::max(width_, 1);
  const int height = std::max(height_, 1);
  const bool answerOutstanding = SizeRequestPending();
  const unsigned requestsBefore = window->configure_request_count;
  clientWidth_ = -1;  // until the window's new allocation reports it, the client area is the window
  clientHeight_ = -1;
  gtk_window_move(window, left_, top_);
  gtk_window_set_default_size(window, width, height);
  gtk_window_resize(window, width, height);
  AwaitSize(width, height);
  if (!gtk_widget_get_visible(GTK_WIDGET(window))) return;
  // GTK would send the request from an idle handler, where an answer to an earlier request that
  // arrives first makes it drop this one; sent now, it is counted as pending from here on.
  gtk_container_check_resize(GTK_CONTAINER(window));
  if (answerOutstanding && window->configure_request_count == requestsBefore) RequestSizeGtkDropped(width, height);
  lastRequestedWidth_ = width;
  lastRequestedHeight_ = height;
}

// GTK sends no size that equals the size it last had from the X server, which is still the old
// one while the window manager has not yet answered an earlier request: a window that asks to
// grow and, before the answer, for its old size again would stay grown. While an answer is
// outstanding every new size is sent, and its answer counted; once GTK has taken an answer in
// that it has not laid out yet (configure_notify_received), it compares with that on its next
// layout and sends by itself.
void TForm::RequestSizeGtkDropped(int width, int height) {
  if (width == lastRequestedWidth_ && height == lastRequestedHeight_) return;
  if (GTK_WINDOW(Widget())->configure_notify_received) return;
  gdk_window_resize(gtk_widget_get_window(Widget()), width, height);
  ++ownRequests_;
}

// A window manager may answer a request first with the size the window had (openbox does) and
// resize it afterwards, so GTK's count of answers runs out before the window has its size: a
// request is answered when the window has the size asked for and no earlier request is still
// being answered. A size the settled window has already needs no answer.
void TForm::AwaitSize(int width, int height) {
  GdkWindow* window = gtk_widget_get_window(Widget());
  if (window == nullptr || !gtk_widget_get_visible(Widget())) {
    awaitedWidth_ = -1;
    awaitedHeight_ = -1;
    return;
  }
  gint currentWidth = 0;
  gint currentHeight = 0;
  gdk_drawable_get_size(window, &currentWidth, &currentHeight);
  const bool settled = !SizeRequestPending() && currentWidth == width && currentHeight == height;
  awaitedWidth_ = settled ? -1 : width;
  awaitedHeight_ = settled ? -1 : height;
}

// A window made anew has no answers to wait for.
void TForm::ForgetSizeRequests() {
  awaitedWidth_ = -1;
  awaitedHeight_ = -1;
  lastRequestedWidth_ = -1;
  lastRequestedHeight_ = -1;
  ownRequests_ = 0;
}

bool TForm::SizeRequestPending() const {
  if (!IsTopLevel() || !HandleAllocated()) return false;
  return awaitedWidth_ >= 0 || GTK_WINDOW(Widget())->configure_request_count > 0 || ownRequests_ > 0;
}

int TForm::MenuBarHeight() const {
  if (menu_ == nullptr || !IsTopLevel() || !HandleAllocated()) return 0;
  GtkRequisition requisition{};
  gtk_widget_size_request(menu_->Handle(), &requisition);
  return requisition.height;
}

int TForm::FrameHeight() const {
  if (!IsTopLevel() || !HandleAllocated()) return 0;
  GdkWindow* window = gtk_widget_get_window(Widget());
  if (window == nullptr || !gdk_window_is_viewable(window) || SizeRequestPending()) return frameHeight_;
  GdkRectangle frame{};
  gdk_window_get_frame_extents(window, &frame);
  gint width = 0;
  gint height = 0;
  gdk_drawable_get_size(window, &width, &height);
  frameHeight_ = std::max(frame.height - height, 0);
  return frameHeight_;
}

void TForm::SetCaption(std::string caption) {
  caption_ = std::move(caption);
  if (HandleAllocated() && IsTopLevel()) gtk_window_set_title(GTK_WINDOW(Widget()), caption_.c_str());
}

int TForm::ClientWidth() const { return clientWidth_ >= 0 ? clientWidth_ : width_; }
// Until the window's allocation reports its client area, the window less its menu bar.
int TForm::ClientHeight() const { return clientHeight_ >= 0 ? clientHeight_ : std::max(height_ - MenuBarHeight(), 0); }

void TForm::HandleClientAllocate(int width, int height) {
  // A window realised while hidden is allocated 1 x 1; the client area is the size set until
  // the shown window reports its real one.
  if (!gtk_widget_get_visible(Widget())) return;
  if (width == ClientWidth() && height == ClientHeight() && clientWidth_ >= 0) return;
  clientWidth_ = width;
  clientHeight_ = height;
  ClientSizeChanged();
}

void TForm::HandleConfigure(GdkEventConfigure* event) {
  // Runs before GTK counts this answer: more than one answer outstanding means answers to later
  // requests follow. The answers to the requests that GTK sent come before those to the ones
  // sent past it, which were sent later.
  const unsigned gtkRequests = GTK_WINDOW(Widget())->configure_request_count;
  if (event->width == awaitedWidth_ && event->height == awaitedHeight_ && gtkRequests + ownRequests_ <= 1) {
    awaitedWidth_ = -1;
    awaitedHeight_ = -1;
  }
  if (gtkRequests == 0 && ownRequests_ > 0) --ownRequests_;
  gint x = 0;
  gint y = 0;
  gtk_window_get_position(GTK_WINDOW(Widget()), &x, &y);
  left_ = x;
  top_ = y;
}

// Under a window manager a closed dialog's frame goes when the manager gets to it, after the
// program has drawn what the dialog left; the window system then asks for the uncovered part
// again, and that request has been seen to go unanswered (tool buttons blank until the pointer
// passed over them). A window that comes out from under another one draws all of itself again.
void TForm::HandleVisibilityChange(bool shown) {
  if (shown) Invalidate();
}

void TForm::SetVisible(bool visible) {
  if (visible == visible_ && (!visible || HandleAllocated())) return;
  if (visible) {
    DoShow();
    // A window manager places a window anew each time it is mapped unless the window asks for
    // its place: a form shown again comes back where it was (or where it was put meanwhile).
    if (IsTopLevel() && HandleAllocated() && !gtk_widget_get_visible(Widget()))
      gtk_window_move(GTK_WINDOW(Widget()), left_, top_);
    TControl::SetVisible(true);
    HandleNeeded();
    if (IsTopLevel()) ApplyDialogKeys();
    if (IsTopLevel() && gtk_widget_get_realized(Widget())) gdk_window_raise(gtk_widget_get_window(Widget()));
  } else {
    TControl::SetVisible(false);
  }
}

void TForm::Show() { SetVisible(true); }

void TForm::SetParent(TControl* parent) {
  if (parent == Parent()) return;
  // A GTK window cannot be put into a container, nor a container's child be made a window: the
  // form gets a new widget of the other kind. Its controls keep theirs and move over.
  bool wasTopLevel = IsTopLevel();
  bool recreate = HandleAllocated() && wasTopLevel != (parent == nullptr);
  if (recreate) {
    if (active_) HandleFocusChange(false);
    DestroyHandle();
    clientWidth_ = -1;
    clientHeight_ = -1;
    ForgetSizeRequests();
  }
  TControl::SetParent(parent);
  if (recreate && (visible_ || parent != nullptr)) HandleNeeded();
}

// GTK's window presses its default widget on Return unless the focused widget is a button of
// its own; without a default it would press the focused widget, whatever that is.
void TForm::ApplyDialogKeys() {
  if (defaultControl_ != nullptr) {
    GtkWidget* button = defaultControl_->Handle();
    gtk_widget_set_can_default(button, TRUE);
    gtk_window_set_default(GTK_WINDOW(Widget()), button);
  }
  if (activeControl_ != nullptr && activeControl_->Visible() && activeControl_->Enabled()) activeControl_->SetFocus();
}

// Runs for the keys that no control of the window took.
void TForm::KeyDown(uint32_t& key, TShiftState shift) {
  TControl::KeyDown(key, shift);
  if (key != GDK_Escape || shift.Contains(TShiftStateEnum::ssCtrl) || shift.Contains(TShiftStateEnum::ssAlt)) return;
  if (cancelControl_ != nullptr && cancelControl_->Visible() && cancelControl_->Enabled()) {
    key = 0;
    cancelControl_->Click();
  } else if (modal_) {
    key = 0;
    Close();
  }
}

void TForm::HandleFocusChange(bool in) {
  if (in == active_) return;
  active_ = in;
  if (in)
    Activate();
  else
    Deactivate();
}

void TForm::Activate() {
  if (onActivate_) onActivate_(this);
}

void TForm::Deactivate() {
  if (onDeactivate_) onDeactivate_(this);
}

bool TForm::CloseQuery() {
  bool canClose = true;
  if (onCloseQuery_) onCloseQuery_(this, canClose);
  return canClose;
}

void TForm::Close() {
  if (!CloseQuery()) return;
  bool isMainForm = IsMainWindow();
  TCloseAction action = isMainForm && !modal_ ? TCloseAction::caFree : TCloseAction::caHide;
  DoClose(action);
  if (action == TCloseAction::caNone) return;
  if (modal_) {
    if (modalResult_ == mrNone) modalResult_ = mrCancel;
    return;
  }
  if (isMainForm) {
    endApplication_();
    return;
  }
  switch (action) {
    case TCloseAction::caHide: Hide(); break;
    case TCloseAction::caMinimize:
      if (IsTopLevel() && HandleAllocated()) gtk_window_iconify(GTK_WINDOW(Widget()));
      break;
    case TCloseAction::caFree: Release(); break;
    case TCloseAction::caNone: break;
  }
}

void TForm::Release() {
  Hide();
  // At the priority of events, not of idle work: the form goes as a posted message would.
  if (releaseSource_ == 0) releaseSource_ = g_idle_add_full(G_PRIORITY_DEFAULT, ReleaseCallback, this, nullptr);
}

void TForm::CancelRelease() {
  if (releaseSource_ != 0) g_source_remove(releaseSource_);
  releaseSource_ = 0;
  if (reshowSource_ != 0) g_source_remove(reshowSource_);
  reshowSource_ = 0;
}

TModalResult TForm::ShowModal() {
  if (modal_) throw EInvalidOperation("the form is already shown modally");
  const TDialogShowing showing;
  HandleNeeded();
  modal_ = true;
  modalResult_ = mrNone;
  // A modal form is a dialog to the window manager, as GTK's dialogs are: no minimise or
  // maximise button, kept with its parent. The hint counts only while the window is unmapped.
  const bool asDialog = IsTopLevel() && !gtk_widget_get_mapped(Widget());
  if (asDialog) gtk_window_set_type_hint(GTK_WINDOW(Widget()), GDK_WINDOW_TYPE_HINT_DIALOG);
  if (IsTopLevel()) gtk_window_set_modal(GTK_WINDOW(Widget()), TRUE);
  // Also when showing it raises: the form is neither modal nor shown afterwards.
  const TScopeExit ended([this, asDialog] {
    if (IsTopLevel()) gtk_window_set_modal(GTK_WINDOW(Widget()), FALSE);
    modal_ = false;
    // The Return or Escape that ended the loop is often followed at once by a key meant for
    // the window below, which the X server still sends here until the window is gone.
    if (IsTopLevel() && gtk_widget_get_visible(Widget())) HideReturnedDialog(Widget());
    Hide();
    // Shown again without ShowModal, the form is a normal window.
    if (asDialog && !gtk_widget_get_mapped(Widget())) gtk_window_set_type_hint(GTK_WINDOW(Widget()), GDK_WINDOW_TYPE_HINT_NORMAL);
  });
  Show();
  while (modalResult_ == mrNone) g_main_context_iteration(nullptr, TRUE);
  return modalResult_;
}

void TForm::HandleForeignDestroy() {
  // The X window was destroyed behind GTK's back (`xdotool windowclose` does that): a request
  // to close. The widget goes back to the unrealised state; a form that stays open gets a new
  // window once GDK has seen the rest of the old window's destruction.
  Close();
  GtkWidget* window = Widget();
  bool stayOpen = gtk_widget_get_visible(window) && !IsMainWindow();
  gtk_widget_hide(window);
  gtk_widget_unrealize(window);
  ForgetSizeRequests();
  if (stayOpen && reshowSource_ == 0) reshowSource_ = g_idle_add_full(G_PRIORITY_DEFAULT_IDLE, ReshowCallback, this, nullptr);
}

void TForm::Reshow() {
  reshowSource_ = 0;
  if (visible_) gtk_widget_show(Widget());
}

void TForm::DoCreate() {
  if (onCreate_) onCreate_(this);
}

void TForm::DoShow() {
  if (onShow_) onShow_(this);
}

void TForm::DoClose(TCloseAction& action) {
  if (onClose_) onClose_(this, action);
}

}  // namespace tsq
