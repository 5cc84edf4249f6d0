#pragma once
// The loader's name tables: which variable each entry-point name and extension name fills. The
// tables are generated from the system's GL headers (tools/gl_names).
#include <span>

#include "gl/gl_function_pointer.h"

namespace tsq::gl {

struct TglNamedEntryPoint {
  const char* name;
  TglEntryPointBase* entryPoint;
};

// The entry points of one extension, resolved together whether or not the context lists it.
struct TglExtensionReader {
  const char* extension;
  std::span<const TglNamedEntryPoint> entryPoints;
};

struct TglNamedFlag {
  const char* name;
  TglFlag* flag;
};

std::span<const TglNamedEntryPoint> GlxEntryPoints();   // in resolving order
std::span<const TglNamedEntryPoint> GluEntryPoints();
std::span<const TglNamedEntryPoint> CoreEntryPoints();  // OpenGL 1.0 to 2.1 and the later core set
std::span<const TglExtensionReader> ExtensionReaders();
std::span<const TglNamedFlag> ExtensionFlags();

}  // namespace tsq::gl
