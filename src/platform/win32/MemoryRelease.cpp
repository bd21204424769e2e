#include "platform/MemoryRelease.h"

namespace MemoryRelease {

// The Windows heap gives back freed blocks of its own accord.
void releaseFree() {}

}  // namespace MemoryRelease
