// The player record's save (serialise + one durable SQLite commit) with its median and 99th
// percentile latency, the same save into a memory store (the serialising alone), and the load
// at start (open the store, read the record). The store lives in a temporary folder under
// $PONDRIX_BENCH_DIR (default: the system's temporary folder); put it on the disk you care
// about, since the commit's cost is the disk's flush.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "engine/core/log.h"
#include "engine/platform/settings_store.h"
#include "engine/platform/sqlite_settings_store.h"
#include "framework/player_data.h"

namespace {

namespace fs = std::filesystem;

struct BenchDir {
  BenchDir() {
    const char* base = std::getenv("PONDRIX_BENCH_DIR");
    std::string pattern =
        ((base && *base) ? fs::path(base) : fs::temp_directory_path()) / "pondrix-bench-XXXXXX";
    path = mkdtemp(pattern.data());
  }
  ~BenchDir() {
    std::error_code ec;
    fs::remove_all(path, ec);
  }
  fs::path path;
};

// A record as a player some weeks in would have it.
pondrix::PlayerData seasoned_record() {
  pondrix::PlayerData d;
  d.level = 148;
  d.skins = {0, 1, 4, 2, 7, 9, 11};
  d.used_skin = 7;
  d.default_currency = 12345;
  d.ph = 3;
  d.ph_time = 1709632800;
  d.first_game = false;
  d.show_ph = true;
  return d;
}

void report_latencies(benchmark::State& state, std::vector<double>& micros) {
  if (micros.empty()) return;
  std::sort(micros.begin(), micros.end());
  const auto at = [&](double q) {
    return micros[std::min(micros.size() - 1, static_cast<std::size_t>(q * micros.size()))];
  };
  state.counters["p50_us"] = at(0.50);
  state.counters["p99_us"] = at(0.99);
  state.counters["max_us"] = micros.back();
}

// Saves the record into a store of its own, timing each save, with `idle_us` of untimed idle
// time after each.
void time_saves(benchmark::State& state, int idle_us) {
  BenchDir dir;
  auto store = engine::platform::open_settings_store(dir.path);
  engine::ScopedSettingsStore scope(*store);
  pondrix::PlayerData data = seasoned_record();
  std::vector<double> micros;
  micros.reserve(100000);
  for (auto _ : state) {
    ++data.default_currency;
    const auto t0 = std::chrono::steady_clock::now();
    data.save();
    const auto t1 = std::chrono::steady_clock::now();
    micros.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
    if (idle_us > 0) {
      state.PauseTiming();
      usleep(static_cast<useconds_t>(idle_us));
      state.ResumeTiming();
    }
  }
  report_latencies(state, micros);
  state.counters["checkpoints"] = static_cast<double>(store->checkpoints());
  std::error_code ec;
  state.counters["journal_kb"] =
      static_cast<double>(fs::file_size(store->path().string() + "-wal", ec)) / 1024.0;
}

void BM_SaveToSqlite(benchmark::State& state) {
  time_saves(state, 0);
}
BENCHMARK(BM_SaveToSqlite)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

// The same save at the pace of play: a frame's worth of idle time after each, in which the
// journal's checkpoints get to run. Its worst case is what a frame can lose to a save.
void BM_SaveToSqliteBetweenFrames(benchmark::State& state) {
  time_saves(state, 2000);
}
BENCHMARK(BM_SaveToSqliteBetweenFrames)->Unit(benchmark::kMicrosecond)->Iterations(3000);

void BM_SaveToMemory(benchmark::State& state) {
  engine::MemorySettingsStore store;
  engine::ScopedSettingsStore scope(store);
  pondrix::PlayerData data = seasoned_record();
  for (auto _ : state) {
    ++data.default_currency;
    data.save();
  }
}
BENCHMARK(BM_SaveToMemory)->Unit(benchmark::kMicrosecond);

// Opening the store of a player who has played a while (the record and the reward features'
// keys) and loading the record, as the hub does at start.
void BM_LoadAtStart(benchmark::State& state) {
  BenchDir dir;
  {
    auto store = engine::platform::open_settings_store(dir.path);
    engine::ScopedSettingsStore scope(*store);
    seasoned_record().save();
    for (int i = 1; i <= 10; ++i) store->set_int("MOREAD" + std::to_string(i), i);
    for (int i = 0; i < 8; ++i) store->set_int("rouLuck" + std::to_string(i), i);
    store->set_float("lastDay", 19790.0f);
    store->set_string("recommend_showedskin", "1|4|");
  }
  std::vector<double> micros;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    auto store = engine::platform::open_settings_store(dir.path);
    engine::ScopedSettingsStore scope(*store);
    pondrix::PlayerData data;
    data.load_from_pref();
    const auto t1 = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(data.level);
    micros.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
  }
  report_latencies(state, micros);
}
BENCHMARK(BM_LoadAtStart)->Unit(benchmark::kMicrosecond);

}  // namespace
