#pragma once
// Input state and the handler types that controls call.
#include <cstdint>
#include <functional>

#include "foundation/enum_set.h"

namespace tsq {

class TComponent;

enum class TMouseButton { mbLeft, mbRight, mbMiddle };

enum class TShiftStateEnum { ssShift, ssAlt, ssCtrl, ssLeft, ssRight, ssMiddle, ssDouble };
using TShiftState = TEnumSet<TShiftStateEnum>;

struct TPoint {
  int X = 0;
  int Y = 0;
  bool operator==(const TPoint&) const = default;
};

using TNotifyEvent = std::function<void(TComponent* sender)>;
using TMouseEvent = std::function<void(TComponent* sender, TMouseButton button, TShiftState shift, int x, int y)>;
using TMouseMoveEvent = std::function<void(TComponent* sender, TShiftState shift, int x, int y)>;
// wheelDelta is 120 per notch, positive away from the user; setting handled stops the wheel there.
using TMouseWheelEvent =
    std::function<void(TComponent* sender, TShiftState shift, int wheelDelta, TPoint mousePos, bool& handled)>;
// key is a GDK key value; setting it to 0 swallows the key.
using TKeyEvent = std::function<void(TComponent* sender, uint32_t& key, TShiftState shift)>;
// key is the typed character (ASCII only); setting it to 0 swallows it.
using TKeyPressEvent = std::function<void(TComponent* sender, char& key)>;

}  // namespace tsq
