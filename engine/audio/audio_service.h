#pragma once

#include <memory>

#include "engine/audio/audio_output.h"
#include "engine/core/scene.h"

namespace engine {

// The scene's way to its audio output. Until the app installs a device output, sounds go to a
// NullAudioOutput, so headless runs and tests need no set-up. When the scene goes, its output
// falls silent (one scene plays at a time).
class AudioService final : public SceneService {
 public:
  explicit AudioService(Scene& scene);
  ~AudioService() override;

  [[nodiscard]] AudioOutput& output() const { return *output_; }
  [[nodiscard]] const std::shared_ptr<AudioOutput>& shared_output() const { return output_; }
  // Install before the scene plays anything: voices already started stay on the old output.
  // nullptr goes back to a fresh null output.
  void set_output(std::shared_ptr<AudioOutput> output);

 private:
  std::shared_ptr<AudioOutput> output_;
};

}  // namespace engine
