#include "tests/support/gl/driver_shader_compiles.h"

#include <dlfcn.h>
#include <link.h>

#include <atomic>
#include <cstring>
#include <string>

namespace tsq::test {
namespace {

thread_local int64_t compilesOnThread = 0;
std::atomic<int64_t> compilesInProcess{0};

using TGetPointerToGlobal = void* (*)(void*, void*);

// The driver's LLVM is loaded by the driver, out of the executable's own lookup scope, so the
// real function is found in the library that is already loaded.
int FindLlvm(dl_phdr_info* info, size_t, void* found) {
  if (info->dlpi_name && std::strstr(info->dlpi_name, "libLLVM")) {
    *static_cast<std::string*>(found) = info->dlpi_name;
    return 1;
  }
  return 0;
}

TGetPointerToGlobal RealGetPointerToGlobal() {
  static const TGetPointerToGlobal real = [] {
    std::string library;
    dl_iterate_phdr(&FindLlvm, &library);
    void* handle = library.empty() ? nullptr : dlopen(library.c_str(), RTLD_NOLOAD | RTLD_LAZY);
    return handle ? reinterpret_cast<TGetPointerToGlobal>(dlsym(handle, "LLVMGetPointerToGlobal")) : nullptr;
  }();
  return real;
}

}  // namespace

int64_t DriverCompilesOnThisThread() { return compilesOnThread; }

bool DriverCompilesCounted() { return compilesInProcess.load() > 0; }

}  // namespace tsq::test

// llvmpipe turns every compiled shader variant into machine code through this call.
extern "C" __attribute__((visibility("default"))) void* LLVMGetPointerToGlobal(void* engine, void* global) {
  ++tsq::test::compilesOnThread;
  tsq::test::compilesInProcess.fetch_add(1);
  return tsq::test::RealGetPointerToGlobal()(engine, global);
}
