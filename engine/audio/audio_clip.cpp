/*
 * Checks raw PCM before wrapping it in a shared, immutable clip, so that frames() and duration()
 * never divide by zero.
 */
#include "engine/audio/audio_clip.h"

#include "engine/core/log.h"

namespace engine {

ClipPtr AudioClip::make(std::string name, int sample_rate, int channels,
                        std::vector<std::int16_t> samples) {
  if (!supported_rate(sample_rate) || !supported_channels(channels)) {
    log_error("audio: clip \"" + name + "\" has an unsupported format (" +
              std::to_string(sample_rate) + " Hz, " + std::to_string(channels) + " channels)");
    return nullptr;
  }
  // Comes after the format check, which rules out a remainder by zero; 5 stereo samples leave 1
  // over.
  if (samples.size() % static_cast<std::size_t>(channels) != 0) {
    log_error("audio: clip \"" + name + "\" ends inside a frame");
    return nullptr;
  }
  return ClipPtr(new AudioClip(std::move(name), sample_rate, channels, std::move(samples)));
}

}  // namespace engine
