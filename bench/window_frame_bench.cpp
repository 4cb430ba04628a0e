// The window's frame cost: the game on its largest board at 750 x 1334 under the software
// rasteriser (SDL's offscreen driver, Mesa llvmpipe), side by side with a bare SDL2 + GLES window
// that clears and swaps. Each runs 300 frames in a process of its own, so that its peak memory is
// its own. The game runs twice, as a player's first start and every later one: "first" with an
// empty folder for its linked programs (the renderer compiles them and keeps them there), "game"
// loading them from it, as the game's own start does from the user's cache folder. Printed per
// run: main-thread CPU per frame (median, 90th percentile, worst, over the frames after the first
// ten), draw calls and triangles of the last frame, and the peak RSS.
// Not a Google Benchmark: the figures come from one run of a whole window, which is what a
// player's machine pays. Usage: window_frame_bench [FRAMES] (default 300).
#include <GLES3/gl3.h>
#include <SDL2/SDL.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "app/game_scene.h"
#include "app/options.h"
#include "app/startup.h"
#include "engine/backends/sdl/gl.h"
#include "engine/backends/sdl/sdl_backend.h"
#include "engine/core/frame_loop.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/platform/native_bridge.h"
#include "engine/platform/process_memory.h"
#include "engine/platform/settings_store.h"
#include "map/level_message.h"
#include "map/resources_controller.h"

namespace {

constexpr int kWidth = 750;
constexpr int kHeight = 1334;
constexpr std::size_t kWarmFrames = 10;

double thread_cpu_ms() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) * 1e-6;
}

double peak_rss_mb() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_maxrss) / 1024.0;  // kilobytes on Linux
}

void print_line(const char* what, std::vector<double> frames, int draw_calls, int interface_draws,
                long long triangles) {
  if (frames.size() > kWarmFrames) {
    frames.erase(frames.begin(), frames.begin() + static_cast<std::ptrdiff_t>(kWarmFrames));
  }
  std::sort(frames.begin(), frames.end());
  const auto at = [&frames](double q) {
    return frames.empty() ? 0.0 : frames[static_cast<std::size_t>(q * (frames.size() - 1))];
  };
  std::printf(
      "%-7s cpu/frame ms: median %6.2f  p90 %6.2f  worst %6.2f | draws %4d + %3d interface"
      "  triangles %7lld | peak RSS %6.1f MB\n",
      what, at(0.5), at(0.9), frames.empty() ? 0.0 : frames.back(), draw_calls, interface_draws,
      triangles, peak_rss_mb());
  std::fflush(stdout);
}

int run_bare(int frame_count) {
  SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
  SDL_Window* window =
      SDL_CreateWindow("bare", 0, 0, kWidth, kHeight, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
  SDL_GLContext context = window ? SDL_GL_CreateContext(window) : nullptr;
  if (!context) {
    std::fprintf(stderr, "bare window: %s\n", SDL_GetError());
    return 1;
  }
  SDL_GL_SetSwapInterval(0);
  std::vector<double> frames;
  for (int n = 0; n < frame_count; ++n) {
    const double start = thread_cpu_ms();
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
    }
    glClearColor(0.8f, 0.86f, 0.97f, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    SDL_GL_SwapWindow(window);
    frames.push_back(thread_cpu_ms() - start);
  }
  glFinish();
  print_line("bare", frames, 1, 0, 0);
  SDL_GL_DeleteContext(context);
  SDL_DestroyWindow(window);
  SDL_Quit();
  return 0;
}

// The level with the most items: the heaviest board the game ships. Found in a process of its
// own (the answer comes back through a pipe), so the game's run pays nothing for the search.
int find_largest_level() {
  engine::Log::set_echo(false);
  if (!pondrix::app::load_start_data(pondrix::ResourcesController::asset_dir(), std::cerr)) {
    return -1;
  }
  engine::MemorySettingsStore store;
  const engine::ScopedSettingsStore scoped(store);
  engine::Scene scene;
  pondrix::app::build_game_scene(scene, pondrix::app::Options{});
  scene.load();
  const pondrix::ResourcesController* resources = pondrix::ResourcesController::Instance();
  if (!resources) return -1;
  int largest = 0;
  std::size_t items = 0;
  for (int n = 0; n < resources->level_count(); ++n) {
    if (const std::optional<pondrix::LevelMessage> level = resources->get_map_message(n);
        level && level->message.size() > items) {
      items = level->message.size();
      largest = n;
    }
  }
  return largest;
}

int largest_level() {
  int fds[2];
  if (pipe(fds) != 0) return -1;
  std::fflush(stdout);
  const pid_t pid = fork();
  if (pid == 0) {
    close(fds[0]);
    const int level = find_largest_level();
    (void)!write(fds[1], &level, sizeof level);
    std::_Exit(0);
  }
  close(fds[1]);
  int level = -1;
  if (read(fds[0], &level, sizeof level) != static_cast<ssize_t>(sizeof level)) level = -1;
  close(fds[0]);
  waitpid(pid, nullptr, 0);
  return level;
}

int g_level = 0;
std::filesystem::path g_programs;  // the renderer's kept programs, for both runs of the game
const char* g_run = "game";

int run_game(int frame_count) {
  engine::fix_large_block_threshold();  // as the game's own start does
  engine::keep_one_arena();
  engine::Log::set_echo(false);
  if (!pondrix::app::load_start_data(pondrix::ResourcesController::asset_dir(), std::cerr)) {
    return 1;
  }
  engine::set_native_bridge(
      std::make_unique<engine::DesktopNativeBridge>(engine::VideoAnswer::succeed));
  engine::MemorySettingsStore store;
  const engine::ScopedSettingsStore scoped(store);
  engine::gl::set_program_cache(g_programs);
  engine::SdlOptions sdl;
  sdl.width = kWidth;
  sdl.height = kHeight;
  sdl.paced = false;
  sdl.hidden = true;
  sdl.vsync = false;
  sdl.warm_up_ahead = true;  // as the game's own start does
  auto created = engine::SdlBackend::create(sdl);
  if (!created.backend) {
    std::fprintf(stderr, "game window: %s\n", created.error.c_str());
    return 1;
  }
  pondrix::app::Options options;
  options.level = g_level;
  engine::Scene scene;
  pondrix::app::build_game_scene(scene, options);
  std::vector<double> frames;
  double last = 0;
  engine::FrameLoopOptions loop;
  loop.max_frames = frame_count;
  loop.before_frame = [&] {
    const double now = thread_cpu_ms();
    if (last > 0) frames.push_back(now - last);
    last = now;
    return true;
  };
  engine::run_frame_loop(scene, *created.backend, loop);
  frames.push_back(thread_cpu_ms() - last);
  const engine::GlRenderer::Stats& stats = created.backend->renderer().stats();
  const std::string what = "level " + std::to_string(*options.level);
  const engine::GlRenderer& renderer = created.backend->renderer();
  std::printf("%s on %s (%s)\n", g_run, what.c_str(),
              renderer.post_smoothing()
                  ? "edges smoothed by the post-process"
                  : (std::to_string(renderer.samples()) + " samples").c_str());
  print_line(g_run, frames, stats.draw_calls, stats.interface_draw_calls, stats.triangles);
  return 0;
}

int in_child(int (*run)(int), int frame_count) {
  std::fflush(stdout);
  const pid_t pid = fork();
  if (pid == 0) std::_Exit(run(frame_count));
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 1;
}

}  // namespace

int main(int argc, char** argv) {
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  const int frame_count = argc > 1 ? std::max(std::atoi(argv[1]), 1) : 300;
  std::ifstream loadavg("/proc/loadavg");
  std::string load;
  std::getline(loadavg, load);
  std::printf("%d frames at %d x %d; load average %s\n", frame_count, kWidth, kHeight,
              load.c_str());
  g_level = largest_level();
  if (g_level < 0) {
    std::fprintf(stderr, "no level to play\n");
    return 1;
  }
  std::string folder =
      (std::filesystem::temp_directory_path() / "pondrix-programs-XXXXXX").string();
  if (!mkdtemp(folder.data())) {
    std::fprintf(stderr, "no folder for the kept programs\n");
    return 1;
  }
  g_programs = folder;
  const int bare = in_child(run_bare, frame_count);
  g_run = "first";
  const int first = in_child(run_game, frame_count);
  g_run = "game";
  const int game = in_child(run_game, frame_count);
  std::error_code ignored;
  std::filesystem::remove_all(g_programs, ignored);
  return bare != 0 ? bare : (first != 0 ? first : game);
}
