#pragma once
// The settings form of plain 2D items: how the item's texture is sampled (min and mag filter,
// wrap in S and T). Every filter and generator form derives from it and so shows these four
// boxes; their stored layouts run this one's first and place their own controls from
// ContentTop down.
#include "ui/settings_form.h"

namespace tsq {

class TComboBox;

class TItem2DSettingsForm : public TSettingsForm {
public:
  explicit TItem2DSettingsForm(TComponent* owner) : TSettingsForm(owner) {}

  void UpdateControls() override;

  // Tag 0: min filter, Tag 1: mag filter; the form then shows what the item took.
  void TextureMinFilterCBChange(TComponent* sender);
  // Tag 0: wrap S, Tag 1: wrap T.
  void TextureWrapSCBChange(TComponent* sender);

  TComboBox& TextureMinFilterCB() const { return *textureMinFilterCB_; }
  TComboBox& TextureMagFilterCB() const { return *textureMagFilterCB_; }
  TComboBox& TextureWrapSCB() const { return *textureWrapSCB_; }
  TComboBox& TextureWrapTCB() const { return *textureWrapTCB_; }

  // Where the controls of derived forms begin, below the texture boxes.
  static constexpr int ContentTop = 176;

  static void BuildLayout(TItem2DSettingsForm& form);

protected:
  void DoCreate() override;

private:
  TComboBox* textureMinFilterCB_ = nullptr;  // owned by the form, as are the others
  TComboBox* textureMagFilterCB_ = nullptr;
  TComboBox* textureWrapSCB_ = nullptr;
  TComboBox* textureWrapTCB_ = nullptr;
};

extern TItem2DSettingsForm* Item2DSettingsForm;

}  // namespace tsq
