#pragma once
// A button of a tool bar: a plain button, a check button that stays down, a drop-down button
// whose arrow opens a menu, or a divider. A button tied to a menu entry runs the entry's click
// (unless it has a click handler of its own) and takes the entry's enabled state whenever it
// changes; a drop-down button tied to an entry with sub-entries drops those down.
#include <memory>
#include <string>

#include "kit/component.h"
#include "kit/control_events.h"

typedef struct _GtkWidget GtkWidget;

namespace tsq {

class TImageList;
class TMenuItem;
class TMenuMirror;
class TToolButton;

// The bar a button stands on, as the button sees it (kit/tool_bar.h is the bar): the pictures
// buttons show by their ImageIndex, and the row that a button joins and leaves.
class IToolButtonBar {
public:
  virtual TImageList* Images() const = 0;
  // Called by TToolButton::SetToolBar.
  virtual void InsertButton(TToolButton* button) = 0;
  virtual void RemoveButton(TToolButton* button) = 0;

protected:
  ~IToolButtonBar() = default;
};

enum class TToolButtonStyle { tbsButton, tbsCheck, tbsDropDown, tbsSeparator, tbsDivider };

class TToolButton : public TComponent {
public:
  explicit TToolButton(TComponent* owner = nullptr);
  ~TToolButton() override;

  IToolButtonBar* ToolBar() const { return toolBar_; }
  // Puts the button at the right end of the bar (taking it off any other first).
  void SetToolBar(IToolButtonBar* toolBar);

  TToolButtonStyle Style() const { return style_; }
  void SetStyle(TToolButtonStyle style);
  const std::string& Caption() const { return caption_; }
  void SetCaption(std::string caption);
  const std::string& Hint() const { return hint_; }
  void SetHint(std::string hint);
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  bool Visible() const { return visible_; }
  void SetVisible(bool visible);
  // Check buttons: whether the button is down. Setting it runs no click.
  bool Down() const { return down_; }
  void SetDown(bool down);
  // The picture: the bar's image list at ImageIndex, or else a GTK stock icon ("gtk-open"); a
  // button with neither shows the picture of the entry it is tied to.
  int ImageIndex() const { return imageIndex_; }
  void SetImageIndex(int index);
  void SetStockImage(std::string stockId);
  // Called by the tool bar when its image list changed.
  void ImagesChanged();

  TMenuItem* MenuItem() const { return menuItem_; }
  void SetMenuItem(TMenuItem* item);

  const TNotifyEvent& OnClick() const { return onClick_; }
  void SetOnClick(TNotifyEvent handler) { onClick_ = std::move(handler); }
  // What pressing the button does: OnClick, or else the tied entry's click; nothing while
  // the button is disabled.
  virtual void Click();
  // Drops the button's menu down below it; false when it has none to show.
  bool CheckMenuDropdown();

  // The GtkToolItem, made on first use.
  GtkWidget* Handle();
  bool HandleAllocated() const { return widget_ != nullptr; }
  // The GtkMenu that a drop-down button shows; nullptr for other styles.
  GtkWidget* DropdownHandle() const;

  // GTK callbacks; public only so that the C callbacks can reach them.
  void HandleClicked();
  void HandleToggled();
  void HandleShowMenu();
  int HandleCreateMenuProxy();

private:
  std::string OverflowText() const;
  void CreateWidget();
  void RecreateWidget();
  void DestroyWidget();
  void ApplyState();
  void ApplyImage();
  GtkWidget* NewPictureWidget() const;
  void ReleaseMenuItem();
  void FollowMenuItem();
  TMenuItem* DropdownSource() const;

  IToolButtonBar* toolBar_ = nullptr;
  TToolButtonStyle style_ = TToolButtonStyle::tbsButton;
  std::string caption_;
  std::string hint_;
  bool enabled_ = true;
  bool visible_ = true;
  bool down_ = false;
  bool settingDown_ = false;
  int imageIndex_ = -1;
  std::string stockImage_;
  TMenuItem* menuItem_ = nullptr;
  int menuItemChangeId_ = 0;
  int menuItemFreeId_ = 0;
  TNotifyEvent onClick_;

  GtkWidget* widget_ = nullptr;  // one reference held by this button
  std::unique_ptr<TMenuMirror> mirror_;
  // The drop-down menu's copy in the bar's overflow menu.
  std::unique_ptr<TMenuMirror> proxyMirror_;
};

}  // namespace tsq
