#pragma once

#include <functional>
#include <future>
#include <memory>

#include "engine/audio/audio_output.h"

namespace engine {

// An output that is still being opened on a thread of its own (the device, which can take a
// while to answer, opens while the game starts). The first sound waits for it, and every call
// then goes to it; when the opening gives no output (it logs why), the sounds go to a
// NullAudioOutput. Used from one thread, like any output.
class PendingAudioOutput final : public AudioOutput {
 public:
  using Opening = std::function<std::shared_ptr<AudioOutput>()>;
  // An opening that waits to be asked keeps its thread (loading the mixer's libraries, then the
  // device) from competing with the first frame for the dynamic loader and the allocator.
  enum class Start { now, when_asked };
  // Starts `open` on its own thread at once, or at start() or the first call.
  explicit PendingAudioOutput(Opening open, Start when = Start::now);
  // Waits for an opening still running, so that the device it opens is closed again.
  ~PendingAudioOutput() override;

  [[nodiscard]] VoiceId play(const ClipPtr& clip, bool loop, float volume) override;
  void stop(VoiceId voice) override;
  void set_volume(VoiceId voice, float volume) override;
  [[nodiscard]] bool playing(VoiceId voice) const override;
  void stop_all() override;

  // Begins an opening that waits to be asked; more calls change nothing.
  void start() const;
  // The opened output, beginning and waiting for the opening if need be.
  [[nodiscard]] AudioOutput& opened() const;

 private:
  mutable Opening open_;  // until start() hands it to the thread
  mutable std::future<std::shared_ptr<AudioOutput>> opening_;
  mutable std::shared_ptr<AudioOutput> output_;
};

}  // namespace engine
