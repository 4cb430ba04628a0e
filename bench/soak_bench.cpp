// A long run of the autoplay bot in the offscreen window (Mesa's software rasteriser), with the
// player's real SQLite store in a scratch folder and the sound device open, as a player's machine
// runs the game. It samples the resident memory each time a level is won and times every frame
// by phase: input (window events), physics (physics steps and first-frame hooks), interface
// (input routing of the interface), update (frame updates, routines, tweens, late updates),
// render (the scene's drawing), sweep (end-of-frame routines, destruction) and swap (the picture
// to the window). Frames run as fast as they can on simulated time, so the minutes cover more
// play than a person would get through. With each sample it says where the resident memory lies
// (the main heap's mapping, the other anonymous mappings, files' pages) and what the allocator
// holds in use and free, so that a growth can be told apart: blocks still in use, freed blocks the
// heap keeps, the driver's own mappings, library pages.
// Not a Google Benchmark: scripts/soak.sh runs it. Usage: soak_bench MINUTES [SLOWEST]
// (default 30 minutes, the 12 slowest frames).
#include <fcntl.h>
#include <malloc.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "app/autoplay.h"
#include "app/game_scene.h"
#include "app/options.h"
#include "app/startup.h"
#include "engine/audio/audio_service.h"
#include "engine/backends/sdl/audio_mixer.h"
#include "engine/backends/sdl/sdl_backend.h"
#include "engine/core/frame_loop.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/platform/native_bridge.h"
#include "engine/platform/process_memory.h"
#include "engine/platform/sqlite_settings_store.h"
#include "framework/game_object_pool.h"
#include "framework/zorvane.h"
#include "map/resources_controller.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// The moments of one frame, in the order they come; the phases lie between them.
enum Mark {
  frame_start,
  input_done,
  physics_done,
  interface_done,
  updates_done,
  render_done,
  frame_done,
  swap_done,
  mark_count
};
constexpr std::array<const char*, mark_count - 1> kPhaseNames{
    "input", "physics", "interface", "update", "render", "sweep", "swap"};

struct FrameTimes {
  std::array<Clock::time_point, mark_count> at{};
  void mark(Mark m) { at[m] = Clock::now(); }
};

struct SlowFrame {
  double total_ms = 0;
  std::int64_t frame = 0;
  int level = 0;
  std::array<double, mark_count - 1> phase_ms{};
};

// Marks a frame from inside the scene's own order: scene services are called in the order they
// were made, so one made before the game's scene sees a phase begin and one made after sees it
// end.
template <bool First>
class PhaseProbe final : public engine::SceneService {
 public:
  explicit PhaseProbe(engine::Scene& scene) : SceneService(scene) {}
  FrameTimes* times = nullptr;
  void before_updates() override { times->mark(First ? physics_done : interface_done); }
  void render() override { times->mark(First ? updates_done : render_done); }
};

// The window's backend with the frame's outer marks around it.
class TimedBackend final : public engine::Backend {
 public:
  TimedBackend(engine::SdlBackend& inner, FrameTimes& times) : inner_(inner), times_(times) {}
  bool poll(engine::Scene& scene) override {
    times_.at.fill({});
    times_.mark(frame_start);
    const bool go = inner_.poll(scene);
    times_.mark(input_done);
    return go;
  }
  void present(engine::Scene& scene) override {
    times_.mark(frame_done);
    inner_.present(scene);
    times_.mark(swap_done);
    most_triangles = std::max(most_triangles, inner_.renderer().stats().triangles);
  }
  std::int64_t most_triangles = 0;  // since the caller last set it to 0
  double now() override { return inner_.now(); }
  [[nodiscard]] bool paced() const override { return inner_.paced(); }

 private:
  engine::SdlBackend& inner_;
  FrameTimes& times_;
};

double resident_mb() {
  std::ifstream statm("/proc/self/statm");
  long pages = 0;
  long resident = 0;
  statm >> pages >> resident;
  return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / 1048576.0;
}

// The resident memory by kind of mapping, and what the allocator holds in all its arenas (the
// main heap's and those of other threads): bytes in use, free, and free at the main heap's top.
// In megabytes.
struct MemoryParts {
  double heap = 0;       // the main heap's mapping
  double anonymous = 0;  // the driver's textures and code, other threads' arenas, large blocks
  double files = 0;      // libraries' pages
  double in_use = 0;
  double free = 0;
  double top = 0;
};

MemoryParts memory_parts() {
  MemoryParts m;
  std::ifstream smaps("/proc/self/smaps");
  std::string line;
  double* part = nullptr;
  while (std::getline(smaps, line)) {
    if (line.compare(0, 4, "Rss:") == 0) {
      if (part) *part += std::atof(line.c_str() + 4) / 1024.0;
      continue;
    }
    // A mapping's first line is "start-end perms offset device inode [path]"; its other lines
    // start with a field name that ends in ':'.
    const std::size_t first_space = line.find(' ');
    if (first_space == std::string::npos || first_space == 0 || line[first_space - 1] == ':') {
      continue;
    }
    const std::size_t path = line.find_first_of("/[", first_space);
    if (path == std::string::npos) {
      part = &m.anonymous;
    } else if (line.compare(path, 6, "[heap]") == 0) {
      part = &m.heap;
    } else {
      part = line[path] == '/' ? &m.files : nullptr;  // the stack and the kernel's pages: neither
    }
  }
#if defined(__GLIBC__)
  const struct mallinfo2 info = mallinfo2();
  m.in_use = static_cast<double>(info.uordblks) / 1048576.0;
  m.free = static_cast<double>(info.fordblks) / 1048576.0;
  m.top = static_cast<double>(info.keepcost) / 1048576.0;
#endif
  return m;
}

MemoryParts operator-(const MemoryParts& a, const MemoryParts& b) {
  return {a.heap - b.heap,     a.anonymous - b.anonymous, a.files - b.files,
          a.in_use - b.in_use, a.free - b.free,           a.top - b.top};
}

SlowFrame measure(const FrameTimes& t, std::int64_t frame, int level) {
  SlowFrame f;
  f.frame = frame;
  f.level = level;
  // A mark a frame did not reach (no service call) counts its phase as nothing.
  Clock::time_point last = t.at[frame_start];
  for (int m = 1; m < mark_count; ++m) {
    const Clock::time_point at = t.at[m] == Clock::time_point{} ? last : t.at[m];
    f.phase_ms[m - 1] = std::chrono::duration<double, std::milli>(at - last).count();
    last = at;
  }
  f.total_ms = std::chrono::duration<double, std::milli>(last - t.at[frame_start]).count();
  return f;
}

// The report's own stream: the game's scene prints lines of its own on standard output.
FILE* g_report = stdout;

void print_frame(const SlowFrame& f) {
  std::fprintf(g_report, "  frame %lld (level %d): %.1f ms =", static_cast<long long>(f.frame),
               f.level, f.total_ms);
  for (std::size_t p = 0; p < kPhaseNames.size(); ++p) {
    std::fprintf(g_report, "%s %s %.1f", p ? "," : "", kPhaseNames[p], f.phase_ms[p]);
  }
  std::fprintf(g_report, "\n");
}

std::string figure(double mb, bool sign) {
  char text[32];
  std::snprintf(text, sizeof text, sign ? "%+.1f" : "%.1f", mb);
  return text;
}

// `sign`: a difference, with a + before the figures that grew.
void print_parts(const MemoryParts& m, bool sign) {
  std::fprintf(g_report,
               "heap %s, other anonymous %s, files %s; the allocator's blocks: in use %s, free %s, "
               "free at the heap's top %s",
               figure(m.heap, sign).c_str(), figure(m.anonymous, sign).c_str(),
               figure(m.files, sign).c_str(), figure(m.in_use, sign).c_str(),
               figure(m.free, sign).c_str(), figure(m.top, sign).c_str());
}

// One sample per level won: the resident memory, the most triangles a frame of that level
// drew, which is what the driver's memory for a frame in flight grows with, and the copies the
// board pool keeps.
struct LevelSample {
  double levels = 0;  // levels won before this one, from the first on
  double triangles = 0;
  double copies = 0;
  double mb = 0;
};

// Tells a growth over time apart from the boards getting bigger: a least-squares fit of
// resident = a + sum of coef[k] * term k over the samples after the first level, solved by
// elimination on centred sums (which drop the constant). False when the samples cannot tell
// the terms apart (too few, or one follows the others).
template <std::size_t K>
bool fit_drift(const std::vector<LevelSample>& samples,
               const std::array<double LevelSample::*, K>& terms, std::array<double, K>& coef) {
  if (samples.size() < K + 2) return false;
  const double n = static_cast<double>(samples.size());
  std::array<double, K> mean{};
  double mean_mb = 0;
  for (const LevelSample& s : samples) {
    for (std::size_t k = 0; k < K; ++k) mean[k] += s.*terms[k] / n;
    mean_mb += s.mb / n;
  }
  // The normal equations, each row with its right-hand side last.
  std::array<std::array<double, K + 1>, K> rows{};
  for (const LevelSample& s : samples) {
    for (std::size_t i = 0; i < K; ++i) {
      const double xi = s.*terms[i] - mean[i];
      for (std::size_t j = 0; j < K; ++j) rows[i][j] += xi * (s.*terms[j] - mean[j]);
      rows[i][K] += xi * (s.mb - mean_mb);
    }
  }
  std::array<double, K> scale{};
  for (std::size_t k = 0; k < K; ++k) scale[k] = rows[k][k];
  for (std::size_t c = 0; c < K; ++c) {
    std::size_t pivot = c;
    for (std::size_t r = c + 1; r < K; ++r) {
      if (std::abs(rows[r][c]) > std::abs(rows[pivot][c])) pivot = r;
    }
    std::swap(rows[c], rows[pivot]);
    std::swap(scale[c], scale[pivot]);
    // What is left of a term once the others are taken out of it: next to nothing when it
    // follows them.
    if (!(std::abs(rows[c][c]) > 1e-9 * std::abs(scale[c]))) return false;
    for (std::size_t r = 0; r < K; ++r) {
      if (r == c) continue;
      const double f = rows[r][c] / rows[c][c];
      for (std::size_t j = c; j <= K; ++j) rows[r][j] -= f * rows[c][j];
    }
  }
  for (std::size_t k = 0; k < K; ++k) coef[k] = rows[k][K] / rows[k][k];
  return true;
}

int player_level() {
  const pondrix::Zorvane* hub = pondrix::Zorvane::Instance();
  return hub ? hub->player_data.level : -1;
}

// The board pool's copies, handed out or waiting: they follow the largest board seen of the
// tile kinds in play, so they rise in steps that a fit over the levels would take for a drift.
long long pool_copies() {
  const pondrix::GameObjectPool* pool = pondrix::GameObjectPool::Instance();
  return pool ? static_cast<long long>(pool->kept_copies()) : 0;
}

int soak(double minutes, std::size_t slowest_kept, const fs::path& data) {
  engine::Log::set_echo(false);
  if (!pondrix::app::load_start_data(pondrix::ResourcesController::asset_dir(), std::cerr)) {
    return 1;
  }
  engine::set_native_bridge(
      std::make_unique<engine::DesktopNativeBridge>(engine::VideoAnswer::succeed));
  auto store = engine::platform::open_settings_store(data);
  const engine::ScopedSettingsStore scoped(*store);
  engine::SdlOptions sdl;
  sdl.width = 750;
  sdl.height = 1334;
  sdl.paced = false;
  sdl.hidden = true;
  sdl.vsync = false;
  auto created = engine::SdlBackend::create(sdl);
  if (!created.backend) {
    std::fprintf(stderr, "soak: no window: %s\n", created.error.c_str());
    return 1;
  }
  auto audio = engine::MixerAudioOutput::open();
  if (!audio.output) std::fprintf(stderr, "soak: no sound (%s)\n", audio.error.c_str());

  FrameTimes times;
  engine::Scene scene;
  scene.service<PhaseProbe<true>>().times = &times;
  if (audio.output) scene.service<engine::AudioService>().set_output(audio.output);
  pondrix::app::build_game_scene(scene, pondrix::app::Options{});
  TimedBackend backend(*created.backend, times);

  pondrix::app::Autoplay bot(scene, 1'000'000, false);
  const Clock::time_point end =
      Clock::now() + std::chrono::duration_cast<Clock::duration>(
                         std::chrono::duration<double, std::ratio<60>>(minutes));
  std::int64_t frame = 0;
  int level = -1;
  int levels_seen = 0;
  double warm_mb = 0;
  MemoryParts warm_parts;
  long long warm_copies = 0;
  double peak_mb = 0;
  std::vector<SlowFrame> slowest;
  std::vector<LevelSample> samples;
  SlowFrame first_frame;
  engine::FrameLoopOptions loop;
  loop.before_frame = [&] {
    // Made after the first frame, so that it comes after every service loading made and the
    // window's renderer, which joins the scene at the first poll (the first frame's render
    // shows under sweep).
    if (frame == 1) scene.service<PhaseProbe<false>>().times = &times;
    if (frame > 0) {
      const SlowFrame f = measure(times, frame, level);
      if (frame == 1) first_frame = f;
      // The first level's frames pay for every first use (shaders, glyphs, pools): warm-up.
      if (levels_seen >= 1) {
        slowest.push_back(f);
        std::sort(slowest.begin(), slowest.end(),
                  [](const SlowFrame& a, const SlowFrame& b) { return a.total_ms > b.total_ms; });
        if (slowest.size() > slowest_kept) slowest.pop_back();
      }
    }
    if (const int now_level = player_level(); now_level != level) {
      const double mb = resident_mb();
      peak_mb = std::max(peak_mb, mb);
      if (level >= 0) {
        ++levels_seen;
        const MemoryParts parts = memory_parts();
        const std::int64_t triangles = backend.most_triangles;
        backend.most_triangles = 0;
        const long long copies = pool_copies();
        if (levels_seen == 1) {
          warm_mb = mb;
          warm_parts = parts;
          warm_copies = copies;
        } else {
          samples.push_back({static_cast<double>(levels_seen - 2), static_cast<double>(triangles),
                             static_cast<double>(copies), mb});
        }
        std::fprintf(g_report,
                     "level %d reached after %lld frames, up to %lld triangles a frame, %lld "
                     "copies in the pool: resident %.1f MB (",
                     now_level, static_cast<long long>(frame), static_cast<long long>(triangles),
                     copies, mb);
        print_parts(parts, false);
        std::fprintf(g_report, ")\n");
        std::fflush(g_report);
      }
      level = now_level;
    }
    ++frame;
    if (Clock::now() >= end) return false;
    const bool go = bot.before_frame();
    loop.simulated_frame_seconds = bot.frame_seconds();
    return go;
  };
  engine::run_frame_loop(scene, backend, loop);
  const double end_mb = resident_mb();
  const MemoryParts end_parts = memory_parts();
  peak_mb = std::max(peak_mb, end_mb);

  std::fprintf(g_report, "soak: %.1f minutes, %lld frames, %d levels won; %s\n", minutes,
               static_cast<long long>(frame), bot.report().won,
               bot.failure().empty() ? "the bot played on to the end" : bot.failure().c_str());
  if (levels_seen >= 1) {
    std::fprintf(g_report,
                 "memory: %.1f MB after the first level, %.1f MB at the end, growth %.1f MB, "
                 "peak %.1f MB\n",
                 warm_mb, end_mb, end_mb - warm_mb, peak_mb);
    std::fprintf(g_report, "growth by part: ");
    print_parts(end_parts - warm_parts, true);
    std::fprintf(g_report, " MB; the pool's copies %lld -> %lld\n", warm_copies, pool_copies());
    const double span = samples.empty() ? 0 : samples.back().levels - samples.front().levels;
    if (std::array<double, 2> c{};
        fit_drift<2>(samples, {&LevelSample::levels, &LevelSample::triangles}, c)) {
      std::fprintf(g_report,
                   "at like boards (a fit over the %zu levels won after the first): %+.2f MB per "
                   "10 levels, %+.2f MB per 10,000 triangles a frame draws; %+.1f MB over the "
                   "run's %.0f levels at a board of one size\n",
                   samples.size(), c[0] * 10, c[1] * 10000, c[0] * span, span);
    } else {
      std::fprintf(g_report, "at like boards: too few levels to tell a drift from board sizes\n");
    }
    if (std::array<double, 3> c{}; fit_drift<3>(
            samples, {&LevelSample::levels, &LevelSample::triangles, &LevelSample::copies}, c)) {
      std::fprintf(g_report,
                   "and at a pool of one size: %+.2f MB per 10 levels, %+.2f MB per 10,000 "
                   "triangles, %+.2f MB per 100 copies in the pool; %+.1f MB over the run's %.0f "
                   "levels\n",
                   c[0] * 10, c[1] * 10000, c[2] * 100, c[0] * span, span);
    }
  } else {
    std::fprintf(g_report,
                 "memory: no level was won, so there is no warm-up point; %.1f MB at the end\n",
                 end_mb);
  }
  std::fprintf(g_report, "first frame:\n");
  print_frame(first_frame);
  std::fprintf(g_report, "slowest %zu frames after the first level:\n", slowest.size());
  for (const SlowFrame& f : slowest) print_frame(f);
  return bot.failure().empty() ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  engine::fix_large_block_threshold();  // as the game's own start does
  engine::keep_one_arena();
  const double minutes = argc > 1 ? std::atof(argv[1]) : 30.0;
  const int kept = argc > 2 ? std::atoi(argv[2]) : 12;
  if (!(minutes > 0) || kept < 1) {
    std::fprintf(stderr, "usage: soak_bench MINUTES [SLOWEST]\n");
    return 2;
  }
  // The report goes to standard output; what the game prints goes nowhere.
  std::fflush(stdout);
  const int report_fd = dup(STDOUT_FILENO);
  const int null_fd = open("/dev/null", O_WRONLY);
  if (report_fd >= 0 && null_fd >= 0 && dup2(null_fd, STDOUT_FILENO) >= 0) {
    g_report = fdopen(report_fd, "w");
    setvbuf(g_report, nullptr, _IOLBF, 0);
  }
  if (null_fd >= 0) close(null_fd);
  std::string pattern = (fs::temp_directory_path() / "pondrix-soak-XXXXXX").string();
  if (!mkdtemp(pattern.data())) {
    std::perror("soak: scratch folder");
    return 1;
  }
  std::ifstream loadavg("/proc/loadavg");
  std::string load;
  std::getline(loadavg, load);
  std::fprintf(g_report, "soak of %.1f minutes; load average %s\n", minutes, load.c_str());
  const int status = soak(minutes, static_cast<std::size_t>(kept), pattern);
  std::error_code ec;
  fs::remove_all(pattern, ec);
  return status;
}
