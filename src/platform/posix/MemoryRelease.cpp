#include "platform/MemoryRelease.h"

#include <malloc.h>

namespace MemoryRelease {

void prepare()
{
#ifdef __GLIBC__
    // A fixed threshold: glibc otherwise raises it after the first big buffer is freed, and the next
    // decode buffers then come from the heap, which rarely shrinks.
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);
    // The threads that decode pictures and talk to the bus allocate little: one spare arena is enough.
    mallopt(M_ARENA_MAX, 2);
#endif
}

void releaseFree()
{
#ifdef __GLIBC__
    malloc_trim(0);
#endif
}

}  // namespace MemoryRelease
