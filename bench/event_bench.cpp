// One send on the event bus with 1, 10 and 100 handlers, and the heap allocations it makes.
#include <atomic>
#include <cstdlib>
#include <new>
#include <vector>

#include <benchmark/benchmark.h>

#include "framework/event_controller.h"

namespace {
std::atomic<long> g_allocations{0};
}

// Counting replacements of the global allocation functions. g++ sees the replaced operator new
// inlined next to free() and warns of a mismatch that is not there.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size) {
  g_allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
  std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
  std::free(p);
}

namespace {

using pondrix::EventController;

void BM_Send(benchmark::State& state) {
  EventController::Clear();
  const int handlers = static_cast<int>(state.range(0));
  long sum = 0;
  std::vector<pondrix::EventHandler> kept;
  for (int i = 0; i < handlers; ++i) {
    kept.push_back(pondrix::make_handler([&sum, i] { sum += i; }));
    EventController::AddListener(pondrix::Game_Event::Update_Step, kept.back());
  }
  const long before = g_allocations.load();
  for (auto _ : state) {
    EventController::SendMessage(pondrix::Game_Event::Update_Step);
    benchmark::DoNotOptimize(sum);
  }
  const long allocations = g_allocations.load() - before;
  state.counters["allocs_per_send"] =
      static_cast<double>(allocations) / static_cast<double>(state.iterations());
  state.counters["ns_per_handler"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * handlers,
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  EventController::Clear();
}
BENCHMARK(BM_Send)->Arg(1)->Arg(10)->Arg(100);

}  // namespace
