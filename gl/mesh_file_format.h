#pragma once
// Constants of the binary mesh file shared by its reader and writer.
#include <cstdint>
#include <string_view>

namespace tsq {

inline constexpr std::string_view kMeshFileMagic = "kelVornaEngineMesh";
inline constexpr int32_t kMeshFileVersion = 101;
// From this version on the file holds the vertex flags, from the one below it the primitive mode.
inline constexpr int32_t kMeshFileFlagsVersion = 101;
inline constexpr int32_t kMeshFileModeVersion = 100;

}  // namespace tsq
