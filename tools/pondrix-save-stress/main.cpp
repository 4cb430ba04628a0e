// pondrix-save-stress: changes the player record over and over through the real record and
// SQLite store, announcing each save, so that a driver can kill it at any moment and check
// that every save that had returned survived.
//
//   run   --data-dir DIR [--steps N]   load the record, then change it forever (or N times);
//                                      prints "loaded <json>" once, then for each change
//                                      "intent <k> <json>" before it and "ack <k> <json>" after
//                                      its save has returned.
//         [--ack-before-save]          acknowledge each change before making it: a faulty
//                                      process, which the driver uses to prove that the check
//                                      catches losses.
//   check --data-dir DIR LOG           open the store, run SQLite's integrity check and
//                                      compare the stored record with the last line of LOG
//                                      that was acknowledged (or the change then in flight).
//                                      Prints "ok acked|in-flight|new" or "LOST ..."; exit 1
//                                      on a loss.

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/platform/json.h"
#include "engine/platform/settings_store.h"
#include "engine/platform/sqlite_settings_store.h"
#include "framework/player_data.h"
#include "framework/zorvane.h"

namespace {

using namespace pondrix;

constexpr const char* kUsage =
    "usage: pondrix-save-stress run --data-dir DIR [--steps N] [--ack-before-save]\n"
    "       pondrix-save-stress check --data-dir DIR LOG\n";

// Whole lines with one write each, so that a kill leaves at most one partial line at the end.
void say(const std::string& line) {
  const std::string text = line + "\n";
  std::size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = ::write(1, text.data() + done, text.size() - done);
    if (n <= 0) std::_Exit(3);
    done += static_cast<std::size_t>(n);
  }
}

// One change of the record, chosen by the step number; each makes at most a few saves.
void change(PlayerData& d, long k) {
  switch (k % 8) {
    case 0:
      d.add_default_currency(static_cast<int>(k % 7) + 1, false);
      break;
    case 1:
      d.level_up_call();
      break;
    case 2:
      d.can_game();
      break;
    case 3:
      d.add_ph(2, false);
      break;
    case 4:
      if (d.skins.size() < 12) {
        d.unlock_skin(static_cast<int>(k % 10), k % 3 == 0);
      } else {
        d.use_skin(static_cast<int>(k % 10));
      }
      break;
    case 5:
      d.change_sound_state();
      break;
    case 6:
      d.add_default_currency(-1, false);
      break;
    default:
      d.change_vibrate_state();
      break;
  }
}

// The record's state after change(k), worked out on a copy without touching the real store.
std::string intent(const PlayerData& d, long k) {
  engine::MemorySettingsStore scratch;
  engine::ScopedSettingsStore scope(scratch);
  PlayerData copy = d;
  change(copy, k);
  return copy.to_json_text();
}

int run(const std::string& dir, std::optional<long> steps, bool ack_before_save) {
  auto store = engine::platform::open_settings_store(dir);
  engine::set_settings(store.get());
  PlayerData data;
  data.load_from_pref();
  say("loaded " + data.to_json_text());
  for (long k = 0; !steps || k < *steps; ++k) {
    const std::string next = intent(data, k);
    say("intent " + std::to_string(k) + " " + next);
    if (ack_before_save) {
      say("ack " + std::to_string(k) + " " + next);
      // A save that lags its acknowledgement, as a write-behind cache would.
      ::usleep(3000);
    }
    change(data, k);
    if (!ack_before_save) say("ack " + std::to_string(k) + " " + data.to_json_text());
  }
  engine::set_settings(nullptr);
  return 0;
}

// The JSON of a complete line "<tag> [<k>] <json>", or nothing for a partial or foreign line.
std::optional<std::string> payload(const std::string& line) {
  const std::size_t brace = line.find('{');
  if (brace == std::string::npos || line.back() != '}') return std::nullopt;
  std::string text = line.substr(brace);
  if (!engine::json::parse(text)) return std::nullopt;
  return text;
}

int check(const std::string& dir, const std::string& log_file) {
  std::optional<std::string> acked;
  std::optional<std::string> in_flight;
  std::ifstream in(log_file);
  for (std::string line; std::getline(in, line);) {
    const std::optional<std::string> json = line.empty() ? std::nullopt : payload(line);
    if (!json) continue;
    if (line.rfind("intent ", 0) == 0) {
      in_flight = json;
    } else if (line.rfind("ack ", 0) == 0 || line.rfind("loaded ", 0) == 0) {
      acked = json;
      in_flight.reset();
    }
  }

  std::vector<std::string> problems;
  const int sink = engine::Log::add_sink([&](engine::LogLevel level, std::string_view line) {
    if (level == engine::LogLevel::error) problems.emplace_back(line);
  });
  auto store = engine::platform::open_settings_store(dir);
  engine::Log::remove_sink(sink);
  const std::string integrity = store->integrity_check();
  if (integrity != "ok") problems.push_back("integrity check: " + integrity);
  if (store->moved_aside()) problems.push_back("the store was set aside");

  PlayerData probe;
  const std::string key = probe.key();
  const std::optional<std::string> stored =
      store->has_key(key) ? std::optional(store->get_string(key)) : std::nullopt;
  std::string verdict;
  if (!acked) {
    // Killed before the first load finished: nothing, or the first-time record being saved.
    probe.init_with_first_time();
    if (!stored) {
      verdict = "new";
    } else if (*stored == probe.to_json_text()) {
      verdict = "in-flight";
    }
  } else if (stored && *stored == *acked) {
    verdict = "acked";
  } else if (stored && in_flight && *stored == *in_flight) {
    verdict = "in-flight";
  }
  if (verdict.empty()) {
    problems.push_back("stored " + stored.value_or("(nothing)") +
                       " but the last save acknowledged was " + acked.value_or("(none)"));
  }
  if (!problems.empty()) {
    for (const std::string& p : problems) std::printf("LOST %s\n", p.c_str());
    return 1;
  }
  std::printf("ok %s\n", verdict.c_str());
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  std::string mode;
  std::string dir;
  std::string log_file;
  std::optional<long> steps;
  bool ack_before_save = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--data-dir" && i + 1 < args.size()) {
      dir = args[++i];
    } else if (args[i] == "--steps" && i + 1 < args.size()) {
      steps = std::strtol(args[++i].c_str(), nullptr, 10);
    } else if (args[i] == "--ack-before-save") {
      ack_before_save = true;
    } else if (mode.empty()) {
      mode = args[i];
    } else if (log_file.empty()) {
      log_file = args[i];
    } else {
      mode.clear();
      break;
    }
  }
  // Time stamps from a fixed clock, so that a record's next state can be worked out in advance.
  Zorvane::set_clock(
      [] { return std::chrono::system_clock::time_point(std::chrono::seconds(1'700'000'000)); });
  if (mode == "run" && !dir.empty()) return run(dir, steps, ack_before_save);
  if (mode == "check" && !dir.empty() && !log_file.empty()) return check(dir, log_file);
  std::fputs(kUsage, stderr);
  return 2;
}
