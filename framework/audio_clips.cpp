#include "framework/audio_clips.h"

#include <cstddef>
#include <stop_token>
#include <string>

#include "engine/audio/synth.h"
#include "engine/core/log.h"

namespace pondrix {
namespace {

using engine::synth::Buffer;
using engine::synth::Echo;
using engine::synth::Envelope;
using engine::synth::NoiseHit;
using engine::synth::note_hz;
using engine::synth::Reverb;
using engine::synth::Tone;
using engine::synth::Wave;

// Peak levels: one-shots sit above the music, and the sounds that repeat fast (a tile painted
// every few frames) stay quieter than the ones that mark a moment.
constexpr float click_peak = 0.5f;
constexpr float success_peak = 0.7f;
constexpr float failed_peak = 0.62f;
constexpr float drop_peak = 0.72f;
constexpr float down_peak = 0.42f;
constexpr float wall_peak = 0.55f;
constexpr float bgm_peak = 0.45f;

// Common end of every one-shot: no rumble, no tail below hearing, no click at either end.
void finish_one_shot(Buffer& b, float target_peak) {
  engine::synth::highpass(b, 35.0);
  engine::synth::normalize(b, target_peak);
  engine::synth::trim_tail(b);
  engine::synth::fade(b, 0.0005, 0.004);
}

Tone tone(double hz, double hold, Wave wave, Envelope env, double gain) {
  Tone t;
  t.frequency = hz;
  t.hold = hold;
  t.wave = wave;
  t.envelope = env;
  t.gain = gain;
  return t;
}

// A soft tick: a short sine blip that settles from a little above its pitch, a lower body and a
// breath of filtered noise.
Buffer click(int rate) {
  Buffer b(rate, 1.0);
  Tone blip = tone(1450, 0.004, Wave::sine, {0.0015, 0.02, 0, 0.03}, 0.5);
  blip.glide = 0.4;
  blip.glide_time = 0.006;
  engine::synth::add(b, 0, blip);
  engine::synth::add(b, 0, tone(520, 0.003, Wave::sine, {0.001, 0.015, 0, 0.025}, 0.3));
  NoiseHit tick;
  tick.hold = 0.002;
  tick.envelope = {0.0005, 0.003, 0, 0.004};
  tick.gain = 0.25;
  tick.lowpass_hz = 6000;
  tick.highpass_hz = 1500;
  tick.seed = 11;
  engine::synth::add(b, 0, tick);
  engine::synth::apply(b, Reverb{0.2, 0.3, 0.5, 0.12});
  finish_one_shot(b, click_peak);
  return b;
}

// A bell-like major arpeggio up to the octave, the last note ringing over a soft chord.
Buffer success(int rate) {
  Buffer b(rate, 3.5);
  constexpr double notes[] = {72, 76, 79, 84};  // C5 E5 G5 C6
  constexpr double step = 0.09;
  for (std::size_t i = 0; i < std::size(notes); ++i) {
    const bool last = i + 1 == std::size(notes);
    Tone bell = tone(note_hz(notes[i]), last ? 0.5 : 0.12, Wave::sine,
                     {0.004, last ? 0.5 : 0.3, 0.0, last ? 0.5 : 0.3}, 0.32);
    bell.fm_ratio = 2.0;
    bell.fm_index = 1.2;
    bell.fm_decay = 0.15;
    bell.voices = 2;
    bell.detune_cents = 7;
    bell.pan = i % 2 == 0 ? -0.3 : 0.3;
    bell.seed = 20 + i;
    engine::synth::add(b, step * static_cast<double>(i), bell);
  }
  Tone sparkle = tone(note_hz(96), 0.1, Wave::sine, {0.003, 0.25, 0, 0.3}, 0.06);
  sparkle.fm_ratio = 3.5;
  sparkle.fm_index = 0.8;
  sparkle.fm_decay = 0.1;
  engine::synth::add(b, step * 3, sparkle);
  for (const double n : {60.0, 64.0, 67.0}) {
    Tone pad = tone(note_hz(n), 0.35, Wave::triangle, {0.05, 0.4, 0.5, 0.6}, 0.09);
    pad.voices = 2;
    pad.detune_cents = 10;
    pad.lowpass_hz = 2000;
    pad.seed = static_cast<std::uint64_t>(n);
    engine::synth::add(b, step * 3, pad);
  }
  engine::synth::apply(b, Echo{0.14, 0.3, 0.25, 4500, true});
  engine::synth::apply(b, Reverb{0.5, 0.55, 0.4, 0.25});
  finish_one_shot(b, success_peak);
  return b;
}

// A falling minor motif (G, E flat, C) on a mellow filtered saw, the last note held and
// trembling a little, with a sine an octave below for warmth.
Buffer failed(int rate) {
  Buffer b(rate, 4.0);
  constexpr double notes[] = {67, 63, 60};
  constexpr double step = 0.2;
  for (std::size_t i = 0; i < std::size(notes); ++i) {
    const bool last = i + 1 == std::size(notes);
    const double start = step * static_cast<double>(i);
    Tone voice = tone(note_hz(notes[i]), last ? 0.6 : 0.15, Wave::saw,
                      {0.012, 0.3, 0.35, last ? 0.45 : 0.2}, 0.3);
    voice.voices = 3;
    voice.detune_cents = 12;
    voice.lowpass_hz = 1400;
    voice.lowpass_q = 0.8;
    voice.seed = 30 + i;
    if (last) {
      voice.vibrato_hz = 5;
      voice.vibrato_cents = 12;
    }
    engine::synth::add(b, start, voice);
    engine::synth::add(b, start,
                       tone(note_hz(notes[i] - 12), voice.hold, Wave::sine,
                            {0.015, 0.3, 0.4, voice.envelope.release}, 0.12));
  }
  engine::synth::apply(b, Echo{0.22, 0.25, 0.2, 3500, true});
  engine::synth::apply(b, Reverb{0.6, 0.55, 0.5, 0.25});
  finish_one_shot(b, failed_peak);
  return b;
}

// A soft thud: a low sine falling onto its pitch, a hint of overtone and a dull burst of noise.
Buffer drop(int rate) {
  Buffer b(rate, 1.2);
  Tone body = tone(95, 0.06, Wave::sine, {0.002, 0.12, 0, 0.12}, 0.8);
  body.glide = 1.6;
  body.glide_time = 0.025;
  engine::synth::add(b, 0, body);
  engine::synth::add(b, 0, tone(190, 0.01, Wave::triangle, {0.001, 0.03, 0, 0.04}, 0.15));
  NoiseHit dust;
  dust.hold = 0.015;
  dust.envelope = {0.001, 0.02, 0, 0.03};
  dust.gain = 0.4;
  dust.lowpass_hz = 500;
  dust.seed = 41;
  engine::synth::add(b, 0, dust);
  engine::synth::lowpass(b, 3000);
  engine::synth::apply(b, Reverb{0.25, 0.3, 0.6, 0.1});
  finish_one_shot(b, drop_peak);
  return b;
}

// A bright, quick bloop: the pitch rises into the note while a phase-modulated attack fades.
// Painting a row of tiles plays it several times a second, so it is short and light.
Buffer down(int rate) {
  Buffer b(rate, 1.0);
  Tone bloop = tone(note_hz(84), 0.03, Wave::sine, {0.002, 0.07, 0, 0.08}, 0.4);
  bloop.glide = -0.35;
  bloop.glide_time = 0.02;
  bloop.fm_ratio = 2.0;
  bloop.fm_index = 2.0;
  bloop.fm_decay = 0.03;
  bloop.voices = 2;
  bloop.detune_cents = 8;
  bloop.seed = 51;
  engine::synth::add(b, 0, bloop);
  engine::synth::add(b, 0.004, tone(note_hz(96), 0.01, Wave::sine, {0.002, 0.03, 0, 0.04}, 0.07));
  engine::synth::apply(b, Reverb{0.3, 0.35, 0.5, 0.12});
  finish_one_shot(b, down_peak);
  return b;
}

// A muted knock on wood: three quickly damped, inharmonic modes and a short band of noise.
Buffer wall(int rate) {
  Buffer b(rate, 1.0);
  Tone low = tone(210, 0.01, Wave::sine, {0.001, 0.045, 0, 0.05}, 0.6);
  low.glide = 0.15;
  low.glide_time = 0.01;
  engine::synth::add(b, 0, low);
  engine::synth::add(b, 0, tone(485, 0.006, Wave::sine, {0.001, 0.025, 0, 0.03}, 0.3));
  engine::synth::add(b, 0, tone(820, 0.004, Wave::sine, {0.001, 0.015, 0, 0.02}, 0.12));
  NoiseHit knock;
  knock.hold = 0.004;
  knock.envelope = {0.0005, 0.006, 0, 0.008};
  knock.gain = 0.35;
  knock.lowpass_hz = 2500;
  knock.highpass_hz = 700;
  knock.seed = 61;
  engine::synth::add(b, 0, knock);
  engine::synth::lowpass(b, 2500);
  engine::synth::apply(b, Reverb{0.2, 0.3, 0.6, 0.08});
  finish_one_shot(b, wall_peak);
  return b;
}

// The music: four bars at 80 beats a minute (Cmaj7, Am7, Fmaj7, G6) of detuned, filtered pads
// over a soft bass, an electric-piano melody and a quiet arpeggio, with echo and a room. Notes
// and effect tails that run past the end are folded back onto the start, so the loop has no
// seam. Listed here and made a stretch at a time by to_loop_clip().
engine::synth::Piece bgm(int rate) {
  constexpr double beat = 60.0 / 80.0;
  constexpr double bar = 4 * beat;
  static_assert(4 * bar == bgm_loop_seconds);
  struct Chord {
    double bass;
    double notes[4];
  };
  constexpr Chord chords[4] = {
      {48, {60, 64, 67, 71}},  // Cmaj7
      {45, {57, 60, 64, 67}},  // Am7
      {41, {53, 57, 60, 64}},  // Fmaj7
      {43, {55, 59, 62, 64}},  // G6
  };
  struct Note {
    double beat;
    double length;
    double pitch;
  };
  constexpr Note melody[] = {
      {0, 1.5, 76},    {1.5, 0.5, 79}, {2, 1, 81},     {3, 1, 79},     //
      {4, 1.5, 76},    {5.5, 0.5, 74}, {6, 1, 72},     {7, 1, 74},     //
      {8, 1, 72},      {9, 0.5, 69},   {9.5, 0.5, 72}, {10, 1.5, 76},  //
      {11.5, 0.5, 74}, {12, 2, 74},    {14, 0.5, 76},  {14.5, 0.5, 74}, {15, 1, 71},
  };
  constexpr int arpeggio[8] = {0, 1, 2, 3, 2, 1, 2, 1};

  // Room for the longest tail past the loop: pad release, echo repeats and the room. The
  // arpeggio and the melody go in first and take their echo, and the pads and the bass are added
  // on top of them afterwards.
  engine::synth::Piece bed(rate, bgm_loop_seconds + 6.0);
  for (std::size_t c = 0; c < std::size(chords); ++c) {
    const double start = bar * static_cast<double>(c);
    for (int e = 0; e < 8; ++e) {
      Tone pluck = tone(note_hz(chords[c].notes[arpeggio[e]] + 12), 0.05, Wave::triangle,
                        {0.003, 0.12, 0, 0.15}, 0.05);
      pluck.pan = e % 2 == 0 ? -0.5 : 0.5;
      pluck.lowpass_hz = 3500;
      bed.add(start + e * beat / 2, pluck);
    }
  }
  std::uint64_t seed = 200;
  for (const Note& n : melody) {
    Tone key =
        tone(note_hz(n.pitch), n.length * beat * 0.9, Wave::sine, {0.005, 0.6, 0.25, 0.4}, 0.2);
    key.fm_ratio = 1.0;
    key.fm_index = 1.6;
    key.fm_decay = 0.25;
    key.voices = 2;
    key.detune_cents = 6;
    key.pan = 0.1;
    key.seed = seed++;
    bed.add(n.beat * beat, key);
  }
  // A dotted-eighth echo on the melody and the arpeggio only: the pads are wide enough.
  bed.apply(Echo{beat * 0.75, 0.35, 0.3, 3500, true});
  for (std::size_t c = 0; c < std::size(chords); ++c) {
    const double start = bar * static_cast<double>(c);
    for (std::size_t n = 0; n < 4; ++n) {
      Tone pad = tone(note_hz(chords[c].notes[n]), bar, Wave::saw, {0.8, 1.0, 0.7, 1.6}, 0.09);
      pad.voices = 3;
      pad.detune_cents = 14;
      pad.spread = 0.8;
      pad.lowpass_hz = 1100;
      pad.lowpass_q = 0.6;
      pad.seed = 100 + c * 4 + n;
      bed.add(start, pad);
    }
    for (int half = 0; half < 2; ++half) {
      Tone bass = tone(note_hz(chords[c].bass), 1.3, Wave::triangle, {0.02, 0.5, 0.6, 0.3}, 0.22);
      bass.lowpass_hz = 600;
      bed.add(start + half * 2 * beat, bass);
    }
  }
  bed.apply(Reverb{0.7, 0.7, 0.5, 0.3});
  // Filters go before the fold: a filter started on the folded loop would begin from rest and
  // leave a tick at the seam.
  bed.highpass(30.0);
  return bed;
}

}  // namespace

namespace {

// Makes the clip without a word to the log, so that it may run on another thread.
engine::ClipPtr synthesize(std::string_view name, int sample_rate, const std::stop_token& stop) {
  if (!engine::AudioClip::supported_rate(sample_rate)) return nullptr;
  using Recipe = Buffer (*)(int);
  constexpr std::pair<std::string_view, Recipe> recipes[] = {
      {"click", click}, {"success", success}, {"failed", failed},
      {"drop", drop},   {"down", down},       {"wall", wall},
  };
  if (name == music_clip_name) {
    // A stop request ends it between stretches with no clip.
    return engine::synth::to_loop_clip(std::string(name), bgm(sample_rate),
                                       static_cast<std::size_t>(bgm_loop_seconds * sample_rate),
                                       bgm_peak, stop);
  }
  for (const auto& [recipe_name, recipe] : recipes) {
    if (recipe_name == name) return engine::synth::to_clip(std::string(name), recipe(sample_rate));
  }
  return nullptr;
}

}  // namespace

engine::ClipPtr make_game_clip(std::string_view name, int sample_rate) {
  if (!engine::AudioClip::supported_rate(sample_rate)) {
    engine::log_error("audio: no game clips at " + std::to_string(sample_rate) + " Hz");
    return nullptr;
  }
  return synthesize(name, sample_rate, {});
}

std::vector<engine::ClipPtr> make_game_one_shots(int sample_rate) {
  std::vector<engine::ClipPtr> clips;
  for (const std::string_view name : game_clip_names) {
    if (name == music_clip_name) continue;
    if (engine::ClipPtr clip = make_game_clip(name, sample_rate)) clips.push_back(std::move(clip));
  }
  return clips;
}

std::unique_ptr<engine::ClipMaker> make_game_music_later(int sample_rate) {
  if (!engine::AudioClip::supported_rate(sample_rate)) {
    engine::log_error("audio: no game music at " + std::to_string(sample_rate) + " Hz");
    return nullptr;
  }
  return std::make_unique<engine::ClipMaker>(
      std::vector<engine::ClipMaker::Recipe>{[sample_rate](std::stop_token stop) {
        return synthesize(music_clip_name, sample_rate, stop);
      }},
      engine::ClipMaker::Start::when_asked);
}

std::unique_ptr<engine::ClipMaker> make_game_one_shots_later(int sample_rate) {
  if (!engine::AudioClip::supported_rate(sample_rate)) {
    engine::log_error("audio: no game sounds at " + std::to_string(sample_rate) + " Hz");
    return nullptr;
  }
  std::vector<engine::ClipMaker::Recipe> recipes;
  for (const std::string_view name : game_clip_names) {
    if (name == music_clip_name) continue;
    recipes.emplace_back(
        [name, sample_rate](std::stop_token stop) { return synthesize(name, sample_rate, stop); });
  }
  return std::make_unique<engine::ClipMaker>(std::move(recipes),
                                             engine::ClipMaker::Start::when_asked);
}

std::vector<engine::ClipPtr> make_game_clips(int sample_rate) {
  std::vector<engine::ClipPtr> clips;
  for (const std::string_view name : game_clip_names) {
    if (engine::ClipPtr clip = make_game_clip(name, sample_rate)) clips.push_back(std::move(clip));
  }
  return clips;
}

}  // namespace pondrix
