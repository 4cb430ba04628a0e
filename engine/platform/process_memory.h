#pragma once

namespace engine {

// How the process's allocator hands memory back to the system. glibc serves a block of 128 KB or
// more from a mapping of its own, but after such a block is freed it raises that bar to the
// block's size (up to 32 MB): once the music's 6 MB working buffers are gone, every later block
// below that size (a screen capture's 4 MB, a texture's pixels) comes from the heap instead, and
// the holes it leaves there stay resident. fix_large_block_threshold() keeps the bar at 1 MB for
// good, so such blocks go back to the system when freed; no frame allocates one. The heap's own
// top is given back above 16 MB free, past what a frame takes and gives back.
void fix_large_block_threshold();

}  // namespace engine
