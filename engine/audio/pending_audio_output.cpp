#include "engine/audio/pending_audio_output.h"

#include <utility>

#include "engine/audio/null_audio_output.h"

namespace engine {

PendingAudioOutput::PendingAudioOutput(Opening open)
    : opening_(std::async(std::launch::async, std::move(open))) {}

PendingAudioOutput::~PendingAudioOutput() {
  if (opening_.valid()) opening_.wait();
}

AudioOutput& PendingAudioOutput::opened() const {
  if (!output_) {
    if (opening_.valid()) output_ = opening_.get();
    if (!output_) output_ = std::make_shared<NullAudioOutput>();
  }
  return *output_;
}

VoiceId PendingAudioOutput::play(const ClipPtr& clip, bool loop, float volume) {
  return opened().play(clip, loop, volume);
}

void PendingAudioOutput::stop(VoiceId voice) {
  opened().stop(voice);
}

void PendingAudioOutput::set_volume(VoiceId voice, float volume) {
  opened().set_volume(voice, volume);
}

bool PendingAudioOutput::playing(VoiceId voice) const {
  return opened().playing(voice);
}

void PendingAudioOutput::stop_all() {
  opened().stop_all();
}

}  // namespace engine
