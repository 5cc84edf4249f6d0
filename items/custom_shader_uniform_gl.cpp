/*
 * Turns one packed uniform value into the glUniform call of its type. CallUniformGL copies the
 * value area into aligned storage, picks the entry point by type and passes the double types on to
 * CallDoubleUniform, which first checks that the driver supports them. Both make their calls
 * through CallIfPresent, so an entry point that was not loaded yields ucInvalid instead of a call
 * through null.
 */
#include "items/custom_shader_uniform_gl.h"

#include "gl/gl_loader.h"

namespace tsq {
namespace {

// GL reads the values through a pointer to properly aligned elements; the packed record's area
// is copied into one first.
struct TAlignedValues {
  // The area starts at offset 5 of the packed record, so its elements are misaligned there. All
  // 136 bytes are copied whatever the type, and each view below reads from byte 0.
  explicit TAlignedValues(const TUniformValue& value) { std::memcpy(bytes, value.Values, sizeof(bytes)); }
  const GLfloat* Floats() const { return reinterpret_cast<const GLfloat*>(bytes); }
  const GLint* Integers() const { return reinterpret_cast<const GLint*>(bytes); }
  const GLdouble* Doubles() const { return reinterpret_cast<const GLdouble*>(bytes); }
  alignas(8) unsigned char bytes[TUniformValue::kAreaSize];
};

bool DoublesAvailable() { return gl::GL_VERSION_4_0 || gl::GL_ARB_gpu_shader_fp64; }

template <class EntryPoint, class... Args>
TUniformCall CallIfPresent(const EntryPoint& entryPoint, Args... args) {
  if (!entryPoint) return TUniformCall::ucInvalid;
  entryPoint(args...);
  return TUniformCall::ucSet;
}

TUniformCall CallDoubleUniform(GLint location, const TUniformValue& value, const TAlignedValues& v) {
  // Checked before the entry points: a double setter is not called without the version or the
  // extension, even if its pointer is set.
  if (!DoublesAvailable()) return TUniformCall::ucInvalid;
  const GLboolean transpose = value.Transpose ? GL_TRUE : GL_FALSE;
  switch (value.UniformType) {
    case utDouble: return CallIfPresent(gl::glUniform1dv, location, 1, v.Doubles());
    case utDVec2: return CallIfPresent(gl::glUniform2dv, location, 1, v.Doubles());
    case utDVec3: return CallIfPresent(gl::glUniform3dv, location, 1, v.Doubles());
    case utDVec4: return CallIfPresent(gl::glUniform4dv, location, 1, v.Doubles());
    case utDMat2: return CallIfPresent(gl::glUniformMatrix2dv, location, 1, transpose, v.Doubles());
    case utDMat3: return CallIfPresent(gl::glUniformMatrix3dv, location, 1, transpose, v.Doubles());
    // Count 1 means one whole matrix, so this reads 16 of the area's 17 doubles.
    case utDMat4: return CallIfPresent(gl::glUniformMatrix4dv, location, 1, transpose, v.Doubles());
    default: return TUniformCall::ucInvalid;
  }
}

}  // namespace

TUniformCall CallUniformGL(GLint location, const TUniformValue& value) {
  const TAlignedValues v(value);
  // Only the matrix setters take the flag; for scalars and vectors it has no effect.
  const GLboolean transpose = value.Transpose ? GL_TRUE : GL_FALSE;
  switch (value.UniformType) {
    case utFloat: return CallIfPresent(gl::glUniform1fv, location, 1, v.Floats());
    case utVec2: return CallIfPresent(gl::glUniform2fv, location, 1, v.Floats());
    case utVec3: return CallIfPresent(gl::glUniform3fv, location, 1, v.Floats());
    case utVec4: return CallIfPresent(gl::glUniform4fv, location, 1, v.Floats());
    case utMat2: return CallIfPresent(gl::glUniformMatrix2fv, location, 1, transpose, v.Floats());
    case utMat3: return CallIfPresent(gl::glUniformMatrix3fv, location, 1, transpose, v.Floats());
    case utMat4: return CallIfPresent(gl::glUniformMatrix4fv, location, 1, transpose, v.Floats());
    case utInt: return CallIfPresent(gl::glUniform1iv, location, 1, v.Integers());
    case utIVec2: return CallIfPresent(gl::glUniform2iv, location, 1, v.Integers());
    case utIVec3: return CallIfPresent(gl::glUniform3iv, location, 1, v.Integers());
    case utIVec4: return CallIfPresent(gl::glUniform4iv, location, 1, v.Integers());
    case utIMat2:
    case utIMat3:
    case utIMat4: return TUniformCall::ucNothing;
    case utDouble:
    case utDVec2:
    case utDVec3:
    case utDVec4:
    case utDMat2:
    case utDMat3:
    case utDMat4: return CallDoubleUniform(location, value, v);
    case utUnknown: break;
  }
  // Reached by utUnknown and by a number outside the enumeration, such as 22, one past utDMat4
  // (21), which matches no case.
  return TUniformCall::ucInvalid;
}

}  // namespace tsq
