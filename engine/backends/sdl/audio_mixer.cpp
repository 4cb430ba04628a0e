#include "engine/backends/sdl/audio_mixer.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <string>

#include "engine/audio/wav.h"
#include "engine/core/log.h"
#include "engine/platform/shared_library.h"

namespace engine {
namespace {

// SDL_mixer's state belongs to the whole process, hence a flag outside the class. It is set once
// the device is open and cleared last in the destructor.
bool g_mixer_open = false;

// SDL2_mixer, opened with the device (on the thread that opens it, behind the loading) rather
// than linked: it and the codec libraries it brings cost every start about 8 ms before main, for
// sounds the game makes itself.
struct Mixer {
  decltype(&Mix_OpenAudio) open_audio = nullptr;
  decltype(&Mix_CloseAudio) close_audio = nullptr;
  decltype(&Mix_QuerySpec) query_spec = nullptr;
  decltype(&Mix_AllocateChannels) allocate_channels = nullptr;
  decltype(&Mix_QuickLoad_RAW) quick_load_raw = nullptr;
  decltype(&Mix_LoadWAV_RW) load_wav_rw = nullptr;
  decltype(&Mix_FreeChunk) free_chunk = nullptr;
  decltype(&Mix_PlayChannelTimed) play_channel_timed = nullptr;
  decltype(&Mix_HaltChannel) halt_channel = nullptr;
  decltype(&Mix_Playing) playing = nullptr;
  decltype(&Mix_Volume) volume = nullptr;
  std::string error;  // why the library cannot be used; empty when it can
};

const Mixer& mixer() {
  static const Mixer m = [] {
    Mixer opened;
    SharedLibrary library("libSDL2_mixer-2.0.so.0");
    library.find("Mix_OpenAudio", opened.open_audio);
    library.find("Mix_CloseAudio", opened.close_audio);
    library.find("Mix_QuerySpec", opened.query_spec);
    library.find("Mix_AllocateChannels", opened.allocate_channels);
    library.find("Mix_QuickLoad_RAW", opened.quick_load_raw);
    library.find("Mix_LoadWAV_RW", opened.load_wav_rw);
    library.find("Mix_FreeChunk", opened.free_chunk);
    library.find("Mix_PlayChannelTimed", opened.play_channel_timed);
    library.find("Mix_HaltChannel", opened.halt_channel);
    library.find("Mix_Playing", opened.playing);
    library.find("Mix_Volume", opened.volume);
    opened.error = library.error();
    return opened;
  }();
  return m;
}

int mixer_volume(float volume) {
  return static_cast<int>(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME + 0.5f);
}

}  // namespace

MixerAudioOutput::Opened MixerAudioOutput::open(int frequency, int chunk_frames) {
  if (g_mixer_open) return {nullptr, "audio: the mixer is already open"};
  if (!mixer().error.empty()) return {nullptr, "audio: " + mixer().error};
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    return {nullptr, std::string("audio: cannot start SDL audio: ") + SDL_GetError()};
  }
  if (mixer().open_audio(frequency, MIX_DEFAULT_FORMAT, 2, chunk_frames) != 0) {
    std::string error = std::string("audio: cannot open the audio device: ") + Mix_GetError();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return {nullptr, std::move(error)};
  }
  int got_frequency = frequency;
  Uint16 format = 0;
  int got_channels = 2;
  mixer().query_spec(&got_frequency, &format, &got_channels);
  mixer().allocate_channels(max_voices);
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
  mixer().halt_channel(-1);
  for (auto& [key, converted] : chunks_) {
    if (converted.chunk) mixer().free_chunk(converted.chunk);
  }
  chunks_.clear();
  mixer().close_audio();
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
    if (!mixer().playing(c)) {
      channel = c;
      break;
    }
  }
  if (channel < 0) return 0;  // every voice busy: this sound is dropped
  mixer().volume(channel, mixer_volume(volume));
  if (mixer().play_channel_timed(channel, chunk, loop ? -1 : 0, -1) < 0) {
    log_warning(std::string("audio: cannot play \"") + clip->name() + "\": " + Mix_GetError());
    return 0;
  }
  const VoiceId id = next_id_++;
  channel_voice_[static_cast<std::size_t>(channel)] = id;
  return id;
}

void MixerAudioOutput::stop(VoiceId voice) {
  const int channel = channel_of(voice);
  if (channel >= 0) mixer().halt_channel(channel);
}

void MixerAudioOutput::set_volume(VoiceId voice, float volume) {
  const int channel = channel_of(voice);
  if (channel >= 0) mixer().volume(channel, mixer_volume(volume));
}

bool MixerAudioOutput::playing(VoiceId voice) const {
  return channel_of(voice) >= 0;
}

void MixerAudioOutput::stop_all() {
  mixer().halt_channel(-1);
}

int MixerAudioOutput::busy_channels() const {
  return mixer().playing(-1);
}

Mix_Chunk* MixerAudioOutput::chunk_for(const ClipPtr& clip) {
  const auto found = chunks_.find(clip.get());
  if (found != chunks_.end()) return found->second.chunk;
  if (device_s16_ && clip->sample_rate() == frequency_ && clip->channels() == device_channels_ &&
      !clip->samples().empty()) {
    // Already in the device's format: the mixer plays the clip's own samples, which the entry
    // keeps alive, instead of a copy (the music alone is 2 MB). The mixer only reads them.
    auto* bytes = reinterpret_cast<Uint8*>(const_cast<std::int16_t*>(clip->samples().data()));
    Mix_Chunk* chunk = mixer().quick_load_raw(
        bytes, static_cast<Uint32>(clip->samples().size() * sizeof(std::int16_t)));
    if (chunk) {
      chunks_.emplace(clip.get(), Converted{clip, chunk});
      return chunk;
    }
  }
  // A WAV in memory lets the mixer convert rate and channels to the device's format.
  const std::vector<std::uint8_t> wav = encode_wav(*clip);
  SDL_RWops* rw = SDL_RWFromConstMem(wav.data(), static_cast<int>(wav.size()));
  Mix_Chunk* chunk = rw ? mixer().load_wav_rw(rw, /*freesrc=*/1) : nullptr;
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
      return mixer().playing(static_cast<int>(c)) ? static_cast<int>(c) : -1;
    }
  }
  return -1;
}

}  // namespace engine
