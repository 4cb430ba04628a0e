#pragma once

#include <functional>
#include <future>
#include <memory>

#include "engine/audio/audio_output.h"

namespace engine {

// An output that is still being opened on a thread of its own (the device, which can take a
// while to answer, opens while the game loads). The first call waits for it, and every call then
// goes to it; when the opening gives no output (it logs why), the sounds go to a NullAudioOutput.
// Used from one thread, like any output.
class PendingAudioOutput final : public AudioOutput {
 public:
  using Opening = std::function<std::shared_ptr<AudioOutput>()>;
  // Starts `open` on its own thread at once.
  explicit PendingAudioOutput(Opening open);
  // Waits for an opening still running, so that the device it opens is closed again.
  ~PendingAudioOutput() override;

  [[nodiscard]] VoiceId play(const ClipPtr& clip, bool loop, float volume) override;
  void stop(VoiceId voice) override;
  void set_volume(VoiceId voice, float volume) override;
  [[nodiscard]] bool playing(VoiceId voice) const override;
  void stop_all() override;

  // The opened output, waiting for it if need be.
  [[nodiscard]] AudioOutput& opened() const;

 private:
  mutable std::future<std::shared_ptr<AudioOutput>> opening_;
  mutable std::shared_ptr<AudioOutput> output_;
};

}  // namespace engine
