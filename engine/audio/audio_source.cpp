/*
 * Turns play, stop and volume calls into voices on the scene's output and keeps their ids so that
 * later calls can reach them. The clip's voice and the one-shots are tracked apart, so play()
 * replaces the first and leaves the others. Ids of sounds that ended by themselves may linger,
 * which works because outputs ignore finished voices.
 */
#include "engine/audio/audio_source.h"

#include <algorithm>

#include "engine/audio/audio_service.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"

namespace engine {

AudioSource::AudioSource(const AudioSource& other)
    : Cloneable<AudioSource>(other), clip(other.clip), loop(other.loop), volume_(other.volume_) {}

void AudioSource::set_volume(float volume) {
  volume_ = std::clamp(volume, 0.0f, 1.0f);
  if (main_voice_ == 0 && one_shots_.empty()) return;
  AudioOutput& out = output();
  if (main_voice_ != 0) out.set_volume(main_voice_, volume_);
  // The scale is kept per one-shot for this: volume 0.5 and scale 0.5 give 0.25.
  for (const OneShot& s : one_shots_) out.set_volume(s.voice, volume_ * s.scale);
}

void AudioSource::play() {
  if (!is_active_and_enabled()) return;
  AudioOutput& out = output();
  if (main_voice_ != 0) out.stop(main_voice_);
  main_voice_ = clip ? out.play(clip, loop, volume_) : 0;
}

void AudioSource::stop() {
  // With nothing started, the scene's service is not looked up.
  if (main_voice_ == 0 && one_shots_.empty()) return;
  AudioOutput& out = output();
  if (main_voice_ != 0) out.stop(main_voice_);
  for (const OneShot& s : one_shots_) out.stop(s.voice);
  main_voice_ = 0;
  one_shots_.clear();
}

void AudioSource::play_one_shot(const ClipPtr& one_shot, float volume_scale) {
  if (!one_shot || !is_active_and_enabled()) return;
  AudioOutput& out = output();
  std::erase_if(one_shots_, [&](const OneShot& s) { return !out.playing(s.voice); });
  const float scale = std::clamp(volume_scale, 0.0f, 1.0f);
  const VoiceId v = out.play(one_shot, false, volume_ * scale);
  // A refused sound has no voice to track.
  if (v != 0) one_shots_.push_back({v, scale});
}

bool AudioSource::is_playing() const {
  return main_voice_ != 0 && output().playing(main_voice_);
}

AudioOutput& AudioSource::output() const {
  return scene().service<AudioService>().output();
}

}  // namespace engine
