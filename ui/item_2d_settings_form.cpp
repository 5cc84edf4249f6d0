/*
 * Shows and edits a 2D item's texture filters and wrap modes in four drop-down lists. BuildLayout
 * places the empty boxes, DoCreate fills them from the GL name tables, and UpdateControls selects
 * the lines that match the item. Each line carries its GL value as its object, so selecting and
 * reading back work on values and not on the displayed names. Two handlers serve the four boxes,
 * and the box's tag tells which property of the pair to set.
 */
#include "ui/item_2d_settings_form.h"

#include <vector>

#include "gl/gl_enum_names.h"
#include "items/item_2d.h"
#include "kit/combo_box.h"
#include "kit/form_layout.h"
#include "kit/label.h"

namespace tsq {

TItem2DSettingsForm* Item2DSettingsForm = nullptr;

namespace {

constexpr int kWidth = 320;
constexpr int kHeight = 240;
constexpr int kMargin = 8;
constexpr int kLabelHeight = 16;
constexpr int kBoxHeight = 28;
// A label of 16 and a box of 28 take 44 pixels, which leaves 12 before the next row.
constexpr int kRowHeight = 56;

const TFormLayoutRegistration<TItem2DSettingsForm> kLayout(&TItem2DSettingsForm::BuildLayout);

void PlaceLabel(TForm& form, const char* name, const char* caption, int top) {
  auto* label = PlaceControl<TLabel>(form, name, &form, kMargin, top, kWidth - 2 * kMargin, kLabelHeight);
  label->SetCaption(caption);
}

TComboBox* PlaceBox(TForm& form, const char* name, int tag, int left, int top, int width,
                    void (TItem2DSettingsForm::*handler)(TComponent*)) {
  auto* box = PlaceControl<TComboBox>(form, name, &form, left, top, width, kBoxHeight);
  box->SetStyle(TComboBoxStyle::csDropDownList);
  box->SetTag(tag);
  // The cast is unchecked, so form must really be a TItem2DSettingsForm. The lambda keeps a
  // reference to it, so the box must not fire after the form is gone.
  auto& owner = static_cast<TItem2DSettingsForm&>(form);
  box->SetOnChange([&owner, handler](TComponent* sender) { (owner.*handler)(sender); });
  return box;
}

// The names of the table in its order, each line's object the GL value.
template <class Names>
void FillBox(TComboBox& box) {
  TStrings& lines = box.Items();
  lines.BeginUpdate();
  lines.Clear();
  // The object slot holds the GL number itself, not a pointer, so nothing has to be freed with the
  // lines.
  for (GLenum value : Names::Values()) lines.AddObject(Names::ToString(value), static_cast<TStrings::TObject>(value));
  lines.EndUpdate();
}

// Selects the first line with the value; no line has it: the selection stays.
void SelectValue(TComboBox& box, GLenum value) {
  int index = box.Items().IndexOfObject(static_cast<TStrings::TObject>(value));
  if (index >= 0) box.SetItemIndex(index);
}

// The chosen line's GL value; false when no line is chosen.
bool ChosenValue(TComponent* sender, TComboBox*& box, GLenum& value) {
  box = dynamic_cast<TComboBox*>(sender);
  // On failure box may already be set, but value is untouched, so callers must check the result
  // before using either.
  if (box == nullptr || box->ItemIndex() < 0) return false;
  value = static_cast<GLenum>(box->Items().Objects(box->ItemIndex()));
  return true;
}

}  // namespace

void TItem2DSettingsForm::BuildLayout(TItem2DSettingsForm& form) {
  TSettingsForm::BuildLayout(form);
  form.SetName("Item2DSettingsForm");
  form.SetCaption("Item2DSettingsForm");
  form.SetBounds(form.Left(), form.Top(), kWidth, kHeight);
  const int fullWidth = kWidth - 2 * kMargin;
  // The two filter boxes widen with the form; the wrap boxes are not given these anchors, as they
  // share one row.
  const TAnchors stretched{TAnchorKind::akLeft, TAnchorKind::akTop, TAnchorKind::akRight};

  int top = kMargin;
  PlaceLabel(form, "TextureMinFilterLab", "Texture min Filter:", top);
  form.textureMinFilterCB_ = PlaceBox(form, "TextureMinFilterCB", 0, kMargin, top + kLabelHeight, fullWidth,
                                      &TItem2DSettingsForm::TextureMinFilterCBChange);
  form.textureMinFilterCB_->SetAnchors(stretched);
  top += kRowHeight;
  PlaceLabel(form, "TextureMagFilterLab", "Texture mag Filter:", top);
  form.textureMagFilterCB_ = PlaceBox(form, "TextureMagFilterCB", 1, kMargin, top + kLabelHeight, fullWidth,
                                      &TItem2DSettingsForm::TextureMinFilterCBChange);
  form.textureMagFilterCB_->SetAnchors(stretched);
  top += kRowHeight;
  PlaceLabel(form, "TextureWrapLab", "Texture Wrap:", top);
  // With a full width of 304 each half is (304 - 8) / 2 = 148: the S box spans 8 to 156 and the T
  // box 164 to 312, which leaves the right margin of 8.
  const int halfWidth = (fullWidth - kMargin) / 2;
  form.textureWrapSCB_ = PlaceBox(form, "TextureWrapSCB", 0, kMargin, top + kLabelHeight, halfWidth,
                                  &TItem2DSettingsForm::TextureWrapSCBChange);
  form.textureWrapTCB_ = PlaceBox(form, "TextureWrapTCB", 1, 2 * kMargin + halfWidth, top + kLabelHeight, halfWidth,
                                  &TItem2DSettingsForm::TextureWrapSCBChange);
}

void TItem2DSettingsForm::DoCreate() {
  TSettingsForm::DoCreate();
  // The lists must be filled before UpdateControls runs, since SelectValue finds no line in an
  // empty box and would select nothing.
  FillBox<TglcTextureMinFilterH>(*textureMinFilterCB_);
  FillBox<TglcTextureMagFilterH>(*textureMagFilterCB_);
  FillBox<TglcTextureWrapH>(*textureWrapSCB_);
  FillBox<TglcTextureWrapH>(*textureWrapTCB_);
}

void TItem2DSettingsForm::UpdateControls() {
  TSettingsForm::UpdateControls();
  // Without an item the boxes keep their last selection.
  if (Item() == nullptr) return;
  auto& item = ItemAs<TItem2D>();
  SelectValue(*textureMinFilterCB_, item.TextureMinFilter());
  SelectValue(*textureMagFilterCB_, item.TextureMagFilter());
  SelectValue(*textureWrapSCB_, item.TextureWrapS());
  SelectValue(*textureWrapTCB_, item.TextureWrapT());
}

void TItem2DSettingsForm::TextureMinFilterCBChange(TComponent* sender) {
  auto& item = ItemAs<TItem2D>();
  TComboBox* box = nullptr;
  GLenum value = 0;
  if (!ChosenValue(sender, box, value)) return;
  if (box->Tag() == 0)
    item.SetTextureMinFilter(value);
  else if (box->Tag() == 1)
    item.SetTextureMagFilter(value);
  // Selects again from the item, so the boxes show the values it holds after the change.
  UpdateControls();
}

void TItem2DSettingsForm::TextureWrapSCBChange(TComponent* sender) {
  auto& item = ItemAs<TItem2D>();
  TComboBox* box = nullptr;
  GLenum value = 0;
  if (!ChosenValue(sender, box, value)) return;
  // Tags 0 and 1 mean S and T here but min and mag in the other handler, so a box's tag only makes
  // sense together with the handler it was placed with.
  if (box->Tag() == 0)
    item.SetTextureWrapS(value);
  else if (box->Tag() == 1)
    item.SetTextureWrapT(value);
}

}  // namespace tsq
