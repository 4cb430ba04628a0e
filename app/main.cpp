#include <cstdio>
#include <future>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/autoplay.h"
#include "app/game_scene.h"
#include "app/options.h"
#include "app/script_driver.h"
#include "app/startup.h"
#include "engine/audio/audio_service.h"
#include "engine/audio/pending_audio_output.h"
#include "engine/backends/null/null_backend.h"
#include "engine/core/frame_loop.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/platform/data_dir.h"
#include "engine/platform/native_bridge.h"
#include "engine/platform/process_memory.h"
#include "engine/platform/settings_store.h"
#include "engine/platform/sqlite_settings_store.h"
#include "engine/platform/system_language.h"
#include "engine/platform/wall_clock.h"
#include "map/resources_controller.h"
#include "play/replay.h"
#if PONDRIX_HAVE_SDL_BACKEND
#include "engine/backends/sdl/audio_mixer.h"
#include "engine/backends/sdl/gl.h"
#include "engine/backends/sdl/sdl_backend.h"
#endif

namespace {

using pondrix::app::Options;

// The game's log on standard output; warnings and errors on standard error, so a replay's or a
// script's own lines on stdout stay what a caller parses.
void log_to_stdout() {
  engine::Log::add_sink([](engine::LogLevel level, std::string_view line) {
    const bool trouble = level == engine::LogLevel::error || level == engine::LogLevel::warning;
    const char* prefix = level == engine::LogLevel::error     ? "error: "
                         : level == engine::LogLevel::warning ? "warning: "
                                                              : "";
    std::FILE* to = trouble ? stderr : stdout;
    std::fflush(stdout);
    std::fprintf(to, "%s%.*s\n", prefix, static_cast<int>(line.size()), line.data());
    std::fflush(to);
  });
}

// The player's own save, or a scratch store for a developer's way in (--level) that never
// touches it unless --data-dir names one.
std::unique_ptr<engine::SettingsStore> open_store(const Options& options) {
  if (options.autoplay && !options.data_dir) {
    engine::log("autoplay on a scratch save");
    return std::make_unique<engine::MemorySettingsStore>();
  }
  if ((options.level || options.dev_open) && !options.data_dir) {
    engine::log(options.level
                    ? "playing level " + std::to_string(*options.level) + " on a scratch save"
                    : std::string("a developer's panel on a scratch save"));
    return std::make_unique<engine::MemorySettingsStore>();
  }
  return engine::platform::open_settings_store(
      engine::platform::resolve_data_dir(options.data_dir));
}

std::string join(const std::vector<std::string>& moves) {
  std::string out;
  for (const std::string& m : moves) out += (out.empty() ? "" : ",") + m;
  return out;
}

int run(const Options& options) {
  if (!options.moves && options.headless && options.screenshot) {
    std::fputs("pondrix: --screenshot needs a window (run without --headless)\n", stderr);
    return 2;
  }
  engine::WallClock::set_offset(options.clock_offset);
  std::vector<pondrix::app::ScriptCommand> script;
  if (!options.moves && options.script &&
      !pondrix::app::load_script(*options.script, script, std::cerr)) {
    return 1;
  }

  // Every designer and interface file is read and checked before anything is built: a bad one
  // stops the game with its one line, never a half-built screen, before the save is opened.
  // They, the save (a replay plays on a scratch store of its own) and the level folder are read
  // on threads of their own while the window opens.
  struct StartData {
    bool good = false;
    std::unique_ptr<engine::SettingsStore> store;
  };
  std::future<StartData> start_data = std::async(std::launch::async, [&options] {
    StartData data;
    data.good = pondrix::app::load_start_data(pondrix::ResourcesController::asset_dir(), std::cerr);
    if (data.good && !options.moves) data.store = open_store(options);
    return data;
  });
  if (const auto cache = engine::platform::resolve_cache_dir(); !cache.empty()) {
    pondrix::ResourcesController::set_level_cache_dir(cache / "levels");
  }
  pondrix::ResourcesController::read_levels_ahead();
  // Every way out of here waits for that reading if no registry took it.
  struct DropLevelsAhead {
    ~DropLevelsAhead() { pondrix::ResourcesController::drop_levels_ahead(); }
  } const drop_levels_ahead;

  // The desktop stands in for the Android side: rewarded videos answer as --ads says.
  const std::optional<engine::VideoAnswer> answer = engine::parse_video_answer(options.ads);
  engine::set_native_bridge(
      std::make_unique<engine::DesktopNativeBridge>(answer.value_or(engine::VideoAnswer::succeed)));

  // A replay plays on a scratch store of its own and prints its result line last.
  if (options.moves) {
    if (!start_data.get().good) return 1;
    // Through the game's own screens: the main screen shows the level, its start button starts it.
    pondrix::ReplayOptions replay;
    replay.build_scene = [&options](engine::Scene& scene) {
      pondrix::app::build_game_scene(scene, options);
    };
    return pondrix::run_replay_command(*options.level, join(*options.moves), std::cout, std::cerr,
                                       replay);
  }

  std::unique_ptr<engine::Backend> backend;
  // Outlives the scene: sources stop their sounds on the way out.
  std::shared_ptr<engine::AudioOutput> audio;
  std::shared_ptr<engine::PendingAudioOutput> pending_audio;  // the same, while it opens
  if (options.headless) {
    backend = std::make_unique<engine::NullBackend>();
  } else {
#if PONDRIX_HAVE_SDL_BACKEND
    engine::SdlOptions sdl;
    // A capture of a fixed number of frames runs on simulated time, so it shows the same
    // moment on any machine.
    // A script in a window runs on the wall clock like a player (its pictures show whatever
    // moment the line comes at).
    if (options.screenshot && options.frames) {
      sdl.paced = false;
      sdl.width = 750;  // the canvas's reference size, one pixel per unit
      sdl.height = 1334;
    }
    // The renderer readies the first frame's drawing while the scene is built below.
    sdl.warm_up_ahead = true;
    if (const auto cache = engine::platform::resolve_cache_dir(); !cache.empty()) {
      engine::gl::set_program_cache(cache / "programs");
    }
    auto created = engine::SdlBackend::create(sdl);
    if (!created.backend) {
      std::fprintf(stderr, "pondrix: cannot open the window: %s\n", created.error.c_str());
      return 1;
    }
    backend = std::move(created.backend);
    engine::platform::set_locale_source(engine::platform::LocaleSource::sdl);
    // The device can take a while to answer: it opens on a thread of its own once the first
    // frame is on the screen (loading the mixer's libraries beside the first frame would hold it
    // up), and the first sound waits for it.
    pending_audio = std::make_shared<engine::PendingAudioOutput>(
        []() -> std::shared_ptr<engine::AudioOutput> {
          auto opened = engine::MixerAudioOutput::open();
          if (!opened.output) engine::log_warning("no sound: " + opened.error);
          return opened.output;
        },
        engine::PendingAudioOutput::Start::when_asked);
    audio = pending_audio;
#else
    std::fputs("pondrix: this build has no window backend; run with --headless\n", stderr);
    return 2;
#endif
  }

  StartData started = start_data.get();
  if (!started.good) return 1;
  const std::unique_ptr<engine::SettingsStore> store = std::move(started.store);
  const engine::ScopedSettingsStore scoped_store(*store);

  engine::Scene scene;
  if (audio) scene.service<engine::AudioService>().set_output(audio);
  pondrix::app::build_game_scene(scene, options);
  engine::FrameLoopOptions loop;
  loop.max_frames = options.frames;
  std::optional<pondrix::app::ScriptDriver> driver;
  if (options.script) {
    driver.emplace(scene, std::move(script), std::cout, std::cerr);
#if PONDRIX_HAVE_SDL_BACKEND
    if (auto* sdl = dynamic_cast<engine::SdlBackend*>(backend.get())) {
      driver->screenshot = [sdl](const std::string& file) { return sdl->save_screenshot(file); };
    }
#endif
    loop.before_frame = [&driver] { return driver->before_frame(); };
  }
  std::optional<pondrix::app::Autoplay> bot;
  if (options.autoplay) {
    bot.emplace(scene, *options.autoplay, options.autoplay_double);
    // The bot asks for long frames while it waits on the main screen for stamina.
    loop.before_frame = [&bot, &loop] {
      const bool go = bot->before_frame();
      loop.simulated_frame_seconds = bot->frame_seconds();
      return go;
    };
  }
  if (pending_audio) {
    loop.before_frame = [go_on = std::move(loop.before_frame), pending_audio, frame = 0]() mutable {
      if (++frame == 2) pending_audio->start();
      return go_on ? go_on() : true;
    };
  }
  const std::int64_t frames = engine::run_frame_loop(scene, *backend, loop);
  engine::log("ran " + std::to_string(frames) + " frames");
  if (driver) {
    driver->stopped_early("the run ended after " + std::to_string(frames) +
                          " frames, before this line was done");
  }
  if (options.dump_ui) pondrix::app::dump_interface(scene, nullptr, std::cout);

#if PONDRIX_HAVE_SDL_BACKEND
  if (options.screenshot) {
    auto* sdl = dynamic_cast<engine::SdlBackend*>(backend.get());
    if (!sdl || !sdl->save_screenshot(*options.screenshot)) return 1;
    engine::log("screenshot written to " + *options.screenshot);
  }
#endif
  if (bot) {
    bot->stopped_early("the run ended after " + std::to_string(frames) + " frames");
    std::cout << pondrix::app::autoplay_line(bot->report()) << std::endl;
    if (!bot->succeeded()) {
      std::cerr << "autoplay: " << bot->failure() << std::endl;
      return 1;
    }
  }
  return driver && driver->failed() ? 1 : 0;
}

}  // namespace

int main(int argc, char** argv) {
  engine::fix_large_block_threshold();
  engine::keep_one_arena();
  const std::vector<std::string> args(argv + 1, argv + argc);
  const pondrix::app::ParseResult parsed = pondrix::app::parse_options(args);
  if (!parsed.error.empty()) {
    std::fprintf(stderr, "pondrix: %s\n%s", parsed.error.c_str(), pondrix::app::usage().c_str());
    return 2;
  }
  if (parsed.options.help) {
    std::fputs(pondrix::app::usage().c_str(), stdout);
    return 0;
  }
  log_to_stdout();
  if (parsed.options.assets) pondrix::ResourcesController::set_asset_dir(*parsed.options.assets);
  return run(parsed.options);
}
