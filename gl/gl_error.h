#pragma once
// The GL error check. Checked operations discard one pending error first, make their calls and
// then call CheckGLError, so that an error left behind by unrelated earlier calls is not blamed
// on them.
#include "gl/gl_function_pointer.h"  // GL types and constants

#include "foundation/exception.h"

namespace tsq {

class EOpenGL : public Exception {
public:
  // The message is GLU's text for the code.
  explicit EOpenGL(GLenum errorCode);
  const char* ClassName() const noexcept override { return "EOpenGL"; }
  GLenum ErrorCode() const noexcept { return errorCode_; }

private:
  GLenum errorCode_;
};

// Fetches one pending GL error and raises EOpenGL when there was one.
void CheckGLError();

}  // namespace tsq
