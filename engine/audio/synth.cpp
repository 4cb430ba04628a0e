#include "engine/audio/synth.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <numbers>
#include <optional>
#include <tuple>
#include <variant>

namespace engine::synth {
namespace {

constexpr double two_pi = 2.0 * std::numbers::pi;
// Frames made at a time where a piece or a tone is made a stretch at a time.
constexpr std::size_t kStretch = 4096;

// Rounds to the nearest frame: 0.01 s at 44100 Hz is 441. Negative times become 0, as they have no
// unsigned value.
std::size_t to_frames(double seconds, int rate) {
  return seconds <= 0 ? 0 : static_cast<std::size_t>(std::llround(seconds * rate));
}

// Gains of an equal-power pan: the loudness stays the same across the field.
std::pair<double, double> pan_gains(double pan) {
  // Maps -1 to 1 onto a quarter turn. The centre gives about 0.707 on both sides, and the squares
  // of the gains always sum to 1.
  const double angle = (std::clamp(pan, -1.0, 1.0) + 1.0) * std::numbers::pi / 4.0;
  return {std::cos(angle), std::sin(angle)};
}

// Band-limits the step of a saw or square at phase 0 (polynomial correction over one sample
// each side), which keeps bright notes from aliasing into harsh whistles.
double blep(double phase, double dt) {
  if (dt <= 0) return 0;
  // Runs from -1 at the wrap to 0 one sample later; the branch below climbs from 0 to 1 just
  // before it. Subtracted from a saw that drops from 1 to -1, they make both sides meet at 0.
  if (phase < dt) {
    const double t = phase / dt;
    return t + t - t * t - 1.0;
  }
  if (phase > 1.0 - dt) {
    const double t = (phase - 1.0) / dt;
    return t * t + t + t + 1.0;
  }
  return 0;
}

// `phase` must lie in [0, 1), so callers wrap it; `dt` is the phase step of one sample.
double wave_at(Wave wave, double phase, double dt) {
  switch (wave) {
    case Wave::sine:
      return std::sin(two_pi * phase);
    case Wave::triangle:
      // Starts at its peak, 1 at phase 0, and reaches -1 at 0.5. The value never jumps, so it
      // needs no correction.
      return 2.0 * std::fabs(2.0 * phase - 1.0) - 1.0;
    case Wave::saw:
      return 2.0 * phase - 1.0 - blep(phase, dt);
    case Wave::square: {
      // The falling edge sits at phase 0.5, so the correction is applied again half a cycle on,
      // with the opposite sign.
      double shifted = phase + 0.5;
      shifted -= std::floor(shifted);
      return (phase < 0.5 ? 1.0 : -1.0) + blep(phase, dt) - blep(shifted, dt);
    }
  }
  return 0;
}

// Takes the filter by value, so the caller's copy keeps its history untouched.
void filter_channel(std::vector<float>& samples, Biquad filter) {
  for (float& s : samples) s = filter.process(s);
}

// Adds a stereo pair of equal length into `out` at frame `first`, growing it to fit.
void add_at(Buffer& out, std::size_t first, const std::vector<float>& l,
            const std::vector<float>& r) {
  if (out.frames() < first + l.size()) out.resize(first + l.size());
  for (std::size_t i = 0; i < l.size(); ++i) {
    out.left[first + i] += l[i];
    out.right[first + i] += r[i];
  }
}

// A one-pole lowpass: y_ moves a fixed share of the way to the input at each sample. A cutoff of 0
// or less makes that share 1, which passes the input through unchanged.
class OnePole {
 public:
  OnePole(double rate, double cutoff)
      : a_(cutoff <= 0 ? 1.0 : 1.0 - std::exp(-two_pi * std::min(cutoff, rate * 0.45) / rate)) {}
  float process(float x) {
    y_ += a_ * (x - y_);
    return static_cast<float>(y_);
  }

 private:
  double a_;
  double y_ = 0;
};

// An echo's delay lines and damping, walked a frame at a time.
class EchoLine {
 public:
  EchoLine(int rate, const Echo& echo)
      : line_l_(std::max<std::size_t>(1, to_frames(echo.delay, rate)), 0.0f),
        line_r_(line_l_.size(), 0.0f),
        damp_l_(rate, echo.damping_hz),
        damp_r_(rate, echo.damping_hz),
        feedback_(static_cast<float>(echo.feedback)),
        mix_(static_cast<float>(echo.mix)),
        ping_pong_(echo.ping_pong) {}

  void process(float& left, float& right) {
    const float tap_l = damp_l_.process(line_l_[at_]);
    const float tap_r = damp_r_.process(line_r_[at_]);
    if (ping_pong_) {
      // The input enters on the left; each repeat crosses to the other side.
      line_l_[at_] = (left + right) * 0.5f + tap_r * feedback_;
      line_r_[at_] = tap_l * feedback_;
    } else {
      line_l_[at_] = left + tap_l * feedback_;
      line_r_[at_] = right + tap_r * feedback_;
    }
    left += tap_l * mix_;
    right += tap_r * mix_;
    at_ = at_ + 1 == line_l_.size() ? 0 : at_ + 1;
  }

 private:
  std::vector<float> line_l_;
  std::vector<float> line_r_;
  OnePole damp_l_;
  OnePole damp_r_;
  float feedback_;
  float mix_;
  bool ping_pong_;
  std::size_t at_ = 0;
};

// Working space for ToneVoice::render(), one stretch's worth.
struct ToneScratch {
  std::vector<double> level, pitch, depth;
  std::vector<float> l, r;
};

// One tone made a stretch at a time, from its first frame to its last: what every unison copy
// shares (the level, the pitch movement, the modulation depth) is worked out once per frame,
// then the copies are summed in order and the sum goes through the tone's filter. Between
// stretches only the copies' phases and the filter's state are kept, never a buffer of the
// tone's length.
class ToneVoice {
 public:
  ToneVoice(const Tone& tone, int rate)
      : tone_(tone),
        rate_(rate),
        frames_(tone.frequency > 0 ? to_frames(tone.envelope.length(tone.hold), rate) : 0),
        fm_(tone.fm_ratio > 0 && tone.fm_index > 0),
        vibrato_(tone.vibrato_hz > 0 && tone.vibrato_cents != 0),
        glide_(tone.glide != 0 && tone.glide_time > 0),
        lowpass_(tone.lowpass_hz > 0) {
    const int voices = std::max(1, tone.voices);
    voice_gain_ = tone.gain / std::sqrt(static_cast<double>(voices));
    Noise rng(tone.seed);
    for (int v = 0; v < voices; ++v) {
      const double offset = voices == 1 ? 0.0 : static_cast<double>(v) / (voices - 1) - 0.5;
      Copy c;
      c.step = tone.frequency * std::pow(2.0, tone.detune_cents * offset / 1200.0) / rate;
      std::tie(c.gl, c.gr) = pan_gains(tone.pan + tone.spread * offset * 2.0);
      c.phase = voices == 1 ? 0.0 : rng.next_unit();
      copies_.push_back(c);
    }
    if (lowpass_) {
      filter_l_ = Biquad::lowpass(rate, tone.lowpass_hz, tone.lowpass_q);
      filter_r_ = filter_l_;
    }
  }

  [[nodiscard]] std::size_t frames() const { return frames_; }

  // Adds the tone's next `count` frames onto `left` and `right`.
  void render(float* left, float* right, std::size_t count, ToneScratch& s) {
    s.level.resize(count);
    s.pitch.assign(count, 1.0);
    s.depth.resize(fm_ ? count : 0);
    for (std::size_t i = 0; i < count; ++i) {
      const double t = static_cast<double>(at_ + i) / rate_;
      s.level[i] = tone_.envelope.at(t, tone_.hold) * voice_gain_;
      if (glide_) s.pitch[i] = 1.0 + tone_.glide * std::exp(-t / tone_.glide_time);
      if (vibrato_) {
        s.pitch[i] *=
            std::pow(2.0, tone_.vibrato_cents / 1200.0 * std::sin(two_pi * tone_.vibrato_hz * t));
      }
      if (fm_) s.depth[i] = tone_.fm_index * std::exp(-t / tone_.fm_decay) / two_pi;
    }
    s.l.assign(count, 0.0f);
    s.r.assign(count, 0.0f);
    for (Copy& c : copies_) {
      double phase = c.phase;
      double mod_phase = c.mod_phase;
      for (std::size_t i = 0; i < count; ++i) {
        const double dt = c.step * s.pitch[i];
        double p = phase;
        if (fm_) {
          p += s.depth[i] * std::sin(two_pi * mod_phase);
          p -= std::floor(p);
          mod_phase += dt * tone_.fm_ratio;
          mod_phase -= std::floor(mod_phase);
        }
        const double v = wave_at(tone_.wave, p, dt) * s.level[i];
        s.l[i] += static_cast<float>(v * c.gl);
        s.r[i] += static_cast<float>(v * c.gr);
        phase += dt;
        if (phase >= 1.0) phase -= 1.0;
      }
      c.phase = phase;
      c.mod_phase = mod_phase;
    }
    if (lowpass_) {
      for (float& x : s.l) x = filter_l_.process(x);
      for (float& x : s.r) x = filter_r_.process(x);
    }
    for (std::size_t i = 0; i < count; ++i) {
      left[i] += s.l[i];
      right[i] += s.r[i];
    }
    at_ += count;
  }

 private:
  struct Copy {
    double step = 0;
    double gl = 0;
    double gr = 0;
    double phase = 0;
    double mod_phase = 0;
  };

  Tone tone_;
  int rate_;
  std::size_t frames_;
  std::size_t at_ = 0;
  bool fm_;
  bool vibrato_;
  bool glide_;
  bool lowpass_;
  double voice_gain_ = 0;
  std::vector<Copy> copies_;
  Biquad filter_l_;
  Biquad filter_r_;
};

}  // namespace

Buffer::Buffer(int rate, double seconds) : sample_rate(rate) {
  resize(to_frames(seconds, rate));
}

// Both channels change length together, so a loop bounded by frames() can index either. New frames
// are silent, ready to be added into.
void Buffer::resize(std::size_t frames) {
  left.resize(frames, 0.0f);
  right.resize(frames, 0.0f);
}

double note_hz(double midi_note) {
  // Note 69 is 440 Hz and 12 notes make an octave, so 81 gives 880 Hz.
  return 440.0 * std::pow(2.0, (midi_note - 69.0) / 12.0);
}

float Noise::next() {
  return static_cast<float>(next_unit() * 2.0 - 1.0);
}

// The state must not be 0, since the shifts would keep it there.
double Noise::next_unit() {
  // xorshift64*: small, fast and the same on every platform.
  state_ ^= state_ >> 12;
  state_ ^= state_ << 25;
  state_ ^= state_ >> 27;
  const std::uint64_t out = state_ * 0x2545f4914f6cdd1dull;
  // Keeps the top 53 bits, as many as a double holds exactly, and divides by 2^53, so the result
  // is in [0, 1).
  return static_cast<double>(out >> 11) * (1.0 / 9007199254740992.0);
}

// `hold` is counted from the start of the note, so attack and decay take place within it and the
// release follows.
double Envelope::at(double t, double hold) const {
  // Without a decay the attack rises to the sustain level itself, so nothing jumps.
  const double top = decay > 0 ? 1.0 : sustain;
  const auto held_level = [this, top](double u) {
    if (u < 0) return 0.0;
    if (attack > 0 && u < attack) return top * u / attack;
    if (decay <= 0) return sustain;
    // `decay` is a time constant, not a length: with a sustain of 0.5, the level one `decay` after
    // the attack is still about 0.68.
    return sustain + (1.0 - sustain) * std::exp(-(u - attack) / decay);
  };
  if (t < 0) return 0;
  if (t < hold) return held_level(t);
  const double u = t - hold;
  if (release <= 0 || u >= release) return 0;
  // An exponential fade, shifted and rescaled so that it reaches 0 exactly at `release`.
  constexpr double k = 5.0;
  const double floor = std::exp(-k);
  // Fades from the level reached at `hold`, even in mid-attack, so a short note ends without a
  // jump.
  return held_level(hold) * (std::exp(-k * u / release) - floor) / (1.0 - floor);
}

void add(Buffer& out, double start, const Tone& tone) {
  ToneVoice voice(tone, out.sample_rate);
  const std::size_t n = voice.frames();
  if (n == 0) return;
  const std::size_t first = to_frames(start, out.sample_rate);
  if (out.frames() < first + n) out.resize(first + n);
  ToneScratch scratch;
  for (std::size_t at = 0; at < n; at += kStretch) {
    const std::size_t count = std::min(kStretch, n - at);
    voice.render(out.left.data() + first + at, out.right.data() + first + at, count, scratch);
  }
}

void add(Buffer& out, double start, const NoiseHit& hit) {
  const int rate = out.sample_rate;
  const std::size_t n = to_frames(hit.envelope.length(hit.hold), rate);
  if (n == 0) return;
  std::vector<float> mono(n);
  Noise rng(hit.seed);
  for (std::size_t i = 0; i < n; ++i) {
    const double t = static_cast<double>(i) / rate;
    mono[i] = static_cast<float>(rng.next() * hit.envelope.at(t, hit.hold) * hit.gain);
  }
  // Filters before the pan, so one mono pass serves both sides. A lowpass at 8000 and a highpass
  // at 2000 leave the band between.
  if (hit.lowpass_hz > 0) filter_channel(mono, Biquad::lowpass(rate, hit.lowpass_hz, hit.q));
  if (hit.highpass_hz > 0) filter_channel(mono, Biquad::highpass(rate, hit.highpass_hz, hit.q));
  const auto [gl, gr] = pan_gains(hit.pan);
  std::vector<float> l(n), r(n);
  for (std::size_t i = 0; i < n; ++i) {
    l[i] = static_cast<float>(mono[i] * gl);
    r[i] = static_cast<float>(mono[i] * gr);
  }
  add_at(out, to_frames(start, rate), l, r);
}

// A second-order lowpass with all coefficients divided by a0, so process() needs no division. Its
// gain at 0 Hz is 1.
Biquad Biquad::lowpass(double sample_rate, double cutoff, double q) {
  // Holds the cutoff below half the sample rate, where the formula stops making sense; at 44100 Hz
  // the ceiling is 19845.
  const double w = two_pi * std::clamp(cutoff, 10.0, sample_rate * 0.45) / sample_rate;
  const double alpha = std::sin(w) / (2.0 * std::max(q, 0.1));
  const double c = std::cos(w);
  const double a0 = 1.0 + alpha;
  Biquad f;
  f.b0_ = (1.0 - c) / 2.0 / a0;
  f.b1_ = (1.0 - c) / a0;
  f.b2_ = f.b0_;
  f.a1_ = -2.0 * c / a0;
  f.a2_ = (1.0 - alpha) / a0;
  return f;
}

// Differs from the lowpass in the b terms alone. They sum to 0, so a constant offset is removed.
Biquad Biquad::highpass(double sample_rate, double cutoff, double q) {
  const double w = two_pi * std::clamp(cutoff, 10.0, sample_rate * 0.45) / sample_rate;
  const double alpha = std::sin(w) / (2.0 * std::max(q, 0.1));
  const double c = std::cos(w);
  const double a0 = 1.0 + alpha;
  Biquad f;
  f.b0_ = (1.0 + c) / 2.0 / a0;
  f.b1_ = -(1.0 + c) / a0;
  f.b2_ = f.b0_;
  f.a1_ = -2.0 * c / a0;
  f.a2_ = (1.0 - alpha) / a0;
  return f;
}

float Biquad::process(float x) {
  const double y = b0_ * x + b1_ * x1_ + b2_ * x2_ - a1_ * y1_ - a2_ * y2_;
  // The older values must move first, or x1_ and y1_ would be overwritten before they are passed
  // on.
  x2_ = x1_;
  x1_ = x;
  y2_ = y1_;
  y1_ = y;
  return static_cast<float>(y);
}

void lowpass(Buffer& buffer, double cutoff, double q) {
  filter_channel(buffer.left, Biquad::lowpass(buffer.sample_rate, cutoff, q));
  filter_channel(buffer.right, Biquad::lowpass(buffer.sample_rate, cutoff, q));
}

void highpass(Buffer& buffer, double cutoff, double q) {
  filter_channel(buffer.left, Biquad::highpass(buffer.sample_rate, cutoff, q));
  filter_channel(buffer.right, Biquad::highpass(buffer.sample_rate, cutoff, q));
}

void apply(Buffer& buffer, const Echo& echo) {
  EchoLine line(buffer.sample_rate, echo);
  for (std::size_t i = 0; i < buffer.frames(); ++i) line.process(buffer.left[i], buffer.right[i]);
}

namespace {

// A delay line that feeds back through a lowpass: a sound returns every `length` samples, weaker
// by `feedback` and, with a higher `damp`, duller each time.
class Comb {
 public:
  Comb(std::size_t length, float feedback, float damp)
      : line_(std::max<std::size_t>(1, length), 0.0f), feedback_(feedback), damp_(damp) {}
  float process(float x) {
    const float y = line_[at_];
    filtered_ = y * (1.0f - damp_) + filtered_ * damp_;
    line_[at_] = x + filtered_ * feedback_;
    at_ = at_ + 1 == line_.size() ? 0 : at_ + 1;
    return y;
  }

 private:
  std::vector<float> line_;
  float feedback_;
  float damp_;
  float filtered_ = 0;
  std::size_t at_ = 0;
};

// Feeds half of the delayed sound back into its line, so each comb echo returns as a train of
// weaker copies and the tail grows denser.
class Allpass {
 public:
  explicit Allpass(std::size_t length) : line_(std::max<std::size_t>(1, length), 0.0f) {}
  float process(float x) {
    const float delayed = line_[at_];
    line_[at_] = x + delayed * 0.5f;
    at_ = at_ + 1 == line_.size() ? 0 : at_ + 1;
    return delayed - x;
  }

 private:
  std::vector<float> line_;
  std::size_t at_ = 0;
};

// Delays in milliseconds, mutually prime in samples at either rate so their echoes do not pile
// up into a pitch.
constexpr std::array<double, 6> comb_ms{25.31, 26.94, 28.96, 30.75, 32.24, 33.81};
constexpr std::array<double, 3> allpass_ms{12.61, 10.00, 7.73};
// About 23 frames at 44.1 kHz, enough to keep the two sides from echoing in step.
constexpr double right_offset_ms = 0.52;

// One side's room: the combs in parallel, then the allpasses in series, a sample at a time, so
// that the tail is made as the buffer is walked and never needs a buffer of its own.
class Room {
 public:
  Room(int rate, const Reverb& reverb, double offset_ms) {
    const double scale = 0.6 + 0.8 * std::clamp(reverb.size, 0.0, 1.0);
    const auto feedback = static_cast<float>(0.5 + 0.48 * std::clamp(reverb.decay, 0.0, 1.0));
    const auto damp = static_cast<float>(0.5 * std::clamp(reverb.damping, 0.0, 1.0));
    for (const double ms : comb_ms) {
      combs_.emplace_back(to_frames((ms * scale + offset_ms) / 1000.0, rate), feedback, damp);
    }
    for (const double ms : allpass_ms) {
      allpasses_.emplace_back(to_frames((ms + offset_ms) / 1000.0, rate));
    }
  }
  float process(float in) {
    float sum = 0;
    for (Comb& c : combs_) sum += c.process(in);
    for (Allpass& a : allpasses_) sum = a.process(sum);
    return sum;
  }

 private:
  std::vector<Comb> combs_;
  std::vector<Allpass> allpasses_;
};

// Both sides hear the mono sum, each through its own room, which gives width without pulling a
// panned sound to the middle. A sample's tail depends only on the samples before it, so the wet
// signal goes straight into the frame being walked.
class Rooms {
 public:
  Rooms(int rate, const Reverb& reverb)
      : left_(rate, reverb, 0.0),
        right_(rate, reverb, right_offset_ms),
        mix_(static_cast<float>(reverb.mix)) {}

  void process(float& left, float& right) {
    // Keeps the tail at roughly the level of the dry signal before the mix applies.
    constexpr float input_gain = 0.08f;
    const float in = 0.5f * (left + right) * input_gain;
    const float wet_l = left_.process(in);
    const float wet_r = right_.process(in);
    left += wet_l * mix_;
    right += wet_r * mix_;
  }

 private:
  Room left_;
  Room right_;
  float mix_;
};

}  // namespace

void apply(Buffer& buffer, const Reverb& reverb) {
  Rooms rooms(buffer.sample_rate, reverb);
  for (std::size_t i = 0; i < buffer.frames(); ++i) rooms.process(buffer.left[i], buffer.right[i]);
}

// Adds frame to frame without resampling, so both buffers need the same rate; the target grows to
// fit.
void mix(Buffer& target, const Buffer& source, double start, float gain) {
  const std::size_t first = to_frames(start, target.sample_rate);
  if (target.frames() < first + source.frames()) target.resize(first + source.frames());
  for (std::size_t i = 0; i < source.frames(); ++i) {
    target.left[first + i] += source.left[i] * gain;
    target.right[first + i] += source.right[i] * gain;
  }
}

// Adds what rings past the loop's end onto its start, so the tail carries over the seam. With 100
// loop frames, frame 250 lands on 50. A shorter buffer is padded with silence.
void fold_loop(Buffer& buffer, std::size_t loop_frames) {
  if (loop_frames == 0) return;
  for (std::size_t i = loop_frames; i < buffer.frames(); ++i) {
    buffer.left[i % loop_frames] += buffer.left[i];
    buffer.right[i % loop_frames] += buffer.right[i];
  }
  buffer.resize(loop_frames);
}

void trim_tail(Buffer& buffer, float threshold, double fade_seconds) {
  std::size_t keep = 0;
  // `i` is one past the frame examined, which lets the unsigned counter stop at 0.
  for (std::size_t i = buffer.frames(); i > 0; --i) {
    if (std::fabs(buffer.left[i - 1]) > threshold || std::fabs(buffer.right[i - 1]) > threshold) {
      keep = i;
      break;
    }
  }
  // A buffer that is quiet throughout keeps one frame instead of becoming empty.
  buffer.resize(std::max<std::size_t>(keep, 1));
  fade(buffer, 0.0, fade_seconds);
}

// Each fade is cut to the buffer's length. Where the two overlap, their gains multiply.
void fade(Buffer& buffer, double in_seconds, double out_seconds) {
  const std::size_t n = buffer.frames();
  const std::size_t in = std::min(n, to_frames(in_seconds, buffer.sample_rate));
  const std::size_t out = std::min(n, to_frames(out_seconds, buffer.sample_rate));
  for (std::size_t i = 0; i < in; ++i) {
    // A half cosine: 0 at the first frame and 0.5 half way, with no corner at either end to click.
    const auto g = static_cast<float>(0.5 - 0.5 * std::cos(std::numbers::pi * i / in));
    buffer.left[i] *= g;
    buffer.right[i] *= g;
  }
  for (std::size_t i = 0; i < out; ++i) {
    // The last sample lands on exactly 0.
    const double x = out == 1 ? 1.0 : static_cast<double>(i) / (out - 1);
    const auto g = static_cast<float>(0.5 + 0.5 * std::cos(std::numbers::pi * x));
    buffer.left[n - out + i] *= g;
    buffer.right[n - out + i] *= g;
  }
}

float peak(const Buffer& buffer) {
  float p = 0;
  for (std::size_t i = 0; i < buffer.frames(); ++i) {
    p = std::max({p, std::fabs(buffer.left[i]), std::fabs(buffer.right[i])});
  }
  return p;
}

double rms(const Buffer& buffer) {
  if (buffer.frames() == 0) return 0;
  double sum = 0;
  for (std::size_t i = 0; i < buffer.frames(); ++i) {
    sum += static_cast<double>(buffer.left[i]) * buffer.left[i] +
           static_cast<double>(buffer.right[i]) * buffer.right[i];
  }
  // The 2 counts both channels, as the sum holds two squares per frame.
  return std::sqrt(sum / (2.0 * static_cast<double>(buffer.frames())));
}

// One gain for both sides keeps the stereo balance; a silent buffer is left as it is, which avoids
// dividing by 0.
void normalize(Buffer& buffer, float target) {
  const float p = peak(buffer);
  if (p <= 0) return;
  const float g = target / p;
  for (float& s : buffer.left) s *= g;
  for (float& s : buffer.right) s *= g;
}

namespace {

struct Frame {
  float l = 0;
  float r = 0;
};

std::int16_t quantize(float x) {
  return static_cast<std::int16_t>(std::lround(std::clamp(x, -1.0f, 1.0f) * 32767.0f));
}

}  // namespace

ClipPtr to_clip(std::string name, const Buffer& buffer, int channels) {
  std::vector<std::int16_t> samples;
  if (channels == 1) {
    samples.reserve(buffer.frames());
    for (std::size_t i = 0; i < buffer.frames(); ++i) {
      samples.push_back(quantize(0.5f * (buffer.left[i] + buffer.right[i])));
    }
  } else {
    samples.reserve(buffer.frames() * 2);
    for (std::size_t i = 0; i < buffer.frames(); ++i) {
      samples.push_back(quantize(buffer.left[i]));
      samples.push_back(quantize(buffer.right[i]));
    }
  }
  return AudioClip::make(std::move(name), buffer.sample_rate, channels, std::move(samples));
}

// A piece's steps in the order they were listed, each with its running state.
struct Piece::Steps {
  // Each step adds to or works on frames [first, first + count) of the two blocks.
  struct ToneStep {
    void run(float* left, float* right, std::size_t first, std::size_t count,
             ToneScratch& scratch) {
      const std::size_t from = std::max(first, start);
      const std::size_t to = std::min(first + count, start + voice.frames());
      if (from < to)
        voice.render(left + (from - first), right + (from - first), to - from, scratch);
    }
    ToneVoice voice;
    std::size_t start;
  };
  // An effect on the frames before `end`, the piece's length when it was applied.
  template <class Effect>
  struct EffectStep {
    void run(float* left, float* right, std::size_t first, std::size_t count, ToneScratch&) {
      for (std::size_t i = first; i < std::min(first + count, end); ++i) {
        effect.process(left[i - first], right[i - first]);
      }
    }
    Effect effect;
    std::size_t end;
  };
  struct Filters {
    void process(float& l, float& r) {
      l = left.process(l);
      r = right.process(r);
    }
    Biquad left;
    Biquad right;
  };

  void render(float* left, float* right, std::size_t first, std::size_t count) {
    std::fill(left, left + count, 0.0f);
    std::fill(right, right + count, 0.0f);
    ToneScratch scratch;
    for (auto& step : steps) {
      std::visit([&](auto& s) { s.run(left, right, first, count, scratch); }, step);
    }
  }

  std::vector<std::variant<ToneStep, EffectStep<EchoLine>, EffectStep<Rooms>, EffectStep<Filters>>>
      steps;
};

Piece::Piece(int sample_rate, double seconds)
    : sample_rate_(sample_rate),
      frames_(to_frames(seconds, sample_rate)),
      steps_(std::make_unique<Steps>()) {}
Piece::Piece(const Piece& other)
    : sample_rate_(other.sample_rate_),
      frames_(other.frames_),
      position_(other.position_),
      steps_(std::make_unique<Steps>(*other.steps_)) {}
Piece& Piece::operator=(const Piece& other) {
  if (this != &other) *this = Piece(other);
  return *this;
}
Piece::Piece(Piece&&) noexcept = default;
Piece& Piece::operator=(Piece&&) noexcept = default;
Piece::~Piece() = default;

void Piece::add(double start, const Tone& tone) {
  ToneVoice voice(tone, sample_rate_);
  if (voice.frames() == 0) return;
  const std::size_t first = to_frames(start, sample_rate_);
  frames_ = std::max(frames_, first + voice.frames());
  steps_->steps.emplace_back(Steps::ToneStep{std::move(voice), first});
}

void Piece::apply(const Echo& echo) {
  steps_->steps.emplace_back(Steps::EffectStep<EchoLine>{EchoLine(sample_rate_, echo), frames_});
}

void Piece::apply(const Reverb& reverb) {
  steps_->steps.emplace_back(Steps::EffectStep<Rooms>{Rooms(sample_rate_, reverb), frames_});
}

void Piece::highpass(double cutoff, double q) {
  const Biquad filter = Biquad::highpass(sample_rate_, cutoff, q);
  steps_->steps.emplace_back(Steps::EffectStep<Steps::Filters>{{filter, filter}, frames_});
}

std::size_t Piece::render(float* left, float* right, std::size_t count) {
  count = std::min(count, frames_ - position_);
  steps_->render(left, right, position_, count);
  position_ += count;
  return count;
}

namespace {

// A loop's frames kept as floats until its peak is known. Up to half the loop's frames fit in
// the clip's own samples (a frame's two floats take the room of two frames' samples) and are
// turned into samples there, front to back, so that making the loop takes no memory beyond its
// clip; more have a buffer of their own.
class KeptFrames {
 public:
  KeptFrames(std::vector<std::int16_t>& samples, std::size_t frames) {
    if (frames * sizeof(Frame) <= samples.size() * sizeof(std::int16_t)) {
      bytes_ = reinterpret_cast<unsigned char*>(samples.data());
    } else {
      own_.resize(frames);
      bytes_ = reinterpret_cast<unsigned char*>(own_.data());
    }
  }

  void set(std::size_t frame, float l, float r) {
    const Frame f{l, r};
    std::memcpy(bytes_ + frame * sizeof(Frame), &f, sizeof f);
  }
  void add(std::size_t frame, float l, float r) {
    Frame f = get(frame);
    f.l += l;
    f.r += r;
    std::memcpy(bytes_ + frame * sizeof(Frame), &f, sizeof f);
  }
  [[nodiscard]] Frame get(std::size_t frame) const {
    Frame f;
    std::memcpy(&f, bytes_ + frame * sizeof(Frame), sizeof f);
    return f;
  }
  void release() { own_ = {}; }

 private:
  unsigned char* bytes_ = nullptr;
  std::vector<Frame> own_;
};

}  // namespace

ClipPtr to_loop_clip(std::string name, Piece piece, std::size_t loop_frames, float target_peak,
                     const std::stop_token& stop) {
  if (!AudioClip::supported_rate(piece.sample_rate()) || loop_frames == 0) return nullptr;
  const std::size_t total = piece.frames();
  // The frames that what runs past the loop is added back onto (all of them when the piece is
  // more than twice the loop), kept until the peak is known.
  const std::size_t kept = total > loop_frames ? std::min(loop_frames, total - loop_frames) : 0;
  const std::size_t made = std::min(total, loop_frames);  // the loop's frames the piece has
  std::vector<std::int16_t> samples(loop_frames * 2);     // past the piece's end: silence
  KeptFrames kept_frames(samples, kept);
  std::vector<float> block_l(kStretch), block_r(kStretch);
  Piece& walk = piece;        // the piece itself is walked: only the rest needs a copy
  std::optional<Piece> rest;  // the piece from frame `kept` on, for the second walk
  float top = 0;
  for (std::size_t at = 0; at < total;) {
    if (stop.stop_requested()) return nullptr;
    if (at == kept) rest.emplace(walk);
    const std::size_t n = walk.render(block_l.data(), block_r.data(),
                                      std::min(kStretch, (at < kept ? kept : total) - at));
    for (std::size_t i = 0; i < n; ++i) {
      const std::size_t frame = at + i;
      if (frame < kept) {
        kept_frames.set(frame, block_l[i], block_r[i]);
      } else if (frame < loop_frames) {
        top = std::max({top, std::fabs(block_l[i]), std::fabs(block_r[i])});
      } else {
        kept_frames.add(frame % loop_frames, block_l[i], block_r[i]);
      }
    }
    at += n;
  }
  for (std::size_t i = 0; i < kept; ++i) {
    const Frame f = kept_frames.get(i);
    top = std::max({top, std::fabs(f.l), std::fabs(f.r)});
  }
  // As normalize() scales: a silent piece stays as it is (times one is exact).
  const float gain = top > 0 ? target_peak / top : 1.0f;
  // Front to back: frame i's samples land on bytes whose floats (frames up to i) are read.
  for (std::size_t i = 0; i < kept; ++i) {
    const Frame f = kept_frames.get(i);
    samples[2 * i] = quantize(f.l * gain);
    samples[2 * i + 1] = quantize(f.r * gain);
  }
  kept_frames.release();
  // Every frame from `kept` on is written again here, the ones that held floats included.
  for (std::size_t at = kept; rest && at < made;) {
    if (stop.stop_requested()) return nullptr;
    const std::size_t n =
        rest->render(block_l.data(), block_r.data(), std::min(kStretch, made - at));
    for (std::size_t i = 0; i < n; ++i) {
      samples[2 * (at + i)] = quantize(block_l[i] * gain);
      samples[2 * (at + i) + 1] = quantize(block_r[i] * gain);
    }
    at += n;
  }
  return AudioClip::make(std::move(name), piece.sample_rate(), 2, std::move(samples));
}

}  // namespace engine::synth
