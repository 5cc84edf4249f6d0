// The entry lists of the custom shader settings form: refilling them, drawing their lines and
// selecting their entries.
#include <algorithm>
#include <string>

#include "foundation/scope_exit.h"
#include "items/custom_shader_property.h"
#include "items/custom_shader_source.h"
#include "items/custom_shader_stage.h"
#include "items/custom_shader_uniform.h"
#include "kit/color_contrast.h"
#include "kit/combo_box.h"
#include "kit/panel.h"
#include "ui/custom_shader_settings_form.h"

namespace tsq {
namespace {

// The least contrast of a selected problem line's text with the selection: enough to read it,
// little enough that the line keeps its problem's colour.
constexpr double kReadableContrast = 3.0;

// Rebuilds the lines inside one update; the remembered selection is the caller's.
template <class Fill>
void Refill(TStrings& lines, Fill fill) {
  lines.BeginUpdate();
  // The scope exit pairs EndUpdate with BeginUpdate on each way out, also when fill throws;
  // otherwise the list would stay in its update state.
  const TScopeExit endUpdate([&lines] { lines.EndUpdate(); });
  lines.Clear();
  fill(lines);
}

// The colour of a line's problem. On the selection's dark background pure red is hardly
// readable (about 1.4:1 on GTK's blue): a selected line's problem colour is lightened until it
// reads.
TColor ProblemColour(TLineProblem problem, TColor background, bool selected) {
  // An unselected line returns this colour as it is; the background only matters for a selected
  // one.
  const TColor colour = problem == TLineProblem::lpError ? clRed : kWarningColor;
  return selected ? ReadableOn(colour, background, kReadableContrast) : colour;
}

}  // namespace

void DrawProblemLine(TCanvas& canvas, const std::string& text, const TRect& rect, TOwnerDrawState state,
                     TLineProblem problem, TColor focusColor) {
  // The caller sets the brush to the line's background beforehand: it fills the line here and is
  // the colour that ProblemColour measures contrast against.
  canvas.FillRect(rect);
  const bool selected = state.Contains(TOwnerDrawStateType::odSelected);
  if (problem == TLineProblem::lpNone)
    canvas.Font().Color = selected ? clWhite : clBlack;
  else
    canvas.Font().Color = ProblemColour(problem, canvas.Brush().Color, selected);
  canvas.TextOut(rect.Left, rect.Top, text);
  if (!state.Contains(TOwnerDrawStateType::odFocused)) return;
  // Brush and pen are copied because the canvas belongs to the list and goes on to draw other
  // lines; both are put back after the focus frame.
  const TBrush brush = canvas.Brush();
  const TPen pen = canvas.Pen();
  // A clear brush makes Rectangle draw only the outline; a solid one would cover the text just
  // written.
  canvas.Brush().Style = TBrushStyle::bsClear;
  canvas.Pen().Color = focusColor;
  canvas.Pen().Style = TPenStyle::psSolid;
  canvas.Rectangle(rect);
  canvas.Brush() = brush;
  canvas.Pen() = pen;
}

// Maps a list's tag to its control. An unknown tag gives nullptr, which SelectListEntry takes as
// nothing to do.
TListBox* TCustomShaderSettingsForm::ListOfTag(int listTag) const {
  switch (listTag) {
    case ltSources: return sourcesLB_;
    case ltShaders: return shadersLB_;
    case ltUniforms: return uniformsLB_;
    case ltProperties: return propertiesLB_;
  }
  return nullptr;
}

// Counts the entries in the item itself, not the lines on screen, so the two can differ until a
// refill. Uniforms and properties belong to the current stage and count 0 without one; a count
// above 0 therefore proves that currentShader_ is set, which ProblemOf and SelectListEntry rely on
// when they use it unchecked.
int TCustomShaderSettingsForm::EntryCount(int listTag) const {
  const TCustomShaderItem* item = GetItem();
  if (item == nullptr) return 0;
  switch (listTag) {
    case ltSources: return item->GetSourceItemCount();
    case ltShaders: return item->GetShaderCount();
    case ltUniforms: return currentShader_ != nullptr ? currentShader_->GetUniformCount() : 0;
    case ltProperties: return currentShader_ != nullptr ? currentShader_->GetPropertyCount() : 0;
  }
  return 0;
}

void TCustomShaderSettingsForm::RefillSources() {
  // Read before the lines are cleared, as the selection is restored by position and not by name.
  const int selected = sourcesLB_->ItemIndex();
  // The refill may reselect another entry; the current one is let go of first.
  ReleaseEntry(ltSources);
  TCustomShaderItem* item = GetItem();
  Refill(sourcesLB_->Items(), [&](TStrings& lines) {
    if (item == nullptr) return;
    for (int32_t i = 0; i < item->GetSourceItemCount(); ++i) lines.Add(item->GetSourceName(i));
  });
  SelectListEntry(ltSources, selected);
}

void TCustomShaderSettingsForm::RefillShaders() {
  const int selected = shadersLB_->ItemIndex();
  // Releasing the stage also releases its uniform and property, so none of the three pointers is
  // held while the lines are rebuilt.
  ReleaseEntry(ltShaders);
  TCustomShaderItem* item = GetItem();
  Refill(shadersLB_->Items(), [&](TStrings& lines) {
    if (item == nullptr) return;
    for (int32_t i = 0; i < item->GetShaderCount(); ++i) lines.Add(item->GetShader(i)->Name());
  });
  // Selecting a stage runs all steps of its panel, which in turn refills the uniform, property and
  // class lists.
  SelectListEntry(ltShaders, selected);
}

// ShowShaderPanel passes false: selecting a uniform there would run ShowUniformPanel with its
// visibility step and hide the stage's panel that has just been shown.
void TCustomShaderSettingsForm::RefillUniforms(bool reselect) {
  const int selected = uniformsLB_->ItemIndex();
  ReleaseEntry(ltUniforms);
  Refill(uniformsLB_->Items(), [&](TStrings& lines) {
    if (currentShader_ == nullptr) return;
    for (int32_t i = 0; i < currentShader_->GetUniformCount(); ++i) lines.Add(currentShader_->GetUniform(i)->Name());
  });
  // Without reselecting, no line may look chosen while no uniform is current.
  if (reselect)
    SelectListEntry(ltUniforms, selected);
  else
    uniformsLB_->SetItemIndex(-1);
}

void TCustomShaderSettingsForm::RefillProperties() {
  // Rebuilt properties are new objects: the current one is gone.
  ReleaseEntry(ltProperties);
  Refill(propertiesLB_->Items(), [&](TStrings& lines) {
    if (currentShader_ == nullptr) return;
    for (int32_t i = 0; i < currentShader_->GetPropertyCount(); ++i) lines.Add(currentShader_->GetProperty(i)->Name());
  });
  propertiesLB_->SetItemIndex(-1);
  // No property is current after the refill, so its edit panel would have nothing to show.
  propertyPanel_->SetVisible(false);
}

void TCustomShaderSettingsForm::RefillShaderClasses() {
  const int selected = shaderClassCB_->ItemIndex();
  TStrings& lines = shaderClassCB_->Items();
  Refill(lines, [&](TStrings& target) {
    if (currentShader_ == nullptr) return;
    for (int32_t i = 0; i < currentShader_->GetFileClassCount(); ++i) target.Add(currentShader_->GetFileClassName(i));
  });
  if (lines.Count() == 0) return;
  shaderClassCB_->SetItemIndex(selected >= 0 && selected < lines.Count() ? selected : 0);
}

// Works out a line's problem from the entry's present state on each call, so repainting a list is
// enough to update its colours. Properties have no problem state and fall through to lpNone.
TLineProblem TCustomShaderSettingsForm::ProblemOf(int listTag, int index) const {
  const TCustomShaderItem* item = GetItem();
  // The range check covers lines that outlast their entries, and a missing stage too, since
  // EntryCount is then 0.
  if (item == nullptr || index < 0 || index >= EntryCount(listTag)) return TLineProblem::lpNone;
  switch (listTag) {
    case ltSources:
      return item->GetSourceItem(index)->LocationState() != lsFound ? TLineProblem::lpError : TLineProblem::lpNone;
    case ltShaders: {
      // Level 2 is an error and level 1 a warning; other levels draw as a normal line.
      const int32_t level = item->GetShader(index)->ErrorLevel();
      if (level == 2) return TLineProblem::lpError;
      return level == 1 ? TLineProblem::lpWarning : TLineProblem::lpNone;
    }
    case ltUniforms:
      return currentShader_->GetUniform(index)->State() != usFound ? TLineProblem::lpError : TLineProblem::lpNone;
  }
  return TLineProblem::lpNone;
}

// Draws a line for whichever list sent the event; the list's Tag tells ProblemOf which kind of
// entry the line stands for.
void TCustomShaderSettingsForm::ShadersLBDrawItem(TComponent* sender, int index, const TRect& rect,
                                                   TOwnerDrawState state) {
  auto* list = dynamic_cast<TListBox*>(sender);
  if (list == nullptr || index < 0 || index >= list->Items().Count()) return;
  // clDefault is no actual colour to draw with, so the frame then takes the brush colour the
  // canvas has at this moment.
  const TColor focusColor = list->Color() == clDefault ? list->Canvas().Brush().Color : list->Color();
  DrawProblemLine(list->Canvas(), list->Items()[index], rect, state, ProblemOf(static_cast<int>(list->Tag()), index),
                  focusColor);
}

void TCustomShaderSettingsForm::RepaintLists() {
  for (int tag : {ltSources, ltShaders, ltUniforms, ltProperties}) ListOfTag(tag)->Invalidate();
}

void TCustomShaderSettingsForm::SourcesLBClick(TComponent* sender) {
  // The Tag picks the kind of entry, so one handler can serve several lists.
  if (auto* list = dynamic_cast<TListBox*>(sender)) SelectListEntry(static_cast<int>(list->Tag()), list->ItemIndex());
}

void TCustomShaderSettingsForm::SourcesLBSelectionChange(TComponent* sender) { SourcesLBClick(sender); }

// The common path for choosing an entry: it clamps the index, lets go of the old entry, stores and
// hooks the new one, then shows its panel. An index of -1 clears the choice.
void TCustomShaderSettingsForm::SelectListEntry(int listTag, int index) {
  TListBox* list = ListOfTag(listTag);
  if (list == nullptr) return;
  // The smaller count is used so that the index is valid both in the item and in the list. Index 5
  // with three entries becomes 2; with no entries the count is 0 and the index becomes -1.
  const int count = std::min(EntryCount(listTag), list->Items().Count());
  index = std::min(index, count - 1);
  if (index < -1) index = -1;
  // Must come before the current pointers change, or the old entry would keep calling back into
  // the form.
  ReleaseEntry(listTag);
  list->SetItemIndex(index);
  TCustomShaderItem* item = GetItem();
  if (index >= 0 && item != nullptr) {
    switch (listTag) {
      case ltSources: currentSource_ = item->GetSourceItem(index); break;
      case ltShaders: currentShader_ = item->GetShader(index); break;
      // currentShader_ is set here: without it EntryCount gives 0 and the index would be -1.
      case ltUniforms: currentUniform_ = currentShader_->GetUniform(index); break;
      case ltProperties: currentProperty_ = currentShader_->GetProperty(index); break;
    }
    HookEntry(listTag);
  }
  // Stages and uniforms have dependants to rebuild, namely the stage's lists and the uniform's
  // value edits; sources and properties have none.
  const unsigned steps = listTag == ltShaders || listTag == ltUniforms ? kAllSteps : ssVisibility | ssValues;
  // Also called when nothing was selected, so that the panel of the former entry is hidden.
  ShowEntryPanel(listTag, steps);
}

}  // namespace tsq
