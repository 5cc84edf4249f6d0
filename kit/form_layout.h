#pragma once
// Stored form layouts. Each form class registers the builder that lays out its controls, sets
// their properties and binds their events; building a form runs it before the form's OnCreate.
// With layouts required (the program turns this on at start), a form class without one cannot
// be created: EResNotFound.
#include <functional>
#include <string>
#include <typeindex>
#include <typeinfo>

namespace tsq {

class TControl;
class TForm;

using TFormLayoutBuilder = std::function<void(TForm& form)>;

void RegisterFormLayout(const std::type_info& formClass, TFormLayoutBuilder builder);
const TFormLayoutBuilder* FindFormLayout(const std::type_info& formClass);

void SetRequireFormLayouts(bool required);
bool RequireFormLayouts();

// Registers a layout for form class T from a static object in T's own source file:
//   const TFormLayoutRegistration<TMainForm> kLayout(&TMainForm::BuildLayout);
template <typename T>
struct TFormLayoutRegistration {
  explicit TFormLayoutRegistration(void (*builder)(T& form)) {
    RegisterFormLayout(typeid(T), [builder](TForm& form) { builder(static_cast<T&>(form)); });
  }
};

// A control of a stored layout: made with the form as owner, named, put into parent at the
// given bounds.
template <typename T>
T* PlaceControl(TForm& form, const std::string& name, TControl* parent, int left, int top, int width, int height) {
  auto* control = new T(&form);
  control->SetName(name);
  control->SetBounds(left, top, width, height);
  control->SetParent(parent);
  return control;
}

}  // namespace tsq
