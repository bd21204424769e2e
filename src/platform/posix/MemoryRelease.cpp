/*
 * Hands freed heap memory back to the system under glibc; elsewhere does nothing.
 */
#include "platform/MemoryRelease.h"

#include <malloc.h>

namespace MemoryRelease {

void releaseFree()
{
#ifdef __GLIBC__
    malloc_trim(0);
#endif
}

}  // namespace MemoryRelease
