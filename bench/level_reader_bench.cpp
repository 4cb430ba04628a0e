// Reading every shipped level's text into its record, as the registry does at each start: the
// JSON-tree reader against the direct one, each with and without the build checks that follow.
// The texts are read from disk once, outside the timing.

#include <filesystem>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "map/asset_file.h"
#include "map/level_message_reader.h"
#include "map/level_validation.h"

namespace {

using namespace pondrix;

std::vector<std::string> shipped_level_texts() {
  const std::filesystem::path folder = default_asset_dir() / "Pondrix" / "Cfg" / "Level";
  std::vector<std::string> texts;
  for (int n = 0;; ++n) {
    std::string text;
    if (!read_text_file(folder / ("Level" + std::to_string(n) + ".json"), text, nullptr)) break;
    texts.push_back(std::move(text));
  }
  return texts;
}

void report_bytes(benchmark::State& state, const std::vector<std::string>& texts) {
  std::size_t bytes = 0;
  for (const std::string& t : texts) bytes += t.size();
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
  state.counters["levels"] = static_cast<double>(texts.size());
}

template <typename Read>
void read_all(benchmark::State& state, Read read) {
  const std::vector<std::string> texts = shipped_level_texts();
  for (auto _ : state) {
    for (const std::string& text : texts) {
      std::string problem;
      auto level = read(text, &problem);
      if (!level) state.SkipWithError(problem.c_str());
      benchmark::DoNotOptimize(level);
    }
  }
  report_bytes(state, texts);
}

void BM_TreeReaderWithChecks(benchmark::State& state) {
  read_all(state, read_buildable_level);
}
BENCHMARK(BM_TreeReaderWithChecks)->Unit(benchmark::kMillisecond);

void BM_RegistryReaderWithChecks(benchmark::State& state) {
  read_all(state, read_level_asset);
}
BENCHMARK(BM_RegistryReaderWithChecks)->Unit(benchmark::kMillisecond);

void BM_TreeParseOnly(benchmark::State& state) {
  read_all(state, [](std::string_view text, std::string* problem) {
    return parse_level_message(text, problem);
  });
}
BENCHMARK(BM_TreeParseOnly)->Unit(benchmark::kMillisecond);

void BM_DirectReadOnly(benchmark::State& state) {
  read_all(state, [](std::string_view text, std::string*) { return read_level_direct(text); });
}
BENCHMARK(BM_DirectReadOnly)->Unit(benchmark::kMillisecond);

}  // namespace
