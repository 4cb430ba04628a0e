#include "engine/backends/sdl/audio_mixer.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>

#include "engine/audio/wav.h"
#include "engine/core/log.h"

namespace engine {
namespace {

bool g_mixer_open = false;

int mixer_volume(float volume) {
  return static_cast<int>(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME + 0.5f);
}

}  // namespace

MixerAudioOutput::Opened MixerAudioOutput::open(int frequency, int chunk_frames) {
  if (g_mixer_open) return {nullptr, "audio: the mixer is already open"};
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    return {nullptr, std::string("audio: cannot start SDL audio: ") + SDL_GetError()};
  }
  if (Mix_OpenAudio(frequency, MIX_DEFAULT_FORMAT, 2, chunk_frames) != 0) {
    std::string error = std::string("audio: cannot open the audio device: ") + Mix_GetError();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return {nullptr, std::move(error)};
  }
  int got_frequency = frequency;
  Uint16 format = 0;
  int got_channels = 2;
  Mix_QuerySpec(&got_frequency, &format, &got_channels);
  Mix_AllocateChannels(max_voices);
  g_mixer_open = true;
  return {std::shared_ptr<MixerAudioOutput>(
              new MixerAudioOutput(got_frequency, got_channels, format == AUDIO_S16SYS)),
          {}};
}

MixerAudioOutput::MixerAudioOutput(int frequency, int device_channels, bool device_s16)
    : frequency_(frequency),
      device_channels_(device_channels),
      device_s16_(device_s16),
      channel_voice_(max_voices, 0) {}

MixerAudioOutput::~MixerAudioOutput() {
  // Channels must be silent before their chunks go.
  Mix_HaltChannel(-1);
  for (auto& [key, converted] : chunks_) {
    if (converted.chunk) Mix_FreeChunk(converted.chunk);
  }
  chunks_.clear();
  Mix_CloseAudio();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
  g_mixer_open = false;
}

VoiceId MixerAudioOutput::play(const ClipPtr& clip, bool loop, float volume) {
  if (!clip) return 0;
  Mix_Chunk* chunk = chunk_for(clip);
  if (!chunk) return 0;
  // Our own pick of a free channel, so that its volume is set before the first sample plays.
  // Only this thread starts channels, so a free one stays free until we start it.
  int channel = -1;
  for (int c = 0; c < max_voices; ++c) {
    if (!Mix_Playing(c)) {
      channel = c;
      break;
    }
  }
  if (channel < 0) return 0;  // every voice busy: this sound is dropped
  Mix_Volume(channel, mixer_volume(volume));
  if (Mix_PlayChannel(channel, chunk, loop ? -1 : 0) < 0) {
    log_warning(std::string("audio: cannot play \"") + clip->name() + "\": " + Mix_GetError());
    return 0;
  }
  const VoiceId id = next_id_++;
  channel_voice_[static_cast<std::size_t>(channel)] = id;
  return id;
}

void MixerAudioOutput::stop(VoiceId voice) {
  const int channel = channel_of(voice);
  if (channel >= 0) Mix_HaltChannel(channel);
}

void MixerAudioOutput::set_volume(VoiceId voice, float volume) {
  const int channel = channel_of(voice);
  if (channel >= 0) Mix_Volume(channel, mixer_volume(volume));
}

bool MixerAudioOutput::playing(VoiceId voice) const {
  return channel_of(voice) >= 0;
}

void MixerAudioOutput::stop_all() {
  Mix_HaltChannel(-1);
}

int MixerAudioOutput::busy_channels() const {
  return Mix_Playing(-1);
}

Mix_Chunk* MixerAudioOutput::chunk_for(const ClipPtr& clip) {
  const auto found = chunks_.find(clip.get());
  if (found != chunks_.end()) return found->second.chunk;
  if (device_s16_ && clip->sample_rate() == frequency_ && clip->channels() == device_channels_ &&
      !clip->samples().empty()) {
    // Already in the device's format: the mixer plays the clip's own samples, which the entry
    // keeps alive, instead of a copy (the music alone is 2 MB). The mixer only reads them.
    auto* bytes = reinterpret_cast<Uint8*>(const_cast<std::int16_t*>(clip->samples().data()));
    Mix_Chunk* chunk = Mix_QuickLoad_RAW(
        bytes, static_cast<Uint32>(clip->samples().size() * sizeof(std::int16_t)));
    if (chunk) {
      chunks_.emplace(clip.get(), Converted{clip, chunk});
      return chunk;
    }
  }
  // A WAV in memory lets the mixer convert rate and channels to the device's format.
  const std::vector<std::uint8_t> wav = encode_wav(*clip);
  SDL_RWops* rw = SDL_RWFromConstMem(wav.data(), static_cast<int>(wav.size()));
  Mix_Chunk* chunk = rw ? Mix_LoadWAV_RW(rw, /*freesrc=*/1) : nullptr;
  if (!chunk) {
    log_error(std::string("audio: the mixer refuses clip \"") + clip->name() +
              "\": " + Mix_GetError());
  }
  chunks_.emplace(clip.get(), Converted{clip, chunk});
  return chunk;
}

int MixerAudioOutput::channel_of(VoiceId voice) const {
  if (voice == 0) return -1;
  for (std::size_t c = 0; c < channel_voice_.size(); ++c) {
    if (channel_voice_[c] == voice) {
      return Mix_Playing(static_cast<int>(c)) ? static_cast<int>(c) : -1;
    }
  }
  return -1;
}

}  // namespace engine
