#pragma once

// Mesa's drivers keep allocations for the life of the process and unload without freeing them,
// which LeakSanitizer reports with stacks too short to suppress by name. A thread that holds a GL
// context (a test's, the window's warm-up) turns leak tracking off for the allocations it makes
// meanwhile; AddressSanitizer's checks of every access stay on. Nothing in other builds. gcc says
// it builds with AddressSanitizer by __SANITIZE_ADDRESS__, clang only through __has_feature.
#if defined(__SANITIZE_ADDRESS__)
#define PONDRIX_LEAK_CHECKED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define PONDRIX_LEAK_CHECKED 1
#endif
#endif

#if defined(PONDRIX_LEAK_CHECKED)
#include <sanitizer/lsan_interface.h>
#endif

namespace engine::platform {

inline void ignore_driver_leaks_begin() {
#if defined(PONDRIX_LEAK_CHECKED)
  __lsan_disable();
#endif
}

inline void ignore_driver_leaks_end() {
#if defined(PONDRIX_LEAK_CHECKED)
  __lsan_enable();
#endif
}

}  // namespace engine::platform
