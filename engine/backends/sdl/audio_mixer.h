#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/audio/audio_output.h"

struct Mix_Chunk;

namespace engine {

// The device output, on SDL2_mixer: every voice is a mixer channel, so a loop (the music) keeps
// its channel while one-shots take the free ones and never cut it off. Clips are converted to the
// device's format once, the first time they play, and kept. The driver is SDL's choice
// (SDL_AUDIODRIVER=dummy plays into nothing, at the device's pace). One mixer at a time.
class MixerAudioOutput final : public AudioOutput {
 public:
  struct Opened {
    std::shared_ptr<MixerAudioOutput> output;  // null when the device could not be opened
    std::string error;
  };
  // Opens SDL's audio and the mixer at `frequency` (stereo, 16-bit, `chunk_frames` a buffer).
  [[nodiscard]] static Opened open(int frequency = 44100, int chunk_frames = 1024);
  ~MixerAudioOutput() override;

  [[nodiscard]] VoiceId play(const ClipPtr& clip, bool loop, float volume) override;
  void stop(VoiceId voice) override;
  void set_volume(VoiceId voice, float volume) override;
  [[nodiscard]] bool playing(VoiceId voice) const override;
  void stop_all() override;

  // What the device was opened with (the driver may differ from what was asked).
  [[nodiscard]] int frequency() const { return frequency_; }
  [[nodiscard]] int device_channels() const { return device_channels_; }
  // Channels sounding now.
  [[nodiscard]] int busy_channels() const;

 private:
  struct Converted {
    ClipPtr clip;  // kept alive so that its address stays its key
    Mix_Chunk* chunk;
  };
  MixerAudioOutput(int frequency, int device_channels, bool device_s16);
  // nullptr (logged once) for a clip the mixer refuses.
  Mix_Chunk* chunk_for(const ClipPtr& clip);
  // The channel sounding `voice`, or -1.
  [[nodiscard]] int channel_of(VoiceId voice) const;

  int frequency_;
  int device_channels_;
  bool device_s16_;  // 16-bit samples in the machine's byte order, as clips hold them
  VoiceId next_id_ = 1;
  std::vector<VoiceId> channel_voice_;  // the last voice started on each channel
  std::unordered_map<const AudioClip*, Converted> chunks_;
};

}  // namespace engine
