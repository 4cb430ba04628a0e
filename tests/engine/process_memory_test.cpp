#include "engine/platform/process_memory.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <thread>
#include <vector>

#include "engine/platform/driver_leaks.h"  // tells whether AddressSanitizer's allocator is in use

namespace {

// Unused where the heap is not glibc's (the one test below skips there).
[[maybe_unused]] long resident_kb() {
  std::ifstream statm("/proc/self/statm");
  long pages = 0;
  long resident = 0;
  statm >> pages >> resident;
  return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

// Blocks freed between blocks still in use cannot shrink the heap's top, so their pages stay
// resident until they are given back: the case of a board's objects freed among long-lived ones.
TEST(HeapTrim, GivesFreedPagesBetweenLiveBlocksBackOnItsOwnThread) {
#if !defined(__GLIBC__) || defined(PONDRIX_LEAK_CHECKED)
  GTEST_SKIP() << "the heap is glibc's only without AddressSanitizer";
#else
  constexpr std::size_t kBlock = 32 * 1024;  // from the heap, not a mapping of its own
  constexpr int kBlocks = 512;               // 16 MB
  std::vector<void*> blocks;
  for (int i = 0; i < kBlocks; ++i) {
    void* block = std::malloc(kBlock);
    ASSERT_NE(block, nullptr);
    std::memset(block, 1, kBlock);
    blocks.push_back(block);
  }
  for (int i = 0; i < kBlocks; i += 2) std::free(blocks[i]);
  const long before = resident_kb();

  engine::trim_heap_soon();
  engine::trim_heap_soon();  // a second ask while one is pending is the same ask
  // Half of the 8 MB freed, at least, within a generous wait (the thread may be slow to run).
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  long after = before;
  while ((after = resident_kb()) > before - 4096 && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  EXPECT_LE(after, before - 4096) << "resident " << before << " KB before the trim";

  for (int i = 1; i < kBlocks; i += 2) std::free(blocks[i]);
#endif
}

}  // namespace
