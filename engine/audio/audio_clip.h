#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class AudioClip;
// Clips are immutable once made and shared by whoever plays them (sources, outputs' caches).
using ClipPtr = std::shared_ptr<const AudioClip>;

// A named sound: 16-bit PCM, interleaved when stereo, at 44.1 or 48 kHz.
class AudioClip {
 public:
  // The rates and channel counts every output takes.
  [[nodiscard]] static bool supported_rate(int sample_rate) {
    return sample_rate == 44100 || sample_rate == 48000;
  }
  [[nodiscard]] static bool supported_channels(int channels) {
    return channels == 1 || channels == 2;
  }

  // nullptr, with a logged error, for a format no output plays or samples that do not fill
  // whole frames.
  [[nodiscard]] static ClipPtr make(std::string name, int sample_rate, int channels,
                                    std::vector<std::int16_t> samples);

  [[nodiscard]] const std::string& name() const { return name_; }
  [[nodiscard]] int sample_rate() const { return sample_rate_; }
  [[nodiscard]] int channels() const { return channels_; }
  [[nodiscard]] const std::vector<std::int16_t>& samples() const { return samples_; }
  [[nodiscard]] std::size_t frames() const { return samples_.size() / channels_; }
  [[nodiscard]] double duration() const { return static_cast<double>(frames()) / sample_rate_; }

 private:
  AudioClip(std::string name, int sample_rate, int channels, std::vector<std::int16_t> samples)
      : name_(std::move(name)),
        sample_rate_(sample_rate),
        channels_(channels),
        samples_(std::move(samples)) {}

  std::string name_;
  int sample_rate_;
  int channels_;
  std::vector<std::int16_t> samples_;
};

}  // namespace engine
