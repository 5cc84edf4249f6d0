#pragma once
// The values that a control's KeyDown receives for the keys the program's windows act on: X key
// symbols, as GDK hands them over. Named here so that the forms need no GTK header; the kit
// checks them against GDK's own names.
#include <cstdint>

namespace tsq {

constexpr uint32_t kKeyLeft = 0xff51;
constexpr uint32_t kKeyUp = 0xff52;
constexpr uint32_t kKeyRight = 0xff53;
constexpr uint32_t kKeyDown = 0xff54;
constexpr uint32_t kKeyPadLeft = 0xff96;
constexpr uint32_t kKeyPadUp = 0xff97;
constexpr uint32_t kKeyPadRight = 0xff98;
constexpr uint32_t kKeyPadDown = 0xff99;
constexpr uint32_t kKeyReturn = 0xff0d;
constexpr uint32_t kKeyPadEnter = 0xff8d;
constexpr uint32_t kKeySpace = 0x0020;
constexpr uint32_t kKeyF10 = 0xffc7;
constexpr uint32_t kKeyMenu = 0xff67;
constexpr uint32_t kKeyPageUp = 0xff55;
constexpr uint32_t kKeyPageDown = 0xff56;
constexpr uint32_t kKeyHome = 0xff50;
constexpr uint32_t kKeyEnd = 0xff57;

}  // namespace tsq
