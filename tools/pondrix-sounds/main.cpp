// Writes the game's synthesized clips as WAV files, for listening and for checking them with
// other tools (levels, length, clipping).

#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "engine/audio/wav.h"
#include "framework/audio_clips.h"

namespace {

// Prints the usage text and turns the stream into the exit status, so main can return the call
// directly: help that was asked for goes to stdout with 0, misuse goes to stderr with 2.
int usage(std::FILE* out) {
  std::fprintf(out,
               "usage: pondrix-sounds [--rate 44100|48000] OUT_DIR [NAME...]\n"
               "Writes each named game clip (all of them by default) to OUT_DIR/NAME.wav.\n");
  return out == stdout ? 0 : 2;
}

}  // namespace

int main(int argc, char** argv) {
  int rate = 44100;
  std::string out_dir;
  std::vector<std::string> names;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--help" || arg == "-h") return usage(stdout);
    if (arg == "--rate") {
      if (i + 1 >= argc) return usage(stderr);
      const std::string value = argv[++i];
      // Comparing the text with the two allowed values first means std::stoi below only sees
      // digits and cannot throw.
      if (value != "44100" && value != "48000") {
        std::fprintf(stderr, "pondrix-sounds: the rate must be 44100 or 48000\n");
        return 2;
      }
      rate = std::stoi(value);
    } else if (out_dir.empty()) {
      // The first argument that is not an option is the directory and later ones are clip names,
      // so --rate may stand before, between or after them.
      out_dir = arg;
    } else {
      names.emplace_back(arg);
    }
  }
  if (out_dir.empty()) return usage(stderr);
  if (names.empty()) names.assign(pondrix::game_clip_names.begin(), pondrix::game_clip_names.end());

  std::error_code ec;
  // The error_code overload reports a failure instead of throwing, and a directory that already
  // exists is no error.
  std::filesystem::create_directories(out_dir, ec);
  if (ec) {
    std::fprintf(stderr, "pondrix-sounds: cannot create %s: %s\n", out_dir.c_str(),
                 ec.message().c_str());
    return 1;
  }
  int failures = 0;
  for (const std::string& name : names) {
    const engine::ClipPtr clip = pondrix::make_game_clip(name, rate);
    if (!clip) {
      // A bad name is counted but does not stop the run, so the remaining clips are still written
      // and the exit status becomes 1.
      std::fprintf(stderr, "pondrix-sounds: no clip named \"%s\"\n", name.c_str());
      ++failures;
      continue;
    }
    const std::string path = (std::filesystem::path(out_dir) / (name + ".wav")).string();
    if (!engine::write_wav(path, *clip)) {
      ++failures;
      continue;
    }
    std::printf("%s\t%.3f s\t%s\n", name.c_str(), clip->duration(), path.c_str());
  }
  return failures == 0 ? 0 : 1;
}
