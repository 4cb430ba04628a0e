#include <cstdio>
#include <string>
#include <vector>

#include "app/game_scene.h"
#include "app/options.h"
#include "engine/backends/null/null_backend.h"
#include "engine/core/frame_loop.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"

namespace {

int run_headless(const pondrix::app::Options& options) {
  engine::Scene scene;
  pondrix::app::build_game_scene(scene);
  engine::NullBackend backend;
  engine::FrameLoopOptions loop;
  loop.max_frames = options.frames;
  const std::int64_t frames = engine::run_frame_loop(scene, backend, loop);
  engine::log("ran " + std::to_string(frames) + " frames");
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  const pondrix::app::ParseResult parsed = pondrix::app::parse_options(args);
  if (!parsed.error.empty()) {
    std::fprintf(stderr, "pondrix: %s\n%s", parsed.error.c_str(), pondrix::app::usage().c_str());
    return 2;
  }
  const pondrix::app::Options& options = parsed.options;
  if (options.help) {
    std::fputs(pondrix::app::usage().c_str(), stdout);
    return 0;
  }
  // The engine's log goes to standard output.
  engine::Log::add_sink([](engine::LogLevel level, std::string_view line) {
    const char* prefix = level == engine::LogLevel::error     ? "error: "
                         : level == engine::LogLevel::warning ? "warning: "
                                                              : "";
    std::printf("%s%.*s\n", prefix, static_cast<int>(line.size()), line.data());
    std::fflush(stdout);
  });
  if (options.headless) return run_headless(options);
  std::fputs("pondrix: no window backend is built yet; run with --headless (see --help)\n", stderr);
  return 2;
}
