#pragma once
// The base of the main menu and the popup menus: a tree of entries under one root entry, the
// GTK menu shell that shows the root's sub-entries, and the accelerator group that the entries'
// shortcuts are registered in.
#include <string>
#include <vector>

#include "kit/component.h"
#include "kit/menu_item.h"

typedef struct _GtkWidget GtkWidget;
typedef struct _GtkAccelGroup GtkAccelGroup;

namespace tsq {

// The captions of a menu path. A "/" with a space on both sides belongs to a caption, so that
// "&Items/&Add Item/&Filter/&Hue / Saturation" reaches the entry "&Hue / Saturation".
std::vector<std::string> SplitMenuPath(const std::string& path);

class TMenu : public TComponent, public IMenuOfEntries {
public:
  explicit TMenu(TComponent* owner = nullptr);
  ~TMenu() override;

  // The root entry: the menu's entries are its sub-entries.
  TMenuItem* Items() const { return items_; }
  // The entry at the end of a path of captions separated by "/" ("&File/&Save Project");
  // nullptr when an entry of the path is missing. See SplitMenuPath.
  TMenuItem* FindPath(const std::string& path) const;

  // The pictures that entries show by their ImageIndex; not owned.
  TImageList* Images() const override { return images_; }
  void SetImages(TImageList* images);

  GtkWidget* Handle();
  bool HandleAllocated() const { return shell_ != nullptr; }
  GtkAccelGroup* AccelGroup() override;

protected:
  virtual GtkWidget* CreateShell() = 0;

private:
  TMenuItem* items_;              // owned as a component of this menu
  TImageList* images_ = nullptr;
  GtkWidget* shell_ = nullptr;    // one reference held by this menu
  GtkAccelGroup* accelGroup_ = nullptr;
};

}  // namespace tsq
