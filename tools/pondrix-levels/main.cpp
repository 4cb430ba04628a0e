// pondrix-levels: solve, validate, generate and show level assets.

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "framework/step_table.h"
#include "map/board_grid.h"
#include "map/level_generator.h"
#include "map/level_message.h"
#include "map/level_solver.h"
#include "map/level_validation.h"

namespace fs = std::filesystem;
using namespace pondrix;

namespace {

constexpr const char* kUsage =
    "usage: pondrix-levels [--assets DIR] COMMAND ...\n"
    "  solve FILE|INDEX                  fewest moves that paint every tile\n"
    "  validate [DIR]                    check every level asset (default: the level folder)\n"
    "  generate INDEX BUDGET SEED [--out FILE]\n"
    "                                    make one level (to standard output without --out)\n"
    "  generate-all [--seed SEED] [--jobs N]\n"
    "                                    remake Level0 .. Level194 with the step table's budgets\n"
    "  show FILE|INDEX                   draw a level as text\n"
    "  --assets DIR                      asset folder (default: share/pondrix/assets beside\n"
    "                                    the tool's bin/ folder)\n";

// Option values stay as text here; the command that uses one parses and range-checks it, so a
// missing option (nullopt) stays distinct from a bad value. The words hold the command itself at
// index 0, which is why the operand counts tested below are one higher than the usage shows.
struct Args {
  fs::path assets = default_asset_dir();
  std::vector<std::string> words;
  std::optional<std::string> out;
  std::optional<std::string> seed;
  std::optional<std::string> jobs;
};

fs::path level_folder(const Args& args) {
  return args.assets / "Pondrix" / "Cfg" / "Level";
}

// Returns the exit code 1 so that a caller can report and leave in one statement. Messages go to
// standard error, which keeps them out of level text or move lists redirected from standard
// output.
int fail(const std::string& message) {
  std::cerr << "pondrix-levels: " << message << "\n";
  return 1;
}

// Accepts a word only if the whole of it is a decimal integer. For "12x" stoll reads 12 but sets
// used to 2 while the size is 3, so the result is nullopt. Text without leading digits, or a value
// too large for long long, makes stoll throw, which also ends as nullopt. A leading sign passes,
// so callers must check for negatives themselves.
std::optional<long long> number(const std::string& text) {
  if (text.empty()) return std::nullopt;
  std::size_t used = 0;
  try {
    const long long value = std::stoll(text, &used, 10);
    if (used != text.size()) return std::nullopt;
    return value;
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

// A level named by index (the asset of that number) or by path; the budget is the step table's
// for an index or a file named LevelN.json, none otherwise.
struct Target {
  fs::path file;
  // Negative means that no budget is known; the commands then neither print nor enforce one.
  int budget = -1;
};

// A plain number is tried as an index first, so a file actually named "12" has to be given as
// "./12". The upper bound keeps the cast to int in range; a number outside it is treated as a
// path.
Target target_of(const Args& args, const std::string& word) {
  Target target;
  if (const auto n = number(word); n && *n >= 0 && *n < 1'000'000) {
    target.file = level_folder(args) / ("Level" + std::to_string(*n) + ".json");
    target.budget = step_budget(static_cast<int>(*n));
    return target;
  }
  target.file = word;
  if (const int n = level_number_of(target.file.filename().string()); n >= 0) {
    target.budget = step_budget(n);
  }
  return target;
}

// On failure the result is empty and the error holds a message ready to show; a parse failure gets
// the file's path put in front of the reason.
std::optional<LevelMessage> load(const fs::path& file, std::string& error) {
  std::string text;
  if (!read_text_file(file, text, &error)) return std::nullopt;
  std::string reason;
  auto level = parse_level_message(text, &reason);
  if (!level) error = file.string() + ": not a level record: " + reason;
  return level;
}

// The separator goes in before each name but the first, so there is no trailing space and an empty
// list gives an empty string.
std::string move_list(const std::vector<Direction>& moves) {
  std::string text;
  for (const Direction d : moves) {
    if (!text.empty()) text += ' ';
    text += direction_name(d);
  }
  return text;
}

// The solution is printed before the budget is compared, so a level that needs 9 moves on a budget
// of 8 still shows its moves and then exits with 1. A level without a known budget passes whenever
// it can be solved.
int run_solve(const Args& args) {
  if (args.words.size() != 2) return fail("solve takes one FILE or INDEX\n" + std::string(kUsage));
  const Target target = target_of(args, args.words[1]);
  const LevelReport report = check_level_file(target.file, -1);
  // Bare walls do not stop a level from being solved; validate reports them.
  if (report.fewest < 0) return fail(target.file.string() + ": " + report.problem);
  std::cout << move_list(report.moves) << "\n"
            << report.fewest << (report.fewest == 1 ? " move" : " moves");
  if (target.budget >= 0) std::cout << " (budget " << target.budget << ")";
  std::cout << "\n";
  if (target.budget >= 0 && report.fewest > target.budget) {
    return fail(target.file.string() + ": needs more than its budget of " +
                std::to_string(target.budget) + " moves");
  }
  return 0;
}

// Prints one result for each report and carries on past invalid levels, so a single run lists them
// all; the exit code turns to 1 only at the end.
int run_validate(const Args& args) {
  if (args.words.size() > 2) return fail("validate takes at most one DIR\n" + std::string(kUsage));
  const fs::path folder = args.words.size() == 2 ? fs::path(args.words[1]) : level_folder(args);
  // The error_code overload makes a path that cannot be examined count as "no such folder" instead
  // of throwing.
  std::error_code ec;
  if (!fs::is_directory(folder, ec)) return fail(folder.string() + ": no such folder");
  const auto reports = check_level_directory(folder);
  int valid = 0;
  for (const auto& r : reports) {
    if (r.ok) {
      ++valid;
      std::cout << r.name << ": ok, " << r.fewest << " of " << r.budget << " moves, " << r.tiles
                << " tiles\n";
    } else {
      // The path, so that the file to fix can be opened straight from the line.
      std::cout << (r.file.empty() ? r.name : r.file) << ": INVALID: " << r.problem << "\n";
      // One line per bare wall cell, so each can be found in the file.
      for (const UntiledGround& cell : r.untiled) {
        std::cout << "  " << (r.file.empty() ? r.name : r.file) << ": ground cell "
                  << describe_untiled(cell) << " has no wall mesh\n";
      }
    }
  }
  std::cout << valid << " valid levels\n";
  if (valid != static_cast<int>(reports.size())) {
    return fail(folder.string() + ": " + std::to_string(reports.size() - valid) +
                " invalid level(s)");
  }
  return 0;
}

// Returns false with the error set on failure. An error from creating the parent folder is not
// looked at here, because opening the temporary file then fails and is reported instead.
bool write_file(const fs::path& file, const std::string& text, std::string& error) {
  std::error_code ec;
  if (file.has_parent_path()) fs::create_directories(file.parent_path(), ec);
  // Written beside the target and renamed over it, so a failed write never leaves half a level.
  const fs::path temporary = file.string() + ".tmp";
  {
    // The inner block closes the stream before the rename below. The flush has to come before the
    // test of the stream, since buffered text may fail to reach the disk only at that point.
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out << text;
    out.flush();
    if (!out) {
      error = file.string() + ": cannot be written";
      fs::remove(temporary, ec);
      return false;
    }
  }
  fs::rename(temporary, file, ec);
  if (ec) {
    error = file.string() + ": cannot be written (" + ec.message() + ")";
    fs::remove(temporary, ec);
    return false;
  }
  return true;
}

// The ranges are checked while the values are still long long, before the narrowing casts. Without
// --out the level text alone goes to standard output, and the summary goes to standard error so
// that redirecting the output gives a clean level file.
int run_generate(const Args& args) {
  if (args.words.size() != 4) {
    return fail("generate takes INDEX BUDGET SEED\n" + std::string(kUsage));
  }
  const auto index = number(args.words[1]);
  const auto budget = number(args.words[2]);
  const auto seed = number(args.words[3]);
  if (!index || *index < 0 || *index > 100000) return fail("INDEX must be a level number");
  if (!budget || *budget < 1 || *budget > 1000) return fail("BUDGET must be 1 to 1000 moves");
  if (!seed || *seed < 0) return fail("SEED must be a non-negative integer");
  std::string error;
  const auto made = generate_level(static_cast<int>(*index), static_cast<int>(*budget),
                                   static_cast<std::uint64_t>(*seed), &error);
  if (!made) return fail("level " + args.words[1] + ": " + error);
  const std::string text = level_message_text(made->level);
  if (!args.out) {
    std::cout << text;
  } else if (!write_file(*args.out, text, error)) {
    return fail(error);
  }
  std::cerr << "level " << *index << ": " << made->fewest_moves << " of " << *budget << " moves, "
            << made->tiles << " tiles\n";
  return 0;
}

// Remakes one level per step table entry on several threads. A level that fails does not stop the
// others, and files already written stay in place; the exit code is 0 only if all were made.
int run_generate_all(const Args& args) {
  if (args.words.size() != 1) return fail("generate-all takes no operands\n" + std::string(kUsage));
  std::uint64_t seed = kShippedLevelSeed;
  if (args.seed) {
    const auto s = number(*args.seed);
    if (!s || *s < 0) return fail("--seed must be a non-negative integer");
    seed = static_cast<std::uint64_t>(*s);
  }
  // hardware_concurrency may return 0 when the count is unknown, so at least one worker is
  // ensured.
  int jobs = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
  if (args.jobs) {
    const auto j = number(*args.jobs);
    if (!j || *j < 1 || *j > 256) return fail("--jobs must be 1 to 256");
    jobs = static_cast<int>(*j);
  }
  const fs::path folder = level_folder(args);
  const int count = static_cast<int>(kStepTable.size());
  std::vector<std::string> lines(static_cast<std::size_t>(count));
  std::vector<bool> good(static_cast<std::size_t>(count), false);
  std::atomic<int> next{0};
  // Each level depends only on its index, budget and the seed, so the order the workers take
  // them in changes nothing.
  const auto worker = [&] {
    // The atomic increment hands each index to exactly one worker, and a slow level holds up only
    // the worker that took it. Each worker stops on its first index past the end: with 3 levels
    // and 2 workers the counter finishes at 5.
    for (int i = next++; i < count; i = next++) {
      std::string error;
      const auto made = generate_level(i, step_budget(i), seed, &error);
      const fs::path file = folder / ("Level" + std::to_string(i) + ".json");
      // The write is tried only if generation succeeded, so the error text comes from whichever of
      // the two steps failed.
      if (made && write_file(file, level_message_text(made->level), error)) {
        good[static_cast<std::size_t>(i)] = true;
        lines[static_cast<std::size_t>(i)] =
            "Level" + std::to_string(i) + ": " + std::to_string(made->fewest_moves) + " of " +
            std::to_string(step_budget(i)) + " moves, " + std::to_string(made->tiles) + " tiles";
      } else {
        lines[static_cast<std::size_t>(i)] = "Level" + std::to_string(i) + ": FAILED: " + error;
      }
    }
  };
  std::vector<std::thread> threads;
  for (int j = 0; j < jobs; ++j) threads.emplace_back(worker);
  // All workers must be joined before the results are read. Printing afterwards from the indexed
  // lines gives level order, whichever worker finished first.
  for (auto& t : threads) t.join();
  int made = 0;
  for (int i = 0; i < count; ++i) {
    std::cout << lines[static_cast<std::size_t>(i)] << "\n";
    made += good[static_cast<std::size_t>(i)] ? 1 : 0;
  }
  std::cout << made << " levels written to " << folder.string() << "\n";
  return made == count ? 0 : fail(std::to_string(count - made) + " level(s) not made");
}

// Bare wall cells are listed after the picture but do not change the exit code; only a level that
// cannot be loaded or built into a board fails.
int run_show(const Args& args) {
  if (args.words.size() != 2) return fail("show takes one FILE or INDEX\n" + std::string(kUsage));
  const Target target = target_of(args, args.words[1]);
  std::string error;
  const auto level = load(target.file, error);
  if (!level) return fail(error);
  const auto board = BoardGrid::build(*level, &error);
  if (!board) return fail(target.file.string() + ": " + error);
  std::cout << board->picture();
  std::cout << board->width() << " x " << board->height() << " cells, " << board->tiles().size()
            << " tiles, " << board->ground_count() << " ground cells";
  if (target.budget >= 0) std::cout << ", budget " << target.budget;
  std::cout << "\n";
  for (const UntiledGround& cell : untiled_ground(*board)) {
    std::cout << "ground cell " << describe_untiled(cell) << " has no wall mesh\n";
  }
  return 0;
}

// Options may stand before, between or after the operands, and a repeated option keeps its last
// value. Nothing is run until the whole line has been read, though --help and a bad option end the
// reading at once.
int run(int argc, char** argv) {
  Args args;
  for (int i = 1; i < argc; ++i) {
    const std::string word = argv[i];
    // Takes the following word and moves the loop index past it, so that it is not read again as
    // an operand. The word is taken whatever it looks like, even with a leading dash.
    const auto value = [&](const char* flag) -> std::optional<std::string> {
      if (i + 1 >= argc) return std::nullopt;
      (void)flag;
      return std::string(argv[++i]);
    };
    if (word == "--help" || word == "-h") {
      std::cout << kUsage;
      return 0;
    } else if (word == "--assets" || word == "--out" || word == "--seed" || word == "--jobs") {
      const auto v = value(word.c_str());
      if (!v) return fail(word + " needs a value");
      if (word == "--assets") args.assets = *v;
      if (word == "--out") args.out = *v;
      if (word == "--seed") args.seed = *v;
      if (word == "--jobs") args.jobs = *v;
    } else if (word.size() > 1 && word.front() == '-' && !number(word)) {
      return fail("unknown option " + word + "\n" + kUsage);
    } else {
      args.words.push_back(word);
    }
  }
  if (args.words.empty()) return fail(std::string("no command\n") + kUsage);
  const std::string& command = args.words.front();
  // An option given to a command that would not use it is refused rather than silently ignored.
  if (args.out && command != "generate") return fail("--out belongs to generate");
  if ((args.seed || args.jobs) && command != "generate-all") {
    return fail("--seed and --jobs belong to generate-all");
  }
  if (command == "solve") return run_solve(args);
  if (command == "validate") return run_validate(args);
  if (command == "generate") return run_generate(args);
  if (command == "generate-all") return run_generate_all(args);
  if (command == "show") return run_show(args);
  return fail("unknown command " + command + "\n" + kUsage);
}

}  // namespace

int main(int argc, char** argv) {
  try {
    return run(argc, argv);
  } catch (const std::exception& e) {
    return fail(std::string("unexpected error: ") + e.what());
  }
}
