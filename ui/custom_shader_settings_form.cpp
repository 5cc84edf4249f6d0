/*
 * Lays out the custom shader settings form, fills its fixed choices and ties it to one item at a
 * time. BuildLayout creates the controls and stores them in the form's fields, so it must have run
 * before DoCreate, which dereferences them to load the combo boxes and read the track-bar edits.
 * SetItem then moves the status handler from the old item to the new one and hooks the item list,
 * while UpdateControls copies the item's values into the controls. Entry pointers, the status item
 * and the two list flags are the shared state: whatever ends a binding lets go of the entries
 * first.
 */
#include "ui/custom_shader_settings_form.h"

#include <functional>
#include <string>

#include "foundation/scope_exit.h"
#include "gl/bitmap_format.h"
#include "gl/gl_enum_names.h"
#include "kit/button.h"
#include "kit/check_box.h"
#include "kit/combo_box.h"
#include "kit/edit.h"
#include "kit/file_dialog.h"
#include "kit/form_layout.h"
#include "kit/label.h"
#include "kit/panel.h"
#include "kit/speed_button.h"
#include "kit/track_bar.h"
#include "ui/custom_shader_key_filters.h"

namespace tsq {

TCustomShaderSettingsForm* CustomShaderSettingsForm = nullptr;

namespace {

using TForm_ = TCustomShaderSettingsForm;
using THandler = void (TForm_::*)(TComponent*);

constexpr int kMargin = 8;
// Edits, lists and panels share this width, and right-aligned buttons are placed back from it.
// With the margin of 8 the form becomes 2 * 300 + 3 * 8 = 624 wide.
constexpr int kColumnWidth = 300;
// Two columns: the lists, and beside them the panel of the entry chosen.
constexpr int kWidth = 2 * kColumnWidth + 3 * kMargin;
constexpr int kLabelHeight = 16;
constexpr int kEditHeight = 24;
constexpr int kButtonHeight = 28;
// 16 for the label plus 24 for an edit, with no gap; callers add their own margin between rows.
constexpr int kRow = 40;  // a label with its control below
// A list's caption, the list, and its "Add" and "Delete" buttons below.
constexpr int kListHeight = 80;
// 16 + 80 + 4 = 100, which makes a whole list panel 100 + 28 = 128 high.
constexpr int kListButtonsTop = kLabelHeight + kListHeight + 4;
constexpr int kListPanelHeight = kListButtonsTop + kButtonHeight;

// BuildLayout is handed over by address here; no other code in this unit calls it for this class.
const TFormLayoutRegistration<TCustomShaderSettingsForm> kLayout(&TCustomShaderSettingsForm::BuildLayout);

// The format travels as the line's object, so the handler and UpdateControls work with the enum
// value and the order of the lines may change freely. A format without a line here cannot be
// chosen.
const struct {
  const char* line;
  TglBitmapFormat format;
} kFormats[] = {
    {"Auto", tfEmpty},  // follows the first source
    {"RGB", tfRGB8ub3},
    {"RGBA", tfRGBA8ub4},
    {"Luminance", tfLuminance8ub1},
    {"LumAlpha", tfLuminance8Alpha8ub2},
};

// Turns a member function into a notify event. The closure keeps a reference to the form, so it
// must not be called after the form is gone; the controls holding it are owned by the form.
TNotifyEvent Bound(TForm_& form, THandler handler) {
  return [&form, handler](TComponent* sender) { (form.*handler)(sender); };
}

// The width runs from left to the column's edge, so a caption at 8 gets 292. Left counts from the
// parent, which is the form itself for the item's own captions and a panel for the rest.
TLabel* PlaceCaption(TForm_& form, const std::string& name, TControl* parent, int left, int top, const char* text) {
  auto* label = PlaceControl<TLabel>(form, name, parent, left, top, kColumnWidth - left, kLabelHeight);
  label->SetCaption(text);
  return label;
}

// A null change handler is allowed here and leaves the edit without one, as the two read-only
// edits need. Button and DropDown have no such check: a null handler there would be bound and fail
// when called.
TEdit* Edit(TForm_& form, const std::string& name, TControl* parent, int left, int top, int width, THandler change) {
  auto* edit = PlaceControl<TEdit>(form, name, parent, left, top, width, kEditHeight);
  if (change != nullptr) edit->SetOnChange(Bound(form, change));
  return edit;
}

TButton* Button(TForm_& form, const std::string& name, TControl* parent, int left, int top, int width,
                const char* caption, THandler click) {
  auto* button = PlaceControl<TButton>(form, name, parent, left, top, width, kButtonHeight);
  button->SetCaption(caption);
  button->SetOnClick(Bound(form, click));
  return button;
}

// The drop-down list style permits only listed lines, so the handlers can rely on the line's
// object or text instead of parsing typed input.
TComboBox* DropDown(TForm_& form, const std::string& name, TControl* parent, int left, int top, int width,
                    THandler change) {
  auto* box = PlaceControl<TComboBox>(form, name, parent, left, top, width, kButtonHeight);
  box->SetStyle(TComboBoxStyle::csDropDownList);
  box->SetOnChange(Bound(form, change));
  return box;
}

// The parent is the form itself, so left and top are form coordinates, while everything placed on
// the panel counts from the panel's own corner. Hiding or moving the panel takes its controls
// along.
TPanel* Panel(TForm_& form, const std::string& name, int left, int top, int height) {
  auto* panel = PlaceControl<TPanel>(form, name, &form, left, top, kColumnWidth, height);
  panel->SetBevelOuter(TPanelBevel::bvNone);
  return panel;
}

// A list with its caption (label prefix + "Lab") above it; ownerDrawn lists draw their lines
// themselves, marking entries with problems.
TListBox* EntryList(TForm_& form, TControl* parent, const std::string& prefix, const char* caption, int tag,
                    int height, bool ownerDrawn) {
  PlaceCaption(form, prefix + "Lab", parent, 0, 0, caption);
  auto* list = PlaceControl<TListBox>(form, prefix + "LB", parent, 0, kLabelHeight, kColumnWidth, height);
  // All four lists share the click and selection handlers below; the Tag is what tells them which
  // list sent the event. It must match TListTag, since the entry methods take the same numbers.
  list->SetTag(tag);
  list->SetOnClick(Bound(form, &TForm_::SourcesLBClick));
  list->SetOnSelectionChange(Bound(form, &TForm_::SourcesLBSelectionChange));
  if (ownerDrawn) {
    // Fixed owner drawing takes one height for every line, so the list cannot derive it from the
    // text and it is set here.
    list->SetStyle(TListBoxStyle::lbOwnerDrawFixed);
    list->SetItemHeight(18);
    list->SetOnDrawItem([&form](TComponent* sender, int index, const TRect& rect, TOwnerDrawState state) {
      form.ShadersLBDrawItem(sender, index, rect, state);
    });
  }
  return list;
}

// Two buttons side by side with a margin between them: (300 - 8) / 2 = 146, the second starting at
// 154 and ending exactly at 300.
constexpr int kHalf = (kColumnWidth - kMargin) / 2;

}  // namespace

TCustomShaderSettingsForm::TCustomShaderSettingsForm(TComponent* owner) : TItem2DSettingsForm(owner) {}

TCustomShaderSettingsForm::~TCustomShaderSettingsForm() {
  *alive_ = false;
  // The handlers are taken back while the form is still whole, because entries, item and list can
  // outlive it and would otherwise call into a destroyed object. The alive flag is cleared even
  // earlier; a queued rebuild holding a share of it can then see that the form is gone.
  ReleaseEntries();
  if (statusItem_ != nullptr) statusItem_->RemoveStatusChangedHandler(TStatusChangedEvent(this, &TForm_::ItemStatusChanged));
  UnhookItemList();
}

// Works down the left column with top as a running position: 48 for the size row, 56 for the
// format row and 136 for the sources. The stages thus begin at ContentTop + 240, and the edit
// panels start at that same height in the right column. Changing one step moves everything below
// it.
void TCustomShaderSettingsForm::BuildLayout(TCustomShaderSettingsForm& form) {
  TItem2DSettingsForm::BuildLayout(form);
  form.SetName("CustomShaderSettingsForm");
  form.SetCaption("CustomShaderSettingsForm");
  form.SetBounds(form.Left(), form.Top(), kWidth, form.Height());
  const int left = kMargin;
  int top = ContentTop;

  // The item.
  PlaceCaption(form, "SizeLab", &form, left, top, "Size:");
  form.widthEd_ = Edit(form, "WidthEd", &form, left, top + kLabelHeight, 70, &TForm_::WidthEdChange);
  // The two size edits share WidthEdChange, which takes Tag 0 as the width and any other Tag as
  // the height.
  form.widthEd_->SetTag(0);
  form.heightEd_ = Edit(form, "HeightEd", &form, left + 78, top + kLabelHeight, 70, &TForm_::WidthEdChange);
  form.heightEd_->SetTag(1);
  form.fixedSizeCB_ = PlaceControl<TCheckBox>(form, "FixedSizeCB", &form, left + 160, top + kLabelHeight, 140, kEditHeight);
  form.fixedSizeCB_->SetCaption("Fixed Size:");
  form.fixedSizeCB_->SetBiDiMode(TBiDiMode::bdRightToLeft);
  form.fixedSizeCB_->SetOnChange(Bound(form, &TForm_::FixedSizeCBChange));
  top += kRow + kMargin;
  PlaceCaption(form, "FormatLab", &form, left, top, "Format:");
  form.formatCB_ = DropDown(form, "FormatCB", &form, left, top + kLabelHeight, kColumnWidth, &TForm_::FormatCBChange);
  top += kRow + 2 * kMargin;

  // The sources.
  auto* sources = Panel(form, "SourcesListPanel", left, top, kListPanelHeight);
  form.sourcesLB_ = EntryList(form, sources, "Sources", "Sources:", ltSources, kListHeight, true);
  form.addSourceBt_ = Button(form, "AddSourceBt", sources, 0, kListButtonsTop, kHalf, "Add Source",
                             &TForm_::AddSourceBtClick);
  form.delSourceBt_ = Button(form, "DelSourceBt", sources, kHalf + kMargin, kListButtonsTop, kHalf, "Delete Source",
                             &TForm_::DelSourceBtClick);
  top += kListPanelHeight + kMargin;

  // The stages, their uniforms and properties, one below the other.
  form.shadersPanel_ = Panel(form, "ShadersPanel", left, top, kListPanelHeight);
  form.shadersLB_ = EntryList(form, form.shadersPanel_, "Shaders", "Shaders:", ltShaders, kListHeight, true);
  form.addShaderBt_ = Button(form, "AddShaderBt", form.shadersPanel_, 0, kListButtonsTop, kHalf, "Add Shader",
                             &TForm_::AddShaderBtClick);
  form.delShaderBt_ = Button(form, "DelShaderBt", form.shadersPanel_, kHalf + kMargin, kListButtonsTop, kHalf,
                             "Delete Shader", &TForm_::DelShaderBtClick);
  form.uniformsPanel_ = Panel(form, "UniformsPanel", left, top + kListPanelHeight + kMargin, kListPanelHeight);
  form.uniformsLB_ = EntryList(form, form.uniformsPanel_, "Uniforms", "Uniforms:", ltUniforms, kListHeight, true);
  form.addUniformBt_ = Button(form, "AddUniformBt", form.uniformsPanel_, 0, kListButtonsTop, kHalf, "Add Uniform",
                              &TForm_::AddUniformBtClick);
  form.delUniformBt_ = Button(form, "DelUniformBt", form.uniformsPanel_, kHalf + kMargin, kListButtonsTop, kHalf,
                              "Delete Uniform", &TForm_::DelUniformBtClick);
  // This list has no buttons below it, so it may be taller than the others; its panel is 16 + 96 =
  // 112 high.
  constexpr int kPropertiesHeight = 96;
  form.propertiesPanel_ = Panel(form, "PropertiesPanel", left, top + 2 * (kListPanelHeight + kMargin),
                                kLabelHeight + kPropertiesHeight);
  form.propertiesLB_ = EntryList(form, form.propertiesPanel_, "Properties", "Properties:", ltProperties,
                                 kPropertiesHeight, false);
  // The form ends below its last panel; the panels beside the lists end higher up.
  form.SetHeight(form.propertiesPanel_->Top() + form.propertiesPanel_->Height() + kMargin);

  // The edit panels, one shown at a time beside the stages.
  const int right = left + kColumnWidth + kMargin;
  form.sourcePanel_ = Panel(form, "SourcePanel", right, top, 2 * kRow + kMargin);
  PlaceCaption(form, "SourceLab", form.sourcePanel_, 0, 0, "Source:");
  // The edit ends at 264 and the button starts at 268. The button is 28 high against the edit's
  // 24, so it sits 2 higher to keep both centred on one line.
  form.sourceEd_ = Edit(form, "SourceEd", form.sourcePanel_, 0, kLabelHeight, kColumnWidth - 36, nullptr);
  // Shows the chosen source only; the source itself changes through the button beside it, which is
  // why no change handler is bound.
  form.sourceEd_->SetReadOnly(true);
  form.sourceBt_ = Button(form, "SourceBt", form.sourcePanel_, kColumnWidth - 32, kLabelHeight - 2, 32, "...",
                          &TForm_::SourceBtClick);
  form.sourceUniformNameLab_ = PlaceCaption(form, "SourceUniformNameLab", form.sourcePanel_, 0, kRow + kMargin, "Uniform Name:");
  form.sourceUniformNameEd_ = Edit(form, "SourceUniformNameEd", form.sourcePanel_, 0, kRow + kMargin + kLabelHeight,
                                   kColumnWidth, &TForm_::SourceUniformNameEdChange);

  form.shaderPanel_ = Panel(form, "ShaderPanel", right, top, 5 * kRow + 2 * kMargin);
  auto* stage = form.shaderPanel_;
  PlaceCaption(form, "ShaderNameLab", stage, 0, 0, "Name:");
  form.shaderNameEd_ = Edit(form, "ShaderNameEd", stage, 0, kLabelHeight, kColumnWidth, &TForm_::ShaderNameEdChange);
  PlaceCaption(form, "ShaderTypeLab", stage, 0, kRow, "Type:");
  form.shaderTypeCB_ = DropDown(form, "ShaderTypeCB", stage, 0, kRow + kLabelHeight, kColumnWidth, &TForm_::ShaderTypeCBChange);
  PlaceCaption(form, "ShaderFileLab", stage, 0, 2 * kRow + 4, "Filename:");
  // Three controls share the row: the edit ends at 232, the browse button covers 236 to 268 and
  // the reload button 272 to 300.
  form.shaderFileEd_ = Edit(form, "ShaderFileEd", stage, 0, 2 * kRow + 4 + kLabelHeight, kColumnWidth - 68, nullptr);
  form.shaderFileEd_->SetReadOnly(true);
  form.shaderFileBt_ = Button(form, "ShaderFileBt", stage, kColumnWidth - 64, 2 * kRow + 2 + kLabelHeight, 32, "...",
                              &TForm_::ShaderFileBtClick);
  form.shaderFileReloadBt_ = PlaceControl<TSpeedButton>(form, "ShaderFileReloadBt", stage, kColumnWidth - 28,
                                                        2 * kRow + 2 + kLabelHeight, 28, kButtonHeight);
  form.shaderFileReloadBt_->SetGlyphStock("gtk-refresh");
  form.shaderFileReloadBt_->SetOnClick(Bound(form, &TForm_::ShaderFileReloadBtClick));
  PlaceCaption(form, "ShaderClassLab", stage, 0, 3 * kRow + 8, "Shader Class:");
  form.shaderClassCB_ = DropDown(form, "ShaderClassCB", stage, 0, 3 * kRow + 8 + kLabelHeight, kColumnWidth,
                                 &TForm_::ShaderClassCBChange);
  form.showErrorsBt_ = Button(form, "ShowErrorsBt", stage, 0, 4 * kRow + 16, kHalf, "Show Errors", &TForm_::ShowErrorsBtClick);
  form.showSourceBt_ = Button(form, "ShowSourceBt", stage, kHalf + kMargin, 4 * kRow + 16, kHalf, "Show Source",
                              &TForm_::ShowSourceBtClick);

  form.uniformPanel_ = Panel(form, "UniformPanel", right, top, 328);
  auto* uniform = form.uniformPanel_;
  form.uniformNameLab_ = PlaceCaption(form, "UniformNameLab", uniform, 0, 0, "Name:");
  form.uniformNameEd_ = Edit(form, "UniformNameEd", uniform, 0, kLabelHeight, kColumnWidth, &TForm_::UniformNameEdChange);
  PlaceCaption(form, "UniformTypeLab", uniform, 0, kRow, "Type:");
  form.uniformTypeCB_ = DropDown(form, "UniformTypeCB", uniform, 0, kRow + kLabelHeight, kColumnWidth,
                                 &TForm_::UniformTypeCBChange);
  // Room for a label row and four rows of value edits.
  form.uniformValuePanel_ = PlaceControl<TPanel>(form, "UniformValuePanel", uniform, 0, 2 * kRow + kMargin,
                                                 kColumnWidth, 5 * 24);
  form.uniformValuePanel_->SetBevelOuter(TPanelBevel::bvNone);
  form.uniformValueLab_ = PlaceCaption(form, "UniformValueLab", form.uniformValuePanel_, 0, 0, "Value:");
  // The value panel starts at 88 and is 120 high, so it ends at 208; the check box follows at 212
  // and the track bar panel at 240. That last panel ends at 304, inside the 328 of the uniform
  // panel. More value rows would need all of these moved.
  form.uniformTransposeCB_ = PlaceControl<TCheckBox>(form, "UniformTransposeCB", uniform, 0, 2 * kRow + kMargin + 124,
                                                     120, kEditHeight);
  form.uniformTransposeCB_->SetCaption("Transpose");
  form.uniformTransposeCB_->SetBiDiMode(TBiDiMode::bdRightToLeft);
  form.uniformTransposeCB_->SetOnChange(Bound(form, &TForm_::UniformTransposeCBChange));
  form.trackBarPanel_ = PlaceControl<TPanel>(form, "TrackBarPanel", uniform, 0, 2 * kRow + kMargin + 152, kColumnWidth, 64);
  form.trackBarPanel_->SetBevelOuter(TPanelBevel::bvNone);
  form.valueTrackBar_ = PlaceControl<TTrackBar>(form, "ValueTrackBar", form.trackBarPanel_, 0, 0, kColumnWidth, 32);
  form.valueTrackBar_->SetTickStyle(TTickStyle::tsNone);
  form.valueTrackBar_->SetOnChange(Bound(form, &TForm_::ValueTrackBarChange));
  // Integer division: (300 - 8) / 3 = 97. The edits start at 0, 101 and 202, and the last one ends
  // at 299, just inside the panel.
  const int third = (kColumnWidth - 2 * 4) / 3;
  form.trackBarMinEd_ = Edit(form, "TrackBarMinEd", form.trackBarPanel_, 0, 36, third, &TForm_::TrackBarMinEdChange);
  // The three starting texts are the track bar's first range and step: DoCreate reads them back
  // from the edits, so they have to be texts that parse as numbers.
  form.trackBarMinEd_->SetText("0.0");
  form.trackBarMaxEd_ = Edit(form, "TrackBarMaxEd", form.trackBarPanel_, third + 4, 36, third, &TForm_::TrackBarMinEdChange);
  form.trackBarMaxEd_->SetTag(2);
  form.trackBarMaxEd_->SetText("1.0");
  form.trackBarStepEd_ = Edit(form, "TrackBarStepEd", form.trackBarPanel_, 2 * (third + 4), 36, third,
                              &TForm_::TrackBarMinEdChange);
  form.trackBarStepEd_->SetText("0.001");
  for (TEdit* edit : {form.trackBarMinEd_, form.trackBarMaxEd_, form.trackBarStepEd_})
    edit->SetOnKeyPress([&form](TComponent* sender, char& key) { form.TrackBarMaxEdKeyPress(sender, key); });

  auto* dialog = new TOpenDialog(&form);
  // ShaderFileBtClick looks the dialog up by this name and dereferences the result unchecked;
  // rename both together. The form owns the dialog.
  dialog->SetName("OpenShaderDialog");

  form.propertyPanel_ = Panel(form, "PropertyPanel", right, top, kRow + kMargin);
  PlaceCaption(form, "PropertyValueLab", form.propertyPanel_, 0, 0, "Value:");
  form.propertyValueEd_ = Edit(form, "PropertyValueEd", form.propertyPanel_, 0, kLabelHeight, kColumnWidth,
                               &TForm_::PropertyValueEdChange);
}

void TCustomShaderSettingsForm::DoCreate() {
  TItem2DSettingsForm::DoCreate();
  // The range is read from the layout's texts before the track bar is marked ready, so that the
  // flag is never set over the zeros the fields start with.
  ReadTrackBarEdits();
  trackBarReady_ = true;
  // The layout put these panels level with the stages; here they move to the top of the right
  // column. The shader panel keeps its place.
  sourcePanel_->SetTop(kMargin);
  uniformPanel_->SetTop(kMargin);
  propertyPanel_->SetTop(kMargin);
  // The filter judges single keys, not the whole text: a lone "-" passes it. WidthEdChange
  // therefore still has to parse the text and cope with failure.
  widthEd_->SetOnKeyPress(IntegerKeyFilter);
  heightEd_->SetOnKeyPress(IntegerKeyFilter);

  TStrings& formats = formatCB_->Items();
  formats.BeginUpdate();
  // The update bracket groups the additions into one change of the list. The format enum is cast
  // to the object type here and cast back in FormatCBChange.
  for (const auto& format : kFormats) formats.AddObject(format.line, static_cast<TStrings::TObject>(format.format));
  formats.EndUpdate();
  TStrings& types = shaderTypeCB_->Items();
  types.BeginUpdate();
  for (GLenum type : {GLenum(GL_FRAGMENT_SHADER), GLenum(GL_VERTEX_SHADER)})
    types.AddObject(TglcShaderTypeH::ToString(type), static_cast<TStrings::TObject>(type));
  types.EndUpdate();
  TStrings& uniformTypes = uniformTypeCB_->Items();
  uniformTypes.BeginUpdate();
  // Runs over the whole enum range, both ends included, so the values from utUnknown to utDMat4
  // must stay contiguous. A type placed after utDMat4 would not be offered until this bound moves.
  for (int type = utUnknown; type <= utDMat4; ++type)
    uniformTypes.AddObject(TutlEnumHelper<TUniformType>::ToString(static_cast<TUniformType>(type)),
                           static_cast<TStrings::TObject>(type));
  uniformTypes.EndUpdate();
  // Nothing is current yet.
  for (int tag : {ltSources, ltShaders}) ShowEntryPanel(tag, ssVisibility);
}

// No item is answered before ItemAs is reached, because ItemAs yields a reference and cannot
// express an absent one. Handlers rely on the null to do nothing on an unbound form.
TCustomShaderItem* TCustomShaderSettingsForm::GetItem() const {
  if (Item() == nullptr) return nullptr;
  return &ItemAs<TCustomShaderItem>();
}

void TCustomShaderSettingsForm::SetItem(TItem* item) {
  const TStatusChangedEvent handler(this, &TForm_::ItemStatusChanged);
  // Removal goes by an equal handler built from the same form and method, not by a stored one.
  // Binding the same item again removes it first and adds it once, so status changes are not
  // reported twice.
  if (statusItem_ != nullptr) statusItem_->RemoveStatusChangedHandler(handler);
  statusItem_ = nullptr;
  // The entries belong to the item that goes; none of them may be touched once it is gone.
  ReleaseEntries();
  if (item == nullptr) {
    // During a list notification the list handler must stay registered, so only a null binding
    // from outside one unhooks it. The flag listHooked_ then stays true and the next binding hooks
    // nothing twice.
    if (!inListChange_) UnhookItemList();
  } else {
    HookItemList();
  }
  TItem2DSettingsForm::SetItem(item);
  if (item != nullptr) {
    // Listening starts only after the base class has taken the item. If that call throws,
    // statusItem_ stays null and no handler is left on an item the form does not track.
    item->AddStatusChangedHandler(handler);
    statusItem_ = item;
  }
}

void TCustomShaderSettingsForm::HookItemList() {
  // The flag makes hooking and unhooking repeatable: going from one item straight to another calls
  // this again without registering a second handler.
  if (listHooked_) return;
  ItemList().AddChangeHandler(TItemListChangeEvent(this, &TForm_::ItemListChanged));
  listHooked_ = true;
}

void TCustomShaderSettingsForm::UnhookItemList() {
  if (!listHooked_) return;
  ItemList().RemoveChangeHandler(TItemListChangeEvent(this, &TForm_::ItemListChanged));
  listHooked_ = false;
}

// An item deleted while the form shows it: the form lets go of it while it is still whole.
// The list's handler stays registered meanwhile, so that no other handler of this round is
// skipped; it goes with the next unbinding.
void TCustomShaderSettingsForm::ItemListChanged(TItem* item, TChangeAction action) {
  // Other changes and other items are ignored. The comparison uses the plain pointer, so nothing
  // is asked of the item being destroyed.
  if (action != caDestroy || item != Item()) return;
  inListChange_ = true;
  {
    // The flag is reset on leaving the block even if SetItem throws; left set, it would keep later
    // unbindings from removing the list handler.
    const TScopeExit listChangeDone([this] { inListChange_ = false; });
    SetItem(nullptr);
  }
  for (int tag : {ltSources, ltShaders}) ShowEntryPanel(tag, ssVisibility);
}

void TCustomShaderSettingsForm::ItemStatusChanged(TItem*, TItemStatus newStatus, TItemStatus) {
  // Other statuses are passed over, as the entries' problems are not settled until the item is
  // normal again. Only the drawing is refreshed; the selection and the current entries stay.
  if (newStatus == isNormal) RepaintLists();
}

void TCustomShaderSettingsForm::UpdateControls() {
  TItem2DSettingsForm::UpdateControls();
  TCustomShaderItem* item = GetItem();
  if (item == nullptr) return;
  widthEd_->SetText(std::to_string(item->OutputWidth()));
  heightEd_->SetText(std::to_string(item->OutputHeight()));
  // A text that did not parse had turned its edit red. The item's own numbers replace it here, so
  // the mark has to go too.
  widthEd_->Font().SetColor(clBlack);
  heightEd_->Font().SetColor(clBlack);
  fixedSizeCB_->SetChecked(item->FixedSize());
  const int format = formatCB_->Items().IndexOfObject(static_cast<TStrings::TObject>(item->OutputFormat()));
  // The lookup gives a negative index for a format that has no line, and the box then keeps the
  // line it had.
  if (format >= 0) formatCB_->SetItemIndex(format);
  RefillShaders();
  RefillSources();
}

}  // namespace tsq
