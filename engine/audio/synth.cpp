#include "engine/audio/synth.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace engine::synth {
namespace {

constexpr double two_pi = 2.0 * std::numbers::pi;

std::size_t to_frames(double seconds, int rate) {
  return seconds <= 0 ? 0 : static_cast<std::size_t>(std::llround(seconds * rate));
}

// Gains of an equal-power pan: the loudness stays the same across the field.
std::pair<double, double> pan_gains(double pan) {
  const double angle = (std::clamp(pan, -1.0, 1.0) + 1.0) * std::numbers::pi / 4.0;
  return {std::cos(angle), std::sin(angle)};
}

// Band-limits the step of a saw or square at phase 0 (polynomial correction over one sample
// each side), which keeps bright notes from aliasing into harsh whistles.
double blep(double phase, double dt) {
  if (dt <= 0) return 0;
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

double wave_at(Wave wave, double phase, double dt) {
  switch (wave) {
    case Wave::sine:
      return std::sin(two_pi * phase);
    case Wave::triangle:
      return 2.0 * std::fabs(2.0 * phase - 1.0) - 1.0;
    case Wave::saw:
      return 2.0 * phase - 1.0 - blep(phase, dt);
    case Wave::square: {
      double shifted = phase + 0.5;
      shifted -= std::floor(shifted);
      return (phase < 0.5 ? 1.0 : -1.0) + blep(phase, dt) - blep(shifted, dt);
    }
  }
  return 0;
}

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

}  // namespace

Buffer::Buffer(int rate, double seconds) : sample_rate(rate) {
  resize(to_frames(seconds, rate));
}

void Buffer::resize(std::size_t frames) {
  left.resize(frames, 0.0f);
  right.resize(frames, 0.0f);
}

double note_hz(double midi_note) {
  return 440.0 * std::pow(2.0, (midi_note - 69.0) / 12.0);
}

float Noise::next() {
  return static_cast<float>(next_unit() * 2.0 - 1.0);
}

double Noise::next_unit() {
  // xorshift64*: small, fast and the same on every platform.
  state_ ^= state_ >> 12;
  state_ ^= state_ << 25;
  state_ ^= state_ >> 27;
  const std::uint64_t out = state_ * 0x2545f4914f6cdd1dull;
  return static_cast<double>(out >> 11) * (1.0 / 9007199254740992.0);
}

double Envelope::at(double t, double hold) const {
  // Without a decay the attack rises to the sustain level itself, so nothing jumps.
  const double top = decay > 0 ? 1.0 : sustain;
  const auto held_level = [this, top](double u) {
    if (u < 0) return 0.0;
    if (attack > 0 && u < attack) return top * u / attack;
    if (decay <= 0) return sustain;
    return sustain + (1.0 - sustain) * std::exp(-(u - attack) / decay);
  };
  if (t < 0) return 0;
  if (t < hold) return held_level(t);
  const double u = t - hold;
  if (release <= 0 || u >= release) return 0;
  // An exponential fade, shifted and rescaled so that it reaches 0 exactly at `release`.
  constexpr double k = 5.0;
  const double floor = std::exp(-k);
  return held_level(hold) * (std::exp(-k * u / release) - floor) / (1.0 - floor);
}

void add(Buffer& out, double start, const Tone& tone) {
  const int rate = out.sample_rate;
  const std::size_t n = to_frames(tone.envelope.length(tone.hold), rate);
  if (n == 0 || tone.frequency <= 0) return;
  const int voices = std::max(1, tone.voices);
  const bool fm = tone.fm_ratio > 0 && tone.fm_index > 0;
  const bool vibrato = tone.vibrato_hz > 0 && tone.vibrato_cents != 0;
  const bool glide = tone.glide != 0 && tone.glide_time > 0;

  // What every unison copy shares is worked out once: the level, the pitch movement and the
  // modulation depth of each sample.
  const double voice_gain = tone.gain / std::sqrt(static_cast<double>(voices));
  std::vector<double> level(n), pitch(n, 1.0), depth(fm ? n : 0);
  for (std::size_t i = 0; i < n; ++i) {
    const double t = static_cast<double>(i) / rate;
    level[i] = tone.envelope.at(t, tone.hold) * voice_gain;
    if (glide) pitch[i] = 1.0 + tone.glide * std::exp(-t / tone.glide_time);
    if (vibrato) {
      pitch[i] *=
          std::pow(2.0, tone.vibrato_cents / 1200.0 * std::sin(two_pi * tone.vibrato_hz * t));
    }
    if (fm) depth[i] = tone.fm_index * std::exp(-t / tone.fm_decay) / two_pi;
  }

  std::vector<float> l(n, 0.0f), r(n, 0.0f);
  Noise rng(tone.seed);
  for (int v = 0; v < voices; ++v) {
    const double offset = voices == 1 ? 0.0 : static_cast<double>(v) / (voices - 1) - 0.5;
    const double step = tone.frequency * std::pow(2.0, tone.detune_cents * offset / 1200.0) / rate;
    const auto [gl, gr] = pan_gains(tone.pan + tone.spread * offset * 2.0);
    double phase = voices == 1 ? 0.0 : rng.next_unit();
    double mod_phase = 0;
    for (std::size_t i = 0; i < n; ++i) {
      const double dt = step * pitch[i];
      double p = phase;
      if (fm) {
        p += depth[i] * std::sin(two_pi * mod_phase);
        p -= std::floor(p);
        mod_phase += dt * tone.fm_ratio;
        mod_phase -= std::floor(mod_phase);
      }
      const double s = wave_at(tone.wave, p, dt) * level[i];
      l[i] += static_cast<float>(s * gl);
      r[i] += static_cast<float>(s * gr);
      phase += dt;
      if (phase >= 1.0) phase -= 1.0;
    }
  }
  if (tone.lowpass_hz > 0) {
    filter_channel(l, Biquad::lowpass(rate, tone.lowpass_hz, tone.lowpass_q));
    filter_channel(r, Biquad::lowpass(rate, tone.lowpass_hz, tone.lowpass_q));
  }
  add_at(out, to_frames(start, rate), l, r);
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

Biquad Biquad::lowpass(double sample_rate, double cutoff, double q) {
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
  const std::size_t d = std::max<std::size_t>(1, to_frames(echo.delay, buffer.sample_rate));
  std::vector<float> line_l(d, 0.0f), line_r(d, 0.0f);
  OnePole damp_l(buffer.sample_rate, echo.damping_hz);
  OnePole damp_r(buffer.sample_rate, echo.damping_hz);
  const auto fb = static_cast<float>(echo.feedback);
  const auto mix_gain = static_cast<float>(echo.mix);
  std::size_t at = 0;
  for (std::size_t i = 0; i < buffer.frames(); ++i) {
    const float tap_l = damp_l.process(line_l[at]);
    const float tap_r = damp_r.process(line_r[at]);
    const float in_l = buffer.left[i];
    const float in_r = buffer.right[i];
    if (echo.ping_pong) {
      // The input enters on the left; each repeat crosses to the other side.
      line_l[at] = (in_l + in_r) * 0.5f + tap_r * fb;
      line_r[at] = tap_l * fb;
    } else {
      line_l[at] = in_l + tap_l * fb;
      line_r[at] = in_r + tap_r * fb;
    }
    buffer.left[i] += tap_l * mix_gain;
    buffer.right[i] += tap_r * mix_gain;
    at = at + 1 == d ? 0 : at + 1;
  }
}

namespace {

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

}  // namespace

void apply(Buffer& buffer, const Reverb& reverb) {
  // Both sides hear the mono sum, each through its own room, which gives width without
  // pulling a panned sound to the middle. A sample's tail depends only on the samples before
  // it, so the wet signal goes straight into the buffer behind the walk.
  Room left(buffer.sample_rate, reverb, 0.0);
  Room right(buffer.sample_rate, reverb, right_offset_ms);
  // Keeps the tail at roughly the level of the dry signal before `mix` applies.
  constexpr float input_gain = 0.08f;
  const auto m = static_cast<float>(reverb.mix);
  for (std::size_t i = 0; i < buffer.frames(); ++i) {
    const float in = 0.5f * (buffer.left[i] + buffer.right[i]) * input_gain;
    const float wet_l = left.process(in);
    const float wet_r = right.process(in);
    buffer.left[i] += wet_l * m;
    buffer.right[i] += wet_r * m;
  }
}

void mix(Buffer& target, const Buffer& source, double start, float gain) {
  const std::size_t first = to_frames(start, target.sample_rate);
  if (target.frames() < first + source.frames()) target.resize(first + source.frames());
  for (std::size_t i = 0; i < source.frames(); ++i) {
    target.left[first + i] += source.left[i] * gain;
    target.right[first + i] += source.right[i] * gain;
  }
}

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
  for (std::size_t i = buffer.frames(); i > 0; --i) {
    if (std::fabs(buffer.left[i - 1]) > threshold || std::fabs(buffer.right[i - 1]) > threshold) {
      keep = i;
      break;
    }
  }
  buffer.resize(std::max<std::size_t>(keep, 1));
  fade(buffer, 0.0, fade_seconds);
}

void fade(Buffer& buffer, double in_seconds, double out_seconds) {
  const std::size_t n = buffer.frames();
  const std::size_t in = std::min(n, to_frames(in_seconds, buffer.sample_rate));
  const std::size_t out = std::min(n, to_frames(out_seconds, buffer.sample_rate));
  for (std::size_t i = 0; i < in; ++i) {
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
  return std::sqrt(sum / (2.0 * static_cast<double>(buffer.frames())));
}

void normalize(Buffer& buffer, float target) {
  const float p = peak(buffer);
  if (p <= 0) return;
  const float g = target / p;
  for (float& s : buffer.left) s *= g;
  for (float& s : buffer.right) s *= g;
}

ClipPtr to_clip(std::string name, const Buffer& buffer, int channels) {
  const auto quantize = [](float x) {
    return static_cast<std::int16_t>(std::lround(std::clamp(x, -1.0f, 1.0f) * 32767.0f));
  };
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

}  // namespace engine::synth
