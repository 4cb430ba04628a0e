#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/audio/audio_clip.h"

namespace engine {

// The clip as a RIFF/WAVE file (16-bit PCM, little-endian): how the mixer takes clips in, and
// how the sound tool writes them out for listening.
[[nodiscard]] std::vector<std::uint8_t> encode_wav(const AudioClip& clip);

// Writes encode_wav(clip) to `path`; false, with a logged error, when the file cannot be written.
[[nodiscard]] bool write_wav(const std::string& path, const AudioClip& clip);

}  // namespace engine
