#pragma once
// A menu entry: caption with its "&" accelerator letter, shortcut, enabled and visible state, a
// picture, a click handler and sub-entries. A caption of "-" makes the entry a separator line.
// The GTK widgets are made when the menu that holds the entry makes its own, so a whole menu can
// be set up before anything exists on the X server.
#include <string>
#include <vector>

#include "kit/component.h"
#include "kit/control_events.h"
#include "kit/shortcut.h"

typedef struct _GtkWidget GtkWidget;
typedef struct _GtkAccelGroup GtkAccelGroup;

namespace tsq {

class TImageList;

// What the entries of one menu take from the menu that holds them (kit/menu.h): the pictures
// they show by their ImageIndex, and the accelerator group their shortcuts are registered in.
class IMenuOfEntries {
public:
  virtual TImageList* Images() const = 0;
  virtual GtkAccelGroup* AccelGroup() = 0;

protected:
  ~IMenuOfEntries() = default;
};

class TMenuItem : public TComponent {
public:
  explicit TMenuItem(TComponent* owner = nullptr);
  ~TMenuItem() override;

  const std::string& Caption() const { return caption_; }
  void SetCaption(std::string caption);
  bool IsLine() const { return caption_ == "-"; }
  TShortCut ShortCut() const { return shortCut_; }
  void SetShortCut(TShortCut shortCut);
  void SetShortCut(const std::string& text) { SetShortCut(TextToShortCut(text)); }
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  bool Visible() const { return visible_; }
  void SetVisible(bool visible);
  // The picture before the caption: the menu's image list at ImageIndex, or else a GTK stock
  // icon ("gtk-save"); -1 and empty for none.
  int ImageIndex() const { return imageIndex_; }
  void SetImageIndex(int index);
  void SetStockImage(std::string stockId);
  // A new GtkImage of the entry's picture at menu size; nullptr when it has none.
  GtkWidget* NewPictureWidget() const;

  int Count() const { return static_cast<int>(items_.size()); }
  TMenuItem* Items(int index) const;
  int IndexOf(const TMenuItem* item) const;
  // Adds a sub-entry at the end, or at index; an entry that has another parent leaves it first.
  void Add(TMenuItem* item) { Insert(Count(), item); }
  void Insert(int index, TMenuItem* item);
  void Remove(TMenuItem* item);
  TMenuItem* Parent() const { return parent_; }
  // The direct sub-entry with exactly this caption ("&" included); nullptr when none.
  TMenuItem* Find(const std::string& caption) const;
  // The menu whose entry tree holds this entry; nullptr while it hangs in none.
  IMenuOfEntries* Menu() const;

  const TNotifyEvent& OnClick() const { return onClick_; }
  void SetOnClick(TNotifyEvent handler) { onClick_ = std::move(handler); }
  // What choosing the entry does: runs OnClick, unless the entry is disabled. An entry with
  // sub-entries is clicked when its sub-menu opens.
  virtual void Click();

  // Called after the caption, enabled or visible state or picture changed, so that a tool
  // button tied to the entry can follow it. The id removes the handler again.
  int AddChangeHandler(TNotifyEvent handler);
  void RemoveChangeHandler(int id);
  // Called when the entry is being freed, so that whoever refers to it lets go.
  int AddFreeHandler(TNotifyEvent handler);
  void RemoveFreeHandler(int id);

  // The entry's GtkMenuItem (made on first use); the root entry of a menu has none.
  GtkWidget* Handle();
  bool HandleAllocated() const { return widget_ != nullptr; }
  // The GtkMenuShell that holds the sub-entries' widgets, nullptr while there is none.
  GtkWidget* ShellHandle() const { return shell_; }

  // Called on the root entry by its menu.
  void SetRootOf(IMenuOfEntries* menu, GtkWidget* shell);
  // Makes the widgets of the entries below anew that show a picture of the image list.
  void ImagesChanged();

private:
  void CreateWidget();
  void DestroyWidget();
  void RecreateWidget();
  void ApplyLabel();
  void ApplyAccelerator();
  void RemoveAccelerator();
  void ApplyAcceleratorsBelow();
  void EnsureShell();
  void PlaceChild(TMenuItem& child);
  void DetachChildWidget(TMenuItem& child);
  void Changed();

  std::string caption_;
  TShortCut shortCut_;
  bool enabled_ = true;
  bool visible_ = true;
  int imageIndex_ = -1;
  std::string stockImage_;
  TNotifyEvent onClick_;
  struct ChangeHandler {
    int id;
    TNotifyEvent handler;
  };
  std::vector<ChangeHandler> changeHandlers_;
  std::vector<ChangeHandler> freeHandlers_;
  int nextChangeId_ = 1;

  TMenuItem* parent_ = nullptr;
  std::vector<TMenuItem*> items_;  // not owned: owners free entries
  IMenuOfEntries* rootOf_ = nullptr;  // set on the root entry only

  GtkWidget* widget_ = nullptr;  // one reference held by this entry
  GtkWidget* shell_ = nullptr;   // the sub-menu (own reference) or, for the root, the menu's shell
  GtkAccelGroup* accelGroup_ = nullptr;  // where the shortcut is registered, with a reference
  TShortCut accelerator_;                // the shortcut registered there
};

}  // namespace tsq
