#include "gl/gl_error.h"

#include "foundation/format.h"
#include "gl/gl_loader.h"

namespace tsq {
namespace {

// GLU gives the readable text; without GLU the code alone has to do.
std::string ErrorText(GLenum errorCode) {
  if (gl::gluErrorString) {
    if (const GLubyte* text = gl::gluErrorString(errorCode))
      return reinterpret_cast<const char*>(text);
  }
  return Format("OpenGL error 0x%.4X", errorCode);
}

}  // namespace

EOpenGL::EOpenGL(GLenum errorCode) : Exception(ErrorText(errorCode)), errorCode_(errorCode) {}

void CheckGLError() {
  const GLenum error = gl::glGetError();
  if (error != GL_NO_ERROR) throw EOpenGL(error);
}

}  // namespace tsq
