// The level toolkit's costs: solving every shipped level, checking every asset from its text,
// and making one late level.

#include <filesystem>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "framework/step_table.h"
#include "map/asset_file.h"
#include "map/board_grid.h"
#include "map/level_generator.h"
#include "map/level_solver.h"
#include "map/level_validation.h"

namespace {

using namespace pondrix;

const std::filesystem::path kLevels = pondrix::default_asset_dir() / "Pondrix" / "Cfg" / "Level";

// Reads Level0.json, Level1.json and so on, up to the size of kStepTable, and stops at the first
// file that can't be read. Stopping rather than skipping keeps position i equal to level number i,
// which the budget lookup in BM_CheckAllShippedLevelTexts relies on: texts[7] is checked against
// step_budget(7).
std::vector<std::string> shipped_texts() {
  std::vector<std::string> texts;
  for (std::size_t i = 0; i < kStepTable.size(); ++i) {
    std::string text;
    if (!read_text_file(kLevels / ("Level" + std::to_string(i) + ".json"), text, nullptr)) break;
    texts.push_back(std::move(text));
  }
  return texts;
}

// Reading, parsing and grid building happen before the timed loop, so an iteration measures
// solve_board alone, once per board.
void BM_SolveAllShippedLevels(benchmark::State& state) {
  std::vector<BoardGrid> boards;
  for (const auto& text : shipped_texts()) {
    const auto level = parse_level_message(text);
    if (level) {
      if (auto board = BoardGrid::build(*level)) boards.push_back(std::move(*board));
    }
  }
  // A level that fails to load, parse or build adds no board, so a short count ends the run
  // instead of timing a smaller set.
  if (boards.size() != kStepTable.size()) {
    state.SkipWithError("shipped levels missing or broken");
    return;
  }
  std::size_t states = 0;
  for (auto _ : state) {
    for (const auto& board : boards) {
      const auto result = solve_board(board);
      // Summed over every iteration, then divided by the iteration count below to give the states
      // of one pass over the boards.
      states += result.states;
      benchmark::DoNotOptimize(result.moves.data());
    }
  }
  state.counters["levels"] = static_cast<double>(boards.size());
  state.counters["states/run"] =
      static_cast<double>(states) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_SolveAllShippedLevels)->Unit(benchmark::kMillisecond);

// What validate does per level: parse, check the names, build the grid, solve within budget.
void BM_CheckAllShippedLevelTexts(benchmark::State& state) {
  const auto texts = shipped_texts();
  for (auto _ : state) {
    int valid = 0;
    for (std::size_t i = 0; i < texts.size(); ++i) {
      valid += check_level_text(texts[i], step_budget(static_cast<int>(i))).ok ? 1 : 0;
    }
    benchmark::DoNotOptimize(valid);
  }
}
BENCHMARK(BM_CheckAllShippedLevelTexts)->Unit(benchmark::kMillisecond);

// Each Arg is a level index timed as its own benchmark; index, budget and seed stay the same
// across its iterations.
void BM_GenerateLevel(benchmark::State& state) {
  const int index = static_cast<int>(state.range(0));
  for (auto _ : state) {
    auto made = generate_level(index, step_budget(index), kShippedLevelSeed);
    benchmark::DoNotOptimize(made);
  }
}
BENCHMARK(BM_GenerateLevel)->Arg(2)->Arg(138)->Arg(183)->Unit(benchmark::kMillisecond);

}  // namespace
