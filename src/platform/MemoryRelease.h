#pragma once

// Hands memory the program no longer uses back to the system. The allocator keeps freed memory for reuse,
// and after a big picture is decoded and scaled that is megabytes a desktop companion holds for nothing
// until the next song.
namespace MemoryRelease {

// Gives back what is free now; takes about a millisecond, so it is called once the work is drawn.
void releaseFree();

}  // namespace MemoryRelease
