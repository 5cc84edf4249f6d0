#include "kit/form_layout.h"

#include <map>

namespace tsq {
namespace {

// Filled by static registrations before main, so it must exist before its first use.
std::map<std::type_index, TFormLayoutBuilder>& Layouts() {
  static std::map<std::type_index, TFormLayoutBuilder> layouts;
  return layouts;
}

bool layoutsRequired = false;

}  // namespace

void RegisterFormLayout(const std::type_info& formClass, TFormLayoutBuilder builder) {
  Layouts()[std::type_index(formClass)] = std::move(builder);
}

const TFormLayoutBuilder* FindFormLayout(const std::type_info& formClass) {
  auto it = Layouts().find(std::type_index(formClass));
  return it == Layouts().end() ? nullptr : &it->second;
}

void SetRequireFormLayouts(bool required) { layoutsRequired = required; }
bool RequireFormLayouts() { return layoutsRequired; }

}  // namespace tsq
