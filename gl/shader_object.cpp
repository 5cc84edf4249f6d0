/*
 * Compiles one shader stage and passes the driver's log on line by line. Compile creates the GL
 * shader on first need, hands over the text, then sends the info log through ForEachLogLine to the
 * callback.
 */
#include "gl/shader_object.h"

#include "gl/gl_loader.h"

namespace tsq {

void ForEachLogLine(const std::string& text, const std::function<void(const std::string&)>& line) {
  size_t start = 0;
  while (start < text.size()) {
    const size_t end = text.find_first_of("\r\n", start);
    if (end == std::string::npos) {
      line(text.substr(start));
      return;
    }
    line(text.substr(start, end - start));
    start = end + 1;
    // CR LF counts as one break, but a repeated LF does not: "a\r\nb" gives a and b, while
    // "a\n\nb" gives a, an empty line and b.
    if (text[end] == '\r' && start < text.size() && text[start] == '\n') ++start;
  }
}

TglcShaderObject::TglcShaderObject(TglcShaderType shaderType, TglcShaderLogEvent logEvent)
    : shaderType_(shaderType), onLog_(std::move(logEvent)) {}

TglcShaderObject::~TglcShaderObject() {
  if (id_ != 0) gl::glDeleteShader(id_);
}

void TglcShaderObject::CreateShaderObj() {
  if (id_ != 0) return;
  id_ = gl::glCreateShader(shaderType_);
  if (id_ == 0) throw EglcShader("can't create ShaderObject");
}

void TglcShaderObject::Log(const std::string& msg) const {
  if (onLog_) onLog_(this, msg);
}

void TglcShaderObject::Compile() {
  CreateShaderObj();
  if (code_.empty()) {
    Log("error while compiling: no bound shader code");
    return;
  }
  const GLchar* text = code_.c_str();
  // With an explicit length GL does not look for a terminating zero.
  const GLint length = static_cast<GLint>(code_.size());
  gl::glShaderSource(id_, 1, &text, &length);
  gl::glCompileShader(id_);

  ForEachLogLine(ReadInfoLog(id_, gl::glGetShaderiv, gl::glGetShaderInfoLog),
                 [this](const std::string& line) { Log(line); });
}

}  // namespace tsq
