#pragma once
// A push button. A button with a modal result sets it on its form when clicked, which ends the
// form's ShowModal with that result.
#include <string>

#include "kit/control.h"
#include "kit/modal_result.h"

namespace tsq {

class TButton : public TControl {
public:
  explicit TButton(TComponent* owner = nullptr);

  const std::string& Caption() const { return caption_; }
  void SetCaption(std::string caption);
  TModalResult ModalResult() const { return modalResult_; }
  void SetModalResult(TModalResult result) { modalResult_ = result; }
  // A stock image (GTK_STOCK_...) shown beside or instead of the caption; empty for none.
  void SetStockImage(std::string stockId);

  void Click() override;

  // The "clicked" signal; public only so that the C callback can reach it.
  void HandleClicked();

protected:
  GtkWidget* CreateWidget() override;
  GtkWidget* TextWidget() const override;
  void ConnectSignals() override;

private:
  void ApplyImage();

  std::string caption_;
  std::string stockId_;
  TModalResult modalResult_ = mrNone;
};

}  // namespace tsq
