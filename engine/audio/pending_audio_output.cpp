#include "engine/audio/pending_audio_output.h"

#include <utility>

#include "engine/audio/null_audio_output.h"

namespace engine {

PendingAudioOutput::PendingAudioOutput(Opening open, Start when) : open_(std::move(open)) {
  if (when == Start::now) start();
}

void PendingAudioOutput::start() const {
  if (!open_) return;
  opening_ = std::async(std::launch::async, std::move(open_));
  open_ = nullptr;
}

PendingAudioOutput::~PendingAudioOutput() {
  if (opening_.valid()) opening_.wait();
}

AudioOutput& PendingAudioOutput::opened() const {
  if (!output_) {
    start();
    if (opening_.valid()) output_ = opening_.get();
    if (!output_) output_ = std::make_shared<NullAudioOutput>();
  }
  return *output_;
}

VoiceId PendingAudioOutput::play(const ClipPtr& clip, bool loop, float volume) {
  return opened().play(clip, loop, volume);
}

// Before the opening is begun nothing has played, so there is nothing to stop or ask about, and
// no reason to open the device for it (a short run that never sounds leaves it closed).
void PendingAudioOutput::stop(VoiceId voice) {
  if (!open_) opened().stop(voice);
}

void PendingAudioOutput::set_volume(VoiceId voice, float volume) {
  if (!open_) opened().set_volume(voice, volume);
}

bool PendingAudioOutput::playing(VoiceId voice) const {
  return !open_ && opened().playing(voice);
}

void PendingAudioOutput::stop_all() {
  if (!open_) opened().stop_all();
}

}  // namespace engine
