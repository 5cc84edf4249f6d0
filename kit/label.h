#pragma once
// A label: one line (or more, with line breaks) of text, not focusable; it takes mouse events,
// so that a caption bar's label can start a drag like the bar itself.
#include <string>

#include "kit/control.h"

namespace tsq {

enum class TAlignment { taLeftJustify, taRightJustify, taCenter };
enum class TTextLayout { tlTop, tlCenter, tlBottom };

class TLabel : public TControl {
public:
  explicit TLabel(TComponent* owner = nullptr);

  const std::string& Caption() const { return caption_; }
  void SetCaption(std::string caption);
  void SetAlignment(TAlignment alignment);
  TTextLayout Layout() const { return layout_; }
  // The text as GTK shows it, for tests.
  std::string ShownText();

protected:
  GtkWidget* CreateWidget() override;
  GtkWidget* TextWidget() const override { return label_; }

private:
  void ApplyAlignment();

  std::string caption_;
  TAlignment alignment_ = TAlignment::taLeftJustify;
  TTextLayout layout_ = TTextLayout::tlTop;
  GtkWidget* label_ = nullptr;
};

}  // namespace tsq
