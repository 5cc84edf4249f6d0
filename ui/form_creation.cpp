#include "ui/form_creation.h"

#include <array>

#include "kit/application.h"
#include "ui/main_form.h"

namespace tsq {
namespace {

using TFormCreation = void (*)(TApplication& application);

// In creation order; every form lives from here to the end of the process.
constexpr std::array<TFormCreation, 1> kFormCreations{
    [](TApplication& application) { application.CreateForm(MainForm); },
};

}  // namespace

void CreateProgramForms(TApplication& application) {
  for (TFormCreation create : kFormCreations) create(application);
}

}  // namespace tsq
