#include "engine/platform/process_memory.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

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

void keep_one_arena() {
#if defined(__GLIBC__)
  (void)mallopt(M_ARENA_MAX, 1);
#endif
}

namespace {

// One thread that trims when asked, started by the first ask and joined at exit.
class HeapTrimmer {
 public:
  HeapTrimmer() : thread_([this] { run(); }) {}
  HeapTrimmer(const HeapTrimmer&) = delete;
  HeapTrimmer& operator=(const HeapTrimmer&) = delete;
  ~HeapTrimmer() {
    {
      const std::lock_guard lock(mutex_);
      stop_ = true;
    }
    wake_.notify_one();
    thread_.join();
  }

  // Wakes the thread only when it sleeps with nothing asked: while it gathers asks or trims it
  // finds the ask when it next looks, and a wake there would be a system call for nothing (one
  // per board change otherwise).
  void ask() {
    bool wake = false;
    {
      const std::lock_guard lock(mutex_);
      wake = idle_ && !asked_;
      asked_ = true;
    }
    if (wake) wake_.notify_one();
  }

 private:
  void run() {
    std::unique_lock lock(mutex_);
    for (;;) {
      idle_ = true;
      wake_.wait(lock, [this] { return asked_ || stop_; });
      idle_ = false;
      // Asks within a short while of the first are one trim, taken at its end, rather than one
      // per ask, each holding the arenas' locks while the next board is being built. Trims are
      // also a second apart at least: what one gives back, the next board's build takes again
      // page by page, and boards replaced faster than that (a run without a window plays a
      // level in a few milliseconds) spent a third of their time on it.
      const auto at = std::max(std::chrono::steady_clock::now() + kGather, last_trim_ + kSpacing);
      wake_.wait_until(lock, at, [this] { return stop_; });
      if (stop_) return;
      asked_ = false;
      lock.unlock();
#if defined(__GLIBC__)
      (void)malloc_trim(0);
#endif
      lock.lock();
      last_trim_ = std::chrono::steady_clock::now();
    }
  }

  std::mutex mutex_;
  std::condition_variable wake_;
  static constexpr std::chrono::milliseconds kGather{10};
  static constexpr std::chrono::seconds kSpacing{1};
  std::chrono::steady_clock::time_point last_trim_{};  // the epoch: the first trim waits not

  bool asked_ = false;
  bool stop_ = false;
  // The thread waits for an ask, as opposed to gathering asks or trimming.
  bool idle_ = false;
  std::thread thread_;
};

}  // namespace

void trim_heap_soon() {
  static HeapTrimmer trimmer;
  trimmer.ask();
}

}  // namespace engine
