#pragma once
// The small modal dialog that asks which source slot of a consumer a dropped item goes to: one
// line per slot with what it holds now, the first slot chosen to begin with and focused: the
// arrows move the choice, Return or a double click on a slot takes it, Escape aborts.
#include <cstdint>

#include "kit/form.h"

namespace tsq {

class IItemConsumer;
class TButton;
class TPanel;
class TRadioGroup;

class TSelectSourceForm : public TForm {
public:
  explicit TSelectSourceForm(TComponent* owner) : TForm(owner) {}

  static void BuildLayout(TSelectSourceForm& form);

  // Lists the consumer's slots and shows the dialog modally; SelectedIndex holds the choice
  // afterwards. EArgumentNil for no consumer.
  TModalResult ShowForConsumer(IItemConsumer* consumer);
  // The chosen slot; -1 for none.
  int32_t SelectedIndex() const { return selectedIndex_; }

  void SourceRBGSelectionChanged(TComponent* sender);

private:
  void ListSlots();
  void FitSlots();

  TRadioGroup* sourceRBG_ = nullptr;
  TPanel* buttonPanel_ = nullptr;
  IItemConsumer* consumer_ = nullptr;  // only while ShowForConsumer runs
  int32_t selectedIndex_ = -1;
};

// The one dialog, made by the start-up.
extern TSelectSourceForm* SelectSourceForm;

}  // namespace tsq
