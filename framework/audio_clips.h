#pragma once

#include <array>
#include <memory>
#include <string_view>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/audio/clip_maker.h"

namespace pondrix {

// The game's sounds, by the names the audio controller looks them up under. "bgm" is the music
// loop; the others are one-shots.
inline constexpr std::array<std::string_view, 7> game_clip_names{
    "click", "success", "failed", "drop", "down", "wall", "bgm"};

inline constexpr std::string_view music_clip_name = "bgm";

// Loop length of the music, in seconds: four bars at 80 beats a minute.
inline constexpr double bgm_loop_seconds = 12.0;

// Synthesizes the game clip `name` (stereo, at `sample_rate`, 44100 or 48000); nullptr for a
// name that is not one of game_clip_names or an unsupported rate. The same arguments always
// give the same samples.
[[nodiscard]] engine::ClipPtr make_game_clip(std::string_view name, int sample_rate = 44100);

// Every game clip, in the order of game_clip_names.
[[nodiscard]] std::vector<engine::ClipPtr> make_game_clips(int sample_rate = 44100);

// The one-shots, made at once.
[[nodiscard]] std::vector<engine::ClipPtr> make_game_one_shots(int sample_rate = 44100);
// What the game starts with, each on a thread of its own that waits to be asked (the audio
// controller begins them once the first frame is on the screen, so they do not slow it down):
// the one-shots (the audio controller waits for them if a cue comes first, so a tap in the first
// frame has its click) and the music, most of the synthesis, taken in when it is ready (well
// within a second). nullptr, logged, for an unsupported rate.
[[nodiscard]] std::unique_ptr<engine::ClipMaker> make_game_one_shots_later(int sample_rate = 44100);
[[nodiscard]] std::unique_ptr<engine::ClipMaker> make_game_music_later(int sample_rate = 44100);

}  // namespace pondrix
