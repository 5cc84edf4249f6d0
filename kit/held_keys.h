#pragma once
// A key held down goes on sending presses (X's key repeat) to whatever window takes the keys:
// held Return would answer every question that opens while it is down, one after the other. A
// dialog that opens while a key is held takes nothing from that key until it has gone up and
// been pressed again; the presses the user made in the dialog itself, and keys typed ahead
// before it came, still reach it.
namespace tsq {

// Starts following which keys are down (once; the widget set does it when it starts).
void WatchHeldKeys();

// Called as a dialog opens: the keys held down now are kept from every window until they are
// pressed anew.
void SealHeldKeys();

}  // namespace tsq
