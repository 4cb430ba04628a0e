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

// Has every thread allocate from the one arena, the main thread's. glibc gives a thread that
// finds the arena busy an arena of its own (up to eight a core), and what a thread frees stays
// in its arena for its own later blocks: the short sounds' and the music's working buffers (some
// 1.4 MB) and the level reader's room were resident for nobody, where in one arena the frames'
// blocks take them. Call before any thread starts. The threads that allocate beside the main
// one do so for moments (the start's readers, the sound makers), so the shared lock costs the
// start and the frames nothing measurable.
void keep_one_arena();

// Asks for the free pages of every arena to be given back to the system, on a thread of its own,
// some 10 ms after the call, and a second after the last trim at the soonest; the call returns
// at once, and asks made while one is pending are one. For a moment after much has been freed (a board replaced by another): glibc keeps freed
// blocks resident, so without it the heap stays at the largest size that the driver's per-frame
// blocks and the boards' objects ever reached together. The giving back holds each arena's lock
// for about a millisecond (0.5-1.0 ms with a 40 MB heap), so an allocation on another thread may
// wait that long once.
void trim_heap_soon();

}  // namespace engine
