/*
 * Simulates a device in memory: play() adds a voice, stop() removes it, and advance() drops the
 * non-looping ones whose time is up. A voice sounds for exactly as long as it is in voices_, which
 * the queries read. Plays and effective stops also go into a bounded log that holds clip names, so
 * it outlasts the voices.
 */
#include "engine/audio/null_audio_output.h"

#include <algorithm>
#include <cmath>

namespace engine {

VoiceId NullAudioOutput::play(const ClipPtr& clip, bool loop, float volume) {
  if (!clip) return 0;
  // Only a full set of voices counts as dropped; a null clip does not.
  if (voices_.size() >= static_cast<std::size_t>(max_voices)) {
    ++dropped_;
    return 0;
  }
  const float v = std::clamp(volume, 0.0f, 1.0f);
  const VoiceId id = next_id_++;
  voices_.push_back({id, clip, loop, v, 0.0});
  record({EventKind::play, id, clip->name(), loop, v});
  return id;
}

void NullAudioOutput::stop(VoiceId voice) {
  const auto it =
      std::find_if(voices_.begin(), voices_.end(), [&](const Voice& v) { return v.id == voice; });
  if (it == voices_.end()) return;
  // Has to come before the erase, which invalidates `it`.
  record({EventKind::stop, it->id, it->clip->name(), it->loop, it->volume});
  voices_.erase(it);
}

void NullAudioOutput::set_volume(VoiceId voice, float volume) {
  for (Voice& v : voices_) {
    if (v.id == voice) v.volume = std::clamp(volume, 0.0f, 1.0f);
  }
}

bool NullAudioOutput::playing(VoiceId voice) const {
  return find(voice) != nullptr;
}

// Goes through stop() so that each voice logs its own event.
void NullAudioOutput::stop_all() {
  while (!voices_.empty()) stop(voices_.front().id);
}

void NullAudioOutput::advance(double seconds) {
  for (Voice& v : voices_) v.elapsed += seconds;
  // A voice that runs out ends silently, as on a device: no stop event.
  std::erase_if(voices_, [](const Voice& v) { return !v.loop && v.elapsed >= v.clip->duration(); });
}

std::vector<std::string> NullAudioOutput::sounding() const {
  std::vector<std::string> names;
  names.reserve(voices_.size());
  for (const Voice& v : voices_) names.push_back(v.clip->name());
  return names;
}

double NullAudioOutput::position(VoiceId voice) const {
  const Voice* v = find(voice);
  if (!v) return -1;
  const double length = v->clip->duration();
  // A 2 second loop is at 1 after 5 seconds. A loop of length 0 skips fmod, which would return
  // NaN.
  return v->loop && length > 0 ? std::fmod(v->elapsed, length) : v->elapsed;
}

float NullAudioOutput::volume(VoiceId voice) const {
  const Voice* v = find(voice);
  return v ? v->volume : 0.0f;
}

// Reads the log, so plays pushed out by history_limit or cleared are missing.
std::vector<std::string> NullAudioOutput::played() const {
  std::vector<std::string> names;
  for (const Event& e : events_) {
    if (e.kind == EventKind::play) names.push_back(e.clip);
  }
  return names;
}

void NullAudioOutput::record(Event event) {
  if (events_.size() == history_limit) events_.pop_front();
  events_.push_back(std::move(event));
}

// The pointer holds only until a voice is added or removed.
const NullAudioOutput::Voice* NullAudioOutput::find(VoiceId voice) const {
  for (const Voice& v : voices_) {
    if (v.id == voice) return &v;
  }
  return nullptr;
}

}  // namespace engine
