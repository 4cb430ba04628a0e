#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <stop_token>
#include <string>
#include <vector>

#include "engine/audio/audio_clip.h"

// A small synthesizer for the game's sounds: oscillators with envelopes, detuned unison, phase
// modulation, filters, echo and reverb, mixed in a float buffer and turned into a clip. Every
// function is a pure function of its arguments (noise comes from seeded generators), so the same
// recipe gives the same samples on every run.
namespace engine::synth {

// Planar stereo float samples at one rate: the working format. Mixing may go beyond [-1, 1];
// normalize() before to_clip() keeps a clip from clipping.
struct Buffer {
  Buffer() = default;
  Buffer(int sample_rate, double seconds);

  [[nodiscard]] std::size_t frames() const { return left.size(); }
  [[nodiscard]] double duration() const { return static_cast<double>(frames()) / sample_rate; }
  void resize(std::size_t frames);

  int sample_rate = 44100;
  std::vector<float> left;
  std::vector<float> right;
};

// Equal temperament, MIDI numbering: 69 is A4 at 440 Hz, 60 is middle C.
[[nodiscard]] double note_hz(double midi_note);

// Uniform noise in [-1, 1): the same seed gives the same sequence everywhere.
class Noise {
 public:
  explicit Noise(std::uint64_t seed) : state_(seed ? seed : 0x9e3779b97f4a7c15ull) {}
  [[nodiscard]] float next();
  [[nodiscard]] double next_unit();  // [0, 1)

 private:
  std::uint64_t state_;
};

// Level of a note held for `hold` seconds. The attack rises linearly from 0 to full (to
// `sustain` when there is no decay); the decay falls exponentially (time constant `decay`)
// toward `sustain`; after `hold` the release fades from wherever the level is to exactly 0 in
// `release` seconds. The level never jumps.
struct Envelope {
  [[nodiscard]] double at(double t, double hold) const;
  [[nodiscard]] double length(double hold) const { return hold + release; }

  double attack = 0.005;
  double decay = 0.1;
  double sustain = 0.0;
  double release = 0.1;
};

enum class Wave { sine, triangle, saw, square };

// One note. Unison copies are spread evenly over `detune_cents` and across the stereo field
// around `pan`; their gains add in power, so more copies do not make the note louder.
struct Tone {
  double frequency = 440;
  double hold = 0.2;  // seconds held; the envelope's release follows
  Wave wave = Wave::sine;
  Envelope envelope;
  double gain = 0.3;
  double pan = 0;  // -1 left to 1 right, equal power
  int voices = 1;
  double detune_cents = 0;
  double spread = 0.5;  // stereo width of the unison copies
  // Pitch glide: the note starts at frequency × (1 + glide) and settles with time constant
  // glide_time (negative glide starts below: a "bloop").
  double glide = 0;
  double glide_time = 0.03;
  // Phase modulation by a sine at frequency × fm_ratio; the index falls from fm_index with time
  // constant fm_decay, so the note starts bright and mellows (bells, plucks, electric piano).
  double fm_ratio = 0;
  double fm_index = 0;
  double fm_decay = 0.2;
  double vibrato_hz = 0;
  double vibrato_cents = 0;
  double lowpass_hz = 0;  // 0: unfiltered
  double lowpass_q = 0.707;
  std::uint64_t seed = 1;  // starting phases of the unison copies
};
void add(Buffer& out, double start, const Tone& tone);

// A burst of filtered noise: the transient of a click, a knock or a thud.
struct NoiseHit {
  double hold = 0.01;
  Envelope envelope{0.001, 0.01, 0.0, 0.01};
  double gain = 0.2;
  double pan = 0;
  double lowpass_hz = 0;   // 0: off
  double highpass_hz = 0;  // 0: off
  double q = 0.707;
  std::uint64_t seed = 7;
};
void add(Buffer& out, double start, const NoiseHit& hit);

// A second-order filter (the usual bilinear-transform designs).
class Biquad {
 public:
  [[nodiscard]] static Biquad lowpass(double sample_rate, double cutoff, double q = 0.707);
  [[nodiscard]] static Biquad highpass(double sample_rate, double cutoff, double q = 0.707);
  [[nodiscard]] float process(float x);

 private:
  double b0_ = 1, b1_ = 0, b2_ = 0, a1_ = 0, a2_ = 0;
  double x1_ = 0, x2_ = 0, y1_ = 0, y2_ = 0;
};
void lowpass(Buffer& buffer, double cutoff, double q = 0.707);
void highpass(Buffer& buffer, double cutoff, double q = 0.707);

// Repeats of the signal `delay` seconds apart, each `feedback` times the last and darker
// (a lowpass at damping_hz in the loop); ping-pong alternates the repeats between the sides.
struct Echo {
  double delay = 0.25;
  double feedback = 0.35;
  double mix = 0.3;
  double damping_hz = 5000;
  bool ping_pong = true;
};
void apply(Buffer& buffer, const Echo& echo);

// A small room: parallel damped combs into allpasses, a slightly different set per side.
// `size` (0 to 1) scales the delays, `decay` (0 to 1) the comb feedback, `damping` (0 to 1)
// darkens the tail; the wet signal is added to the dry at `mix`.
struct Reverb {
  double size = 0.5;
  double decay = 0.6;
  double damping = 0.4;
  double mix = 0.2;
};
void apply(Buffer& buffer, const Reverb& reverb);

// Adds `source` into `target` from `start` seconds on, times `gain`; `target` grows to fit.
void mix(Buffer& target, const Buffer& source, double start, float gain = 1.0f);

// Makes the buffer a seamless loop of `loop_frames`: everything past the loop (note releases,
// echoes, reverb) is added back onto its beginning, as it would sound on the second time round,
// and the buffer is cut to the loop.
void fold_loop(Buffer& buffer, std::size_t loop_frames);

// Cuts the buffer after the last sample above `threshold` and fades the last `fade` seconds.
void trim_tail(Buffer& buffer, float threshold = 5e-4f, double fade = 0.005);
// Raised-cosine fades at the two ends.
void fade(Buffer& buffer, double in_seconds, double out_seconds);

[[nodiscard]] float peak(const Buffer& buffer);
[[nodiscard]] double rms(const Buffer& buffer);
// Scales the buffer so that its peak is `target` (a silent buffer stays silent).
void normalize(Buffer& buffer, float target);

// 16-bit clip of the buffer: stereo, or mono (the two sides averaged). Samples beyond [-1, 1]
// are clamped; normalize() first so that none are. nullptr for an unsupported rate.
[[nodiscard]] ClipPtr to_clip(std::string name, const Buffer& buffer, int channels = 2);

// A long piece made a stretch at a time. Its tones and effects are listed in the order the
// calls on one Buffer would run (add, apply, highpass), and render() walks the piece from its
// start giving the samples that buffer would hold: each step does the same arithmetic in the
// same order, so the values are the same to the bit. Only the running state of each tone, echo,
// room and filter is kept, never a buffer of the piece's length. An effect covers the frames
// the piece had when it was applied, as it would on the buffer. A copy carries on from where its
// original stands.
class Piece {
 public:
  Piece(int sample_rate, double seconds);
  Piece(const Piece& other);
  Piece& operator=(const Piece& other);
  Piece(Piece&&) noexcept;
  Piece& operator=(Piece&&) noexcept;
  ~Piece();

  void add(double start, const Tone& tone);
  void apply(const Echo& echo);
  void apply(const Reverb& reverb);
  void highpass(double cutoff, double q = 0.707);

  [[nodiscard]] int sample_rate() const { return sample_rate_; }
  [[nodiscard]] std::size_t frames() const { return frames_; }
  // Makes the next `count` frames (fewer at the end) into `left` and `right`, returns how many.
  std::size_t render(float* left, float* right, std::size_t count);

 private:
  struct Steps;

  int sample_rate_;
  std::size_t frames_;
  std::size_t position_ = 0;
  std::unique_ptr<Steps> steps_;
};

// The stereo clip of fold_loop(loop_frames), normalize(target_peak) and to_clip() on the
// piece's buffer, the same samples, made without that buffer: the frames the loop's tail folds
// onto are kept as floats until the peak is known, and the rest of the loop is made again from
// a copy of the piece taken where it begins. nullptr for an unsupported rate, no loop, or a stop
// request (checked between stretches).
[[nodiscard]] ClipPtr to_loop_clip(std::string name, Piece piece, std::size_t loop_frames,
                                   float target_peak, const std::stop_token& stop = {});

}  // namespace engine::synth
