#pragma once

// Mesa's drivers keep allocations for the life of the process and unload without freeing them,
// which LeakSanitizer reports with stacks too short to suppress by name. Tests that hold a GL
// context turn leak tracking off for the allocations made meanwhile; AddressSanitizer's checks
// of every access stay on.
#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace pondrix::testing_support {

inline void ignore_driver_leaks_begin() {
#if defined(__SANITIZE_ADDRESS__)
  __lsan_disable();
#endif
}

inline void ignore_driver_leaks_end() {
#if defined(__SANITIZE_ADDRESS__)
  __lsan_enable();
#endif
}

}  // namespace pondrix::testing_support
