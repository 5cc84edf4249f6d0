#pragma once
// A copy of a menu entry's sub-entries in a GTK menu of its own, for a place that shows the same
// entries as another menu (a tool button that drops down a sub-menu of the main menu: GTK lets a
// menu hang in one place only). Choosing a copy chooses the entry itself; the copy is made anew
// each time it is about to show, so that it shows the entries' state of that moment.
#include <vector>

typedef struct _GtkWidget GtkWidget;

namespace tsq {

class TMenuItem;

class TMenuMirror {
public:
  TMenuMirror();
  ~TMenuMirror();
  TMenuMirror(const TMenuMirror&) = delete;
  TMenuMirror& operator=(const TMenuMirror&) = delete;

  GtkWidget* Menu() const { return menu_; }
  // Fills the menu with copies of root's sub-entries; nullptr empties it.
  void Rebuild(TMenuItem* root);
  // Chooses the entry at this path of indices below the root, if it still exists.
  void Activate(const std::vector<int>& path) const;

private:
  void Fill(GtkWidget* menu, TMenuItem& item, std::vector<int>& path);

  TMenuItem* root_ = nullptr;
  GtkWidget* menu_;  // one reference held by the mirror
};

}  // namespace tsq
