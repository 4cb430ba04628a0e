#pragma once

#include <cstdint>

#include "engine/audio/audio_clip.h"

namespace engine {

// Names one sound started on an output; 0 is "no sound". An output never reuses an id, so a
// stale id is harmless: it names nothing that plays.
using VoiceId = std::uint64_t;

// Sounds one output plays at once. A sound started while all are busy is dropped.
inline constexpr int max_voices = 32;

// Where sounds go: the device mixer in the app, a recorder in tests and headless runs. Voices
// run on the output's own clock, not the frame loop's; a non-looping voice ends by itself.
class AudioOutput {
 public:
  AudioOutput() = default;
  AudioOutput(const AudioOutput&) = delete;
  AudioOutput& operator=(const AudioOutput&) = delete;
  virtual ~AudioOutput() = default;

  // Starts `clip` from its beginning at `volume` (0 to 1). Returns 0 when it cannot be played
  // (no clip, every voice busy, a clip the device refuses); the caller then just has no sound.
  [[nodiscard]] virtual VoiceId play(const ClipPtr& clip, bool loop, float volume) = 0;
  // Unknown and finished voices are ignored.
  virtual void stop(VoiceId voice) = 0;
  virtual void set_volume(VoiceId voice, float volume) = 0;
  [[nodiscard]] virtual bool playing(VoiceId voice) const = 0;
  virtual void stop_all() = 0;
};

}  // namespace engine
