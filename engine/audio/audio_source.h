#pragma once

#include <vector>

#include "engine/audio/audio_output.h"
#include "engine/core/component.h"

namespace engine {

// Plays sounds from its object: one clip of its own (music, a loop) and any number of one-shots
// that overlap it and each other. Only a live (active and enabled) source makes sound; disabling
// or destroying it silences everything it started.
class AudioSource : public Cloneable<AudioSource> {
 public:
  AudioSource() = default;
  // A copy takes the designer fields and the volume; nothing that was sounding.
  AudioSource(const AudioSource& other);

  // The source's own clip and whether it loops; read by play().
  ClipPtr clip;
  bool loop = false;

  [[nodiscard]] float volume() const { return volume_; }
  // 0 to 1; applies at once to the clip and the one-shots that are sounding.
  void set_volume(float volume);

  // Starts `clip` from its beginning, replacing what the source's clip was playing. One-shots
  // go on. Without a clip it only stops the old one.
  void play();
  // Silences the source's clip and every one-shot it started.
  void stop();
  // Plays `one_shot` once at volume × `volume_scale`, over whatever is sounding.
  void play_one_shot(const ClipPtr& one_shot, float volume_scale = 1.0f);
  // Whether the source's own clip is sounding (one-shots do not count).
  [[nodiscard]] bool is_playing() const;

  [[nodiscard]] const char* type_name() const override { return "AudioSource"; }

 protected:
  void on_disable() override { stop(); }
  void on_destroy() override { stop(); }

 private:
  [[nodiscard]] AudioOutput& output() const;

  float volume_ = 1.0f;
  VoiceId main_voice_ = 0;
  struct OneShot {
    VoiceId voice;
    float scale;
  };
  // Pruned of finished voices whenever one is added, so it stays within the output's voices.
  std::vector<OneShot> one_shots_;
};

}  // namespace engine
