/*
 * Keeps one pointer to the current host, never deleting it; a swap returns the old one for
 * restoring.
 */
#include "ui/item_control_host.h"

namespace tsq {
namespace {

IItemControlHost* host = nullptr;

}  // namespace

IItemControlHost* ItemControlHost() { return host; }

IItemControlHost* SetItemControlHost(IItemControlHost* newHost) {
  IItemControlHost* previous = host;
  host = newHost;
  return previous;
}

}  // namespace tsq
