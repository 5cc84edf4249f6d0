#pragma once
// The concrete item classes, registered by name at program start so that project files find
// them, and unregistered at program end. An explicit call: a registration that a static
// initialiser did would be dropped by the linker with any file that nothing else references.
namespace tsq {

void RegisterItemClasses();
void UnregisterItemClasses();

}  // namespace tsq
