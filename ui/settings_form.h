#pragma once
// The base of the item settings forms. A form is bound to one item at a time (SetItem; nullptr
// unbinds) and then shows the item's values (UpdateControls). It does not listen to its item:
// it shows changes made elsewhere only when it is bound again or after its own handlers ran.
// Loading values into the controls never changes the item, since controls set by the program
// fire no change events.
#include "foundation/exception.h"
#include "foundation/try_cast.h"
#include "kit/form.h"

namespace tsq {

class TItem;

class TSettingsForm : public TForm {
public:
  explicit TSettingsForm(TComponent* owner) : TForm(owner) {}

  TItem* Item() const { return item_; }
  // Binds the item and, unless it is nullptr, shows its values.
  virtual void SetItem(TItem* item);
  // Loads the item's values into the controls. Overrides run their parent's first and then
  // raise "invalid item type" for an item of another class.
  virtual void UpdateControls() {}

  static void BuildLayout(TSettingsForm& form);

protected:
  // The bound item as a T; Exception "invalid item type" when it is no T or nothing is bound.
  template <class T>
  T& ItemAs() const {
    T* result = nullptr;
    if (!TryCastObject(item_, result)) throw Exception("invalid item type");
    return *result;
  }

private:
  TItem* item_ = nullptr;  // not owned
};

extern TSettingsForm* SettingsForm;

}  // namespace tsq
