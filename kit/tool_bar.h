#pragma once
// A tool bar: a row of tool buttons, left to right in the order they were put on it. Flat bars
// draw no frame of their own.
#include <vector>

#include "kit/control.h"

namespace tsq {

class TImageList;
class TToolButton;

class TToolBar : public TControl {
public:
  explicit TToolBar(TComponent* owner = nullptr);
  ~TToolBar() override;

  int ButtonCount() const { return static_cast<int>(buttons_.size()); }
  TToolButton* Buttons(int index) const;

  // The pictures that buttons show by their ImageIndex; not owned.
  TImageList* Images() const { return images_; }
  void SetImages(TImageList* images);

  bool Flat() const { return flat_; }
  void SetFlat(bool flat);

  // Called by TToolButton::SetToolBar.
  void InsertButton(TToolButton* button);
  void RemoveButton(TToolButton* button);

protected:
  GtkWidget* CreateWidget() override;
  void HandleCreated() override;

private:
  void ApplyFlat();

  std::vector<TToolButton*> buttons_;  // not owned
  bool flat_ = false;
  TImageList* images_ = nullptr;
};

}  // namespace tsq
