#pragma once
// A tool bar: a row of tool buttons, left to right in the order they were put on it. Flat bars
// draw no frame of their own.
#include <vector>

#include "kit/control.h"
#include "kit/tool_button.h"

namespace tsq {

class TToolBar : public TControl, public IToolButtonBar {
public:
  explicit TToolBar(TComponent* owner = nullptr);
  ~TToolBar() override;

  int ButtonCount() const { return static_cast<int>(buttons_.size()); }
  TToolButton* Buttons(int index) const;

  // The pictures that buttons show by their ImageIndex; not owned.
  TImageList* Images() const override { return images_; }
  void SetImages(TImageList* images);

  bool Flat() const { return flat_; }
  void SetFlat(bool flat);

  void InsertButton(TToolButton* button) override;
  void RemoveButton(TToolButton* button) override;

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
