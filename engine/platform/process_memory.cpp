#include "engine/platform/process_memory.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace engine {

void fix_large_block_threshold() {
#if defined(__GLIBC__)
  (void)mallopt(M_MMAP_THRESHOLD, 1 << 20);
  // Fixing the bar also stops glibc raising the heap's trim threshold with it, and at its default
  // of 128 KB the heap would shrink and grow again in every frame: the driver bins each frame's
  // triangles in some 10 MB of small blocks. Their room stays.
  (void)mallopt(M_TRIM_THRESHOLD, 16 << 20);
#endif
}

}  // namespace engine
