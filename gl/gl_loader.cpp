#include "gl/gl_loader.h"

#include <dlfcn.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <charconv>
#include <string_view>
#include <unordered_set>

#include "gl/gl_name_tables.h"
#include "gl/glx_entry_points.h"

namespace tsq {

namespace {

std::atomic<TglLibHandle> libGL{nullptr};
std::atomic<TglLibHandle> libGLU{nullptr};
std::atomic<TglProcResolver> overridingResolver{nullptr};

// The whole program relies on masked floating-point exceptions, before any GL code runs.
const bool floatingPointMasked = (MaskFloatingPointExceptions(), true);

TglLibHandle OpenLibrary(const std::string& name) { return dlopen(name.c_str(), RTLD_LAZY); }

// Publishes a newly opened library. The old handle is released only after its successor is
// open and the entry points were taken from it, so a library that a living context uses is
// never unloaded in between; a library that failed to open leaves the old one in place.
void ReplaceLibrary(std::atomic<TglLibHandle>& slot, TglLibHandle opened, TglLibHandle previous) {
  if (!opened) return;
  slot.store(opened, std::memory_order_release);
  if (previous) dlclose(previous);
}

void ResolveGlx() {
  const auto names = gl::GlxEntryPoints();
  for (const auto& e : names) {
    // glXGetProcAddress(ARB) must come from the library itself; the rest may be asked from it.
    const bool force = e.entryPoint == &gl::glXGetProcAddress || e.entryPoint == &gl::glXGetProcAddressARB;
    e.entryPoint->SetAddress(GetGLProcAddress(e.name, nullptr, force));
  }
}

void ResolveGlu(TglLibHandle lib) {
  for (const auto& e : gl::GluEntryPoints()) e.entryPoint->SetAddress(GetGLProcAddress(e.name, lib, true));
}

void ResolveIfEmpty(gl::TglEntryPointBase& entryPoint, const char* name) {
  if (!entryPoint) entryPoint.SetAddress(GetGLProcAddress(name));
}

std::string ToString(const GLubyte* text) { return text ? reinterpret_cast<const char*>(text) : ""; }

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

constexpr size_t kGLVersionCount = 18;

// Index i of the result is the flag of the i-th version from 1.0 to 4.5.
std::array<bool, kGLVersionCount> GLVersionFlags(int major, int minor) {
  std::array<bool, kGLVersionCount> f{};
  f[0] = true;
  if (major == 1) {
    for (int m = 1; m <= 5; ++m) f[m] = minor >= m;  // 1.1 .. 1.5
  } else if (major >= 2) {
    for (int i = 1; i <= 6; ++i) f[i] = true;  // 1.1 .. 2.0
    f[7] = major > 2 || minor >= 1;            // 2.1
  }
  if (major >= 3) {
    f[8] = true;  // 3.0
    for (int m = 1; m <= 3; ++m) f[8 + m] = major > 3 || minor >= m;  // 3.1 .. 3.3
  }
  if (major >= 4) {
    f[12] = true;  // 4.0; a later major counts as 4
    for (int m = 1; m <= 5; ++m) f[12 + m] = major == 4 && minor >= m;  // 4.1 .. 4.5
  }
  return f;
}

gl::TglFlag* const kGLVersionFlagVariables[kGLVersionCount] = {
    &gl::GL_VERSION_1_0, &gl::GL_VERSION_1_1, &gl::GL_VERSION_1_2, &gl::GL_VERSION_1_3, &gl::GL_VERSION_1_4,
    &gl::GL_VERSION_1_5, &gl::GL_VERSION_2_0, &gl::GL_VERSION_2_1, &gl::GL_VERSION_3_0, &gl::GL_VERSION_3_1,
    &gl::GL_VERSION_3_2, &gl::GL_VERSION_3_3, &gl::GL_VERSION_4_0, &gl::GL_VERSION_4_1, &gl::GL_VERSION_4_2,
    &gl::GL_VERSION_4_3, &gl::GL_VERSION_4_4, &gl::GL_VERSION_4_5};

// The names of a list of extensions separated by spaces, as `CheckExtension` matches them: whole
// names between spaces.
class TExtensionNames {
public:
  explicit TExtensionNames(std::string_view list) {
    for (size_t start = 0; start < list.size();) {
      const size_t end = std::min(list.find(' ', start), list.size());
      if (end > start) names_.insert(list.substr(start, end - start));
      start = end + 1;
    }
  }
  bool Contains(std::string_view name) const { return names_.contains(name); }

private:
  std::unordered_set<std::string_view> names_;
};

void ReadGLUVersion() {
  bool v11 = false, v12 = false, v13 = false;
  if (gl::gluGetString) {
    int major = 0, minor = 0;
    ParseVersionString(ToString(gl::gluGetString(GLU_VERSION)), major, minor);
    v11 = true;
    v12 = minor >= 2;
    v13 = minor >= 3;
  }
  gl::GLU_VERSION_1_1.Set(v11);
  gl::GLU_VERSION_1_2.Set(v12);
  gl::GLU_VERSION_1_3.Set(v13);
}

}  // namespace

bool InitOpenGL(const std::string& libGLName, const std::string& libGLUName) {
  const TglLibHandle previousGL = libGL.load(std::memory_order_acquire);
  const TglLibHandle previousGLU = libGLU.load(std::memory_order_acquire);
  const TglLibHandle openedGL = OpenLibrary(libGLName);
  const TglLibHandle openedGLU = OpenLibrary(libGLUName);
  if (openedGL) {
    libGL.store(openedGL, std::memory_order_release);
    ResolveGlx();
  }
  if (openedGLU) ResolveGlu(openedGLU);
  ReplaceLibrary(libGL, openedGL, previousGL);
  ReplaceLibrary(libGLU, openedGLU, previousGLU);
  return openedGL != nullptr;
}

void* GetGLProcAddress(const char* procName, TglLibHandle libHandle, bool forceDlsym) {
  if (TglProcResolver resolver = overridingResolver.load(std::memory_order_acquire))
    if (void* address = resolver(procName)) return address;
  TglLibHandle lib = libHandle ? libHandle : libGL.load(std::memory_order_acquire);
  if (!forceDlsym) {
    const auto* name = reinterpret_cast<const GLubyte*>(procName);
    if (gl::glXGetProcAddress)
      if (auto address = gl::glXGetProcAddress(name)) return reinterpret_cast<void*>(address);
    if (gl::glXGetProcAddressARB)
      if (auto address = gl::glXGetProcAddressARB(name)) return reinterpret_cast<void*>(address);
  }
  // Without a library dlsym would search the whole process; no library means no entry point.
  return lib ? dlsym(lib, procName) : nullptr;
}

TglProcResolver SetGLProcResolver(TglProcResolver resolver) {
  return overridingResolver.exchange(resolver, std::memory_order_acq_rel);
}

TglLibHandle LibGLHandle() { return libGL.load(std::memory_order_acquire); }
TglLibHandle LibGLUHandle() { return libGLU.load(std::memory_order_acquire); }

void ParseVersionString(const std::string& version, int& majorVersion, int& minorVersion) {
  majorVersion = 0;
  minorVersion = 0;
  const size_t dot = version.find('.');
  if (dot == std::string::npos || dot == 0 || dot + 1 >= version.size()) return;
  if (!IsDigit(version[dot - 1]) || !IsDigit(version[dot + 1])) return;
  size_t start = dot;
  while (start > 0 && IsDigit(version[start - 1])) --start;
  int major = 0;
  const auto [end, error] = std::from_chars(version.data() + start, version.data() + dot, major);
  if (error != std::errc() || end != version.data() + dot) return;  // too many digits
  majorVersion = major;
  minorVersion = version[dot + 1] - '0';
}

void ReadOpenGLVersion() {
  ResolveIfEmpty(gl::glGetString, "glGetString");
  int major = 0, minor = 0;
  if (gl::glGetString) ParseVersionString(ToString(gl::glGetString(GL_VERSION)), major, minor);
  // All flags are computed first; each then gets its final value in one store, so a thread that
  // draws meanwhile never sees a flag switch off and on again.
  const auto flags = GLVersionFlags(major, minor);
  for (size_t i = 0; i < kGLVersionCount; ++i) kGLVersionFlagVariables[i]->Set(flags[i]);
  ReadGLUVersion();
}

std::string ReadExtensionString() {
  std::string list;
  if (gl::GL_VERSION_3_0) {
    ResolveIfEmpty(gl::glGetIntegerv, "glGetIntegerv");
    ResolveIfEmpty(gl::glGetStringi, "glGetStringi");
    if (gl::glGetIntegerv && gl::glGetStringi) {
      GLint count = 0;
      gl::glGetIntegerv(GL_NUM_EXTENSIONS, &count);
      for (GLint i = 0; i < count; ++i) list += " " + ToString(gl::glGetStringi(GL_EXTENSIONS, GLuint(i)));
    }
  } else {
    ResolveIfEmpty(gl::glGetString, "glGetString");
    if (gl::glGetString) list = ToString(gl::glGetString(GL_EXTENSIONS));
  }
  return " " + list + " ";
}

bool CheckExtension(const std::string& allExtensions, const std::string& name) {
  return allExtensions.find(" " + name + " ") != std::string::npos;
}

std::string ReadGLXExtensionString() {
  std::string list;
  Display* display = gl::glXGetCurrentDisplay ? gl::glXGetCurrentDisplay() : nullptr;
  if (display != nullptr && gl::glXQueryExtensionsString) {
    const char* text = gl::glXQueryExtensionsString(display, DefaultScreen(display));
    if (text != nullptr) list = text;
  }
  return " " + list + " ";
}

void ReadImplementationProperties() {
  ReadOpenGLVersion();
  const std::string extensions = ReadExtensionString();
  const std::string glxExtensions = ReadGLXExtensionString();
  // Each of the several hundred flags is looked up among the names, not searched for in the
  // whole list: a search each would read the driver's long list hundreds of times at every
  // activation, the program's start included.
  const TExtensionNames names(extensions);
  const TExtensionNames glxNames(glxExtensions);
  for (const auto& f : gl::ExtensionFlags()) {
    // Drivers list the GLX extensions (swap control, versioned contexts) in GLX's own string;
    // one that names them among the GL extensions is taken at its word too.
    const bool glx = std::string_view(f.name).starts_with("GLX_");
    f.flag->Set(names.Contains(f.name) || (glx && glxNames.Contains(f.name)));
  }
}

void ReadExtensions() {
  for (const auto& e : gl::CoreEntryPoints()) e.entryPoint->SetAddress(GetGLProcAddress(e.name));
  for (const auto& reader : gl::ExtensionReaders())
    for (const auto& e : reader.entryPoints) e.entryPoint->SetAddress(GetGLProcAddress(e.name));
}

void MaskFloatingPointExceptions() {
#if defined(__x86_64__) || defined(__i386__)
  constexpr unsigned short kX87AllMasks = 0x3F;  // invalid, denormal, zero divide, overflow, underflow, precision
  constexpr unsigned int kSseAllMasks = 0x1F80;  // the same six, bits 7 to 12 of MXCSR
  unsigned short x87 = 0;
  asm volatile("fnstcw %0" : "=m"(x87));
  x87 |= kX87AllMasks;
  asm volatile("fldcw %0" : : "m"(x87));
  unsigned int mxcsr = 0;
  asm volatile("stmxcsr %0" : "=m"(mxcsr));
  mxcsr |= kSseAllMasks;
  asm volatile("ldmxcsr %0" : : "m"(mxcsr));
#endif
}

}  // namespace tsq
