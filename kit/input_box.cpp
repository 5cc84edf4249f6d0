/*
 * Hands both questions to the dialog service; InputBox starts from the default and ignores the
 * result, since Cancel leaves the value alone.
 */
#include "kit/input_box.h"

#include "kit/dialog_service.h"

namespace tsq {

std::string InputBox(const std::string& caption, const std::string& prompt, const std::string& defaultValue) {
  std::string value = defaultValue;
  InputQuery(caption, prompt, value);
  return value;
}

bool InputQuery(const std::string& caption, const std::string& prompt, std::string& value) {
  return DialogService().InputQuery(caption, prompt, value);
}

}  // namespace tsq
