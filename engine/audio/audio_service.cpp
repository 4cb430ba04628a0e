/*
 * Keeps an output installed at all times, so output() can dereference without a check.
 */
#include "engine/audio/audio_service.h"

#include "engine/audio/null_audio_output.h"

namespace engine {

AudioService::AudioService(Scene& scene)
    : SceneService(scene), output_(std::make_shared<NullAudioOutput>()) {}

AudioService::~AudioService() {
  // Others may still hold the output through shared_output(), so letting go of it would not
  // silence it.
  output_->stop_all();
}

void AudioService::set_output(std::shared_ptr<AudioOutput> output) {
  output_ = output ? std::move(output) : std::make_shared<NullAudioOutput>();
}

}  // namespace engine
