#pragma once
// Opens the GL and GLU libraries at run time and fills the process-wide entry points and flags of
// tsq::gl (gl/gl_entry_points.h, gl/glx_entry_points.h). The program links no GL library: every GL,
// GLX and GLU call goes through those variables. The flags describe the context most recently
// activated in the process; every activation reads them, and all entry points, again.
#include <string>

#include "gl/gl_entry_points.h"

namespace tsq {

using TglLibHandle = void*;

inline constexpr const char* kLibGL = "libGL.so.1";
inline constexpr const char* kLibGLU = "libGLU.so.1";

// Opens both libraries and resolves the GLX and GLU entry points; true when the GL library opened.
// A library that does not open keeps the one opened before, and the entry points taken from it.
bool InitOpenGL(const std::string& libGLName = kLibGL, const std::string& libGLUName = kLibGLU);

// Resolves one name through glXGetProcAddress(ARB), or with dlsym when forced or when GLX has no
// answer; no handle means the GL library. nullptr when the name is not found.
void* GetGLProcAddress(const char* procName, TglLibHandle libHandle = nullptr, bool forceDlsym = false);
inline void* GetGLProcAddress(const std::string& procName, TglLibHandle libHandle = nullptr,
                              bool forceDlsym = false) {
  return GetGLProcAddress(procName.c_str(), libHandle, forceDlsym);
}

// A resolver asked before GLX and dlsym, for every name; nullptr answers "not mine". Tests use it
// for entry points the driver cannot be made to fail. Returns the previous one.
using TglProcResolver = void* (*)(const char* name);
TglProcResolver SetGLProcResolver(TglProcResolver resolver);

TglLibHandle LibGLHandle();
TglLibHandle LibGLUHandle();

// Sets the version flags and every extension flag; needs a current context. A GLX_* flag is set
// when the GLX extension list or the GL one names it, the others from the GL list only.
void ReadImplementationProperties();
// Resolves the core entry points and runs every extension reader; needs a current context.
void ReadExtensions();

// The steps of the two readers above.
void ReadOpenGLVersion();
// Major and minor of a version text such as "4.5 (Compatibility Profile) Mesa 22.3.6"; 0 and 0
// when the text has no "<digits>.<digit>" at its first dot.
void ParseVersionString(const std::string& version, int& majorVersion, int& minorVersion);
// The extension list of the current context wrapped in one blank on each side.
std::string ReadExtensionString();
// The GLX extension list of the current context's display and its default screen, wrapped the
// same way; two blanks without a current context.
std::string ReadGLXExtensionString();
// Whether name is a whole word of a wrapped extension list; case-sensitive.
bool CheckExtension(const std::string& allExtensions, const std::string& name);

// Masks all six floating-point exceptions (x87 and SSE); GL drivers and the math of the program
// expect quiet NaNs and infinities. Runs once when the program starts and may be called again.
void MaskFloatingPointExceptions();

}  // namespace tsq
