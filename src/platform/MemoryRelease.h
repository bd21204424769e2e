#pragma once

// Hands memory the program no longer uses back to the system. The allocator keeps freed memory for reuse,
// and after a big picture is decoded and scaled that is megabytes a desktop companion holds for nothing
// until the next song.
namespace MemoryRelease {

// Sets up the allocator before anything is allocated: big buffers on their own pages, so that freeing one
// gives it back.
void prepare();
// Gives back what is free now; takes well under a millisecond.
void releaseFree();

}  // namespace MemoryRelease
