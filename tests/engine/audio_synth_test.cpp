#include "engine/audio/synth.h"

#include <gtest/gtest.h>

#include <cmath>
#include <stop_token>
#include <string>
#include <variant>
#include <vector>

namespace engine::synth {
namespace {

constexpr int kRate = 44100;

// Sign changes from negative to positive on the left side: one per cycle of a clean wave.
int upward_crossings(const Buffer& b, std::size_t from, std::size_t to) {
  int n = 0;
  for (std::size_t i = from + 1; i < to; ++i) {
    // Zero counts as the upper side, so a wave that lands exactly on it is counted once: -0.1, 0,
    // 0.1 is one crossing.
    if (b.left[i - 1] < 0 && b.left[i] >= 0) ++n;
  }
  return n;
}

TEST(SynthEnvelope, StartsSilentRisesToFullAndEndsAtZeroWithoutJumps) {
  const struct {
    Envelope env;
    double hold;
  } cases[] = {
      {{0.01, 0.1, 0.5, 0.2}, 0.5},   // held well past its decay
      {{0.05, 0.1, 0.0, 0.1}, 0.02},  // released during the attack
      {{0.002, 0.0, 0.7, 0.3}, 0.1},  // no decay: straight to sustain
      {{0.01, 0.2, 1.0, 0.05}, 0.3},  // organ-like
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("attack " + std::to_string(c.env.attack) + " hold " + std::to_string(c.hold));
    EXPECT_EQ(c.env.at(0, c.hold), 0.0);
    // A note released during its attack never reaches the top, so the level there is checked only
    // for longer holds.
    if (c.hold > c.env.attack) {
      // With a decay the attack peaks at 1; without one it arrives at the sustain level directly,
      // 0.7 in the third case.
      EXPECT_NEAR(c.env.at(c.env.attack, c.hold), c.env.decay > 0 ? 1.0 : c.env.sustain, 1e-9);
    }
    EXPECT_NEAR(c.env.at(c.env.length(c.hold) - 1e-9, c.hold), 0.0, 1e-6);
    EXPECT_EQ(c.env.at(c.env.length(c.hold) + 0.01, c.hold), 0.0);
    // Continuous everywhere, the release's start included (a jump is an audible click).
    constexpr double dt = 1.0 / kRate;
    double previous = c.env.at(0, c.hold);
    double largest_step = 0;
    for (double t = dt; t < c.env.length(c.hold); t += dt) {
      const double v = c.env.at(t, c.hold);
      EXPECT_GE(v, 0.0);
      EXPECT_LE(v, 1.0);
      largest_step = std::max(largest_step, std::fabs(v - previous));
      previous = v;
    }
    // The shortest attack, 2 ms, spans about 88 samples, so even a straight rise to 1 moves only
    // some 0.011 per sample. A real jump would go well past the limit.
    EXPECT_LT(largest_step, 0.02);
  }
}

TEST(SynthTone, EveryWaveSoundsAtItsPitch) {
  const Wave waves[] = {Wave::sine, Wave::triangle, Wave::saw, Wave::square};
  const double pitches[] = {note_hz(57), note_hz(69), note_hz(81)};  // A3, A4, A5
  EXPECT_DOUBLE_EQ(note_hz(69), 440.0);
  for (const Wave wave : waves) {
    for (const double hz : pitches) {
      SCOPED_TRACE("wave " + std::to_string(static_cast<int>(wave)) + " at " + std::to_string(hz));
      Buffer b(kRate, 0);
      Tone t;
      t.frequency = hz;
      t.hold = 1.1;
      t.wave = wave;
      t.envelope = {0.01, 0.0, 1.0, 0.01};
      add(b, 0, t);
      // One second of the held part, past the attack.
      ASSERT_GE(b.frames(), static_cast<std::size_t>(kRate / 50 + kRate));
      // The window opens at sample 882, 20 ms in, and lasts one second, so the count is the
      // frequency in Hz. The 1.1 s hold covers it, and the tolerance allows for cycles cut at its
      // ends.
      const int cycles = upward_crossings(b, kRate / 50, kRate / 50 + kRate);
      EXPECT_NEAR(cycles, hz, 2.0);
    }
  }
}

TEST(SynthTone, GlideSettlesOntoThePitchAndUnisonCopiesSpreadAcrossTheSides) {
  Buffer b(kRate, 0);
  Tone t;
  t.frequency = 220;
  t.hold = 1.0;
  t.envelope = {0.005, 0.0, 1.0, 0.01};
  t.glide = 1.0;  // starts an octave up
  t.glide_time = 0.02;
  add(b, 0, t);
  // A steady 220 Hz would cross only four or five times in 20 ms, so more than six proves the
  // higher start.
  EXPECT_GT(upward_crossings(b, 0, kRate / 50), 6) << "the first 20 ms run near 440 Hz";
  // A quarter of a second at 220 Hz is 55 cycles, counted long after the glide has finished.
  EXPECT_NEAR(upward_crossings(b, kRate / 2, kRate / 2 + kRate / 4), 55, 1);

  Buffer wide(kRate, 0);
  Tone pad;
  pad.frequency = 330;
  pad.hold = 0.5;
  pad.wave = Wave::saw;
  pad.voices = 3;
  pad.detune_cents = 20;
  pad.spread = 1.0;
  add(wide, 0, pad);
  std::size_t differing = 0;
  for (std::size_t i = 0; i < wide.frames(); ++i) {
    if (std::fabs(wide.left[i] - wide.right[i]) > 1e-3f) ++differing;
  }
  EXPECT_GT(differing, wide.frames() / 2) << "the copies are not all in the middle";
}

TEST(SynthNoise, SameSeedSameSamplesOtherSeedOthers) {
  Noise a(42), b(42), c(43);
  int same = 0, other = 0;
  for (int i = 0; i < 1000; ++i) {
    const float x = a.next();
    EXPECT_GE(x, -1.0f);
    EXPECT_LT(x, 1.0f);
    // Each generator is drawn from exactly once per turn, which keeps the three sequences in step.
    same += x == b.next();
    other += x == c.next();
  }
  EXPECT_EQ(same, 1000);
  EXPECT_LT(other, 5);
}

TEST(SynthFilter, LowpassKeepsLowsAndCutsHighsHighpassTheOpposite) {
  // Returns the share of a pure tone's level that is left after filtering at 1000 Hz; the tones
  // used lie well to either side of that cutoff.
  const auto level_after = [](double hz, bool low) {
    Buffer b(kRate, 0);
    Tone t;
    t.frequency = hz;
    t.hold = 0.5;
    t.envelope = {0.01, 0.0, 1.0, 0.01};
    t.gain = 0.5;
    add(b, 0, t);
    const double before = rms(b);
    if (low) {
      lowpass(b, 1000);
    } else {
      highpass(b, 1000);
    }
    return rms(b) / before;
  };
  EXPECT_GT(level_after(100, true), 0.95);
  // A first-order filter would leave about 0.12 three octaves above its cutoff, so this limit
  // demands a steeper slope.
  EXPECT_LT(level_after(8000, true), 0.05);
  EXPECT_LT(level_after(100, false), 0.05);
  EXPECT_GT(level_after(8000, false), 0.95);
}

TEST(SynthEcho, RepeatsComeADelayApartQuieterAndPingPongAcrossTheSides) {
  Buffer b(kRate, 1.0);
  // A single full-scale sample makes each repeat stand alone in otherwise silent audio.
  b.left[0] = b.right[0] = 1.0f;
  apply(b, Echo{0.1, 0.5, 1.0, 20000, true});
  const std::size_t d = kRate / 10;
  const auto around = [&](const std::vector<float>& side, std::size_t at) {
    float m = 0;
    // Takes the peak over ten samples in case a repeat is smeared or slightly shifted. The
    // position must be at least 5, since the unsigned subtraction would wrap below that.
    for (std::size_t i = at - 5; i < at + 5; ++i) m = std::max(m, std::fabs(side[i]));
    return m;
  };
  EXPECT_GT(around(b.left, d), 0.3f);
  EXPECT_LT(around(b.right, d), 1e-3f) << "the first repeat is on the left only";
  EXPECT_GT(around(b.right, 2 * d), 0.15f);
  EXPECT_LT(around(b.left, 2 * d), 1e-3f) << "the second crosses to the right";
  EXPECT_LT(around(b.right, 2 * d), around(b.left, d));
  // The third repeat is back on the left, quieter than the second.
  EXPECT_LT(around(b.left, 3 * d), around(b.right, 2 * d));
}

TEST(SynthReverb, TailDiesAwayEvenAtFullDecay) {
  for (const double decay : {0.3, 0.7, 1.0}) {
    SCOPED_TRACE("decay " + std::to_string(decay));
    Buffer b(kRate, 6.0);
    Tone t;
    t.frequency = 440;
    t.hold = 0.05;
    add(b, 0, t);
    apply(b, Reverb{1.0, decay, 0.3, 1.0});
    Buffer early(kRate, 0), late(kRate, 0);
    // From 0.1 s to 0.5 s, after the short note's 50 ms hold, so that the tail is what gets
    // measured.
    early.left.assign(b.left.begin() + kRate / 10, b.left.begin() + kRate / 2);
    early.right = early.left;
    // The last half second of the buffer, to be compared with the early part.
    late.left.assign(b.left.end() - kRate / 2, b.left.end());
    late.right = late.left;
    EXPECT_GT(rms(early), 1e-3) << "there is a tail";
    EXPECT_LT(rms(late), rms(early) * 0.1) << "and it fades";
  }
}

TEST(SynthLoop, FoldingAddsWhatRunsPastTheEndOntoTheStart) {
  Buffer b(kRate, 0);
  b.resize(1000);
  b.left[10] = 0.25f;
  b.left[400 + 10] = 0.5f;       // one loop later
  b.right[400 * 2 + 3] = 0.75f;  // two loops later
  // Frame 410 lands on 10, where 0.25 + 0.5 = 0.75, and frame 803 lands on 3 after two whole loops
  // are taken off.
  fold_loop(b, 400);
  ASSERT_EQ(b.frames(), 400u);
  EXPECT_FLOAT_EQ(b.left[10], 0.75f);
  EXPECT_FLOAT_EQ(b.right[3], 0.75f);
}

TEST(SynthFinish, TrimFadeAndNormalizeLeaveAClipThatNeverClips) {
  Buffer b(kRate, 2.0);
  Tone t;
  t.frequency = 300;
  t.hold = 0.2;
  t.gain = 3.0;  // far beyond full scale while mixing
  t.envelope = {0.01, 0.05, 0.5, 0.1};
  add(b, 0, t);
  // The buffer holds values above 1 without loss, so normalising can still bring the peak down
  // cleanly.
  EXPECT_GT(peak(b), 1.0f);
  normalize(b, 0.8f);
  EXPECT_NEAR(peak(b), 0.8f, 1e-6);
  trim_tail(b);
  // Hold and release together make 0.3 s, so the limit leaves only a little slack.
  EXPECT_LT(b.duration(), 0.35) << "the silent second is gone";
  // Ending on exact zero keeps the clip from stopping with a click.
  EXPECT_EQ(b.left.back(), 0.0f);

  const ClipPtr stereo = to_clip("tone", b, 2);
  const ClipPtr mono = to_clip("tone", b, 1);
  ASSERT_TRUE(stereo && mono);
  EXPECT_EQ(stereo->frames(), b.frames());
  EXPECT_EQ(mono->frames(), b.frames());
  EXPECT_EQ(stereo->channels(), 2);
  EXPECT_EQ(mono->channels(), 1);
  int loudest = 0;
  for (const std::int16_t s : stereo->samples()) loudest = std::max(loudest, std::abs(int{s}));
  EXPECT_NEAR(loudest, 0.8 * 32767, 2);
}

TEST(SynthFinish, SamplesBeyondFullScaleAreClampedNotWrapped) {
  Buffer b(kRate, 0);
  b.resize(2);
  b.left = {1.5f, -2.0f};
  b.right = {0.5f, -0.5f};
  const ClipPtr clip = to_clip("hot", b, 2);
  ASSERT_TRUE(clip);
  // Samples are interleaved left, right. 1.5 is held at 1 and becomes 32767, -2 becomes -32767,
  // and 0.5 x 32767 = 16383.5 rounds away from zero to 16384.
  EXPECT_EQ(clip->samples(), (std::vector<std::int16_t>{32767, 16384, -32767, -16384}));
  // A buffer may have any rate, but a clip may not: 22050 Hz yields null.
  EXPECT_EQ(to_clip("slow", Buffer(22050, 0.1), 2), nullptr);
}

// A piece's recipe, run on a Buffer or listed on a Piece: tones with every feature, an echo
// before the last tone (which runs past the piece's length), a room and a highpass after it.
struct At {
  double start;
  Tone tone;
};
struct Highpass {
  double cutoff;
};
using Call = std::variant<At, Echo, Reverb, Highpass>;

std::vector<Call> recipe() {
  Tone bright;
  bright.frequency = 330;
  bright.hold = 0.08;
  bright.wave = Wave::saw;
  bright.voices = 3;
  bright.detune_cents = 12;
  bright.lowpass_hz = 1500;
  bright.glide = 0.3;
  Tone bell;
  bell.frequency = 880;
  bell.hold = 0.05;
  bell.fm_ratio = 2;
  bell.fm_index = 1.5;
  bell.vibrato_hz = 5;
  bell.vibrato_cents = 10;
  bell.voices = 2;
  Tone tail = bright;
  tail.wave = Wave::square;
  tail.hold = 0.2;
  return {At{0, bright},
          At{0.031, bell},
          Echo{0.04, 0.4, 0.3, 4000, true},
          At{0.1, bell},
          Echo{0.03, 0.3, 0.2, 3000, false},
          At{0.27, tail},
          Reverb{0.5, 0.6, 0.4, 0.3},
          Highpass{40}};
}

constexpr double kPieceSeconds = 0.3;

Buffer on_a_buffer(const std::vector<Call>& calls) {
  Buffer b(kRate, kPieceSeconds);
  for (const Call& call : calls) {
    if (const auto* at = std::get_if<At>(&call)) add(b, at->start, at->tone);
    if (const auto* echo = std::get_if<Echo>(&call)) apply(b, *echo);
    if (const auto* room = std::get_if<Reverb>(&call)) apply(b, *room);
    if (const auto* filter = std::get_if<Highpass>(&call)) highpass(b, filter->cutoff);
  }
  return b;
}

Piece as_a_piece(const std::vector<Call>& calls) {
  Piece p(kRate, kPieceSeconds);
  for (const Call& call : calls) {
    if (const auto* at = std::get_if<At>(&call)) p.add(at->start, at->tone);
    if (const auto* echo = std::get_if<Echo>(&call)) p.apply(*echo);
    if (const auto* room = std::get_if<Reverb>(&call)) p.apply(*room);
    if (const auto* filter = std::get_if<Highpass>(&call)) p.highpass(filter->cutoff);
  }
  return p;
}

TEST(SynthPiece, GivesTheSamplesOfTheSameCallsOnOneBufferInStretchesOfAnySize) {
  const Buffer b = on_a_buffer(recipe());
  ASSERT_GT(b.duration(), kPieceSeconds) << "the last tone runs past the piece's length";
  for (const std::size_t stretch : {std::size_t{1}, std::size_t{777}, std::size_t{1} << 20}) {
    SCOPED_TRACE("stretch " + std::to_string(stretch));
    Piece p = as_a_piece(recipe());
    ASSERT_EQ(p.frames(), b.frames());
    std::vector<float> left, right, l(stretch), r(stretch);
    for (std::size_t n; (n = p.render(l.data(), r.data(), stretch)) > 0;) {
      left.insert(left.end(), l.begin(), l.begin() + static_cast<std::ptrdiff_t>(n));
      right.insert(right.end(), r.begin(), r.begin() + static_cast<std::ptrdiff_t>(n));
    }
    EXPECT_EQ(left, b.left);  // to the bit
    EXPECT_EQ(right, b.right);
  }
}

TEST(SynthPiece, LoopClipIsTheFoldedNormalizedClipOfTheBuffer) {
  const std::size_t frames = on_a_buffer(recipe()).frames();
  // Longer than the piece (no fold, silence after it), a little shorter (a short fold), two
  // thirds (the fold as long as half the loop, the most that is kept in the clip's own samples),
  // three fifths (a longer fold, kept apart), under half (folded twice over), and the piece.
  for (const std::size_t loop : {frames + 500, frames - 1200, (frames * 2 + 2) / 3, frames * 3 / 5,
                                 frames / 2 - 7, frames}) {
    SCOPED_TRACE("loop " + std::to_string(loop));
    Buffer b = on_a_buffer(recipe());
    fold_loop(b, loop);
    normalize(b, 0.6f);
    const ClipPtr expected = to_clip("loop", b);
    const ClipPtr clip = to_loop_clip("loop", as_a_piece(recipe()), loop, 0.6f);
    ASSERT_TRUE(expected && clip);
    EXPECT_EQ(clip->samples(), expected->samples());
    EXPECT_EQ(clip->channels(), 2);
  }
  std::stop_source stop;
  stop.request_stop();
  EXPECT_EQ(to_loop_clip("loop", as_a_piece(recipe()), frames, 0.6f, stop.get_token()), nullptr);
  EXPECT_EQ(to_loop_clip("loop", Piece(22050, 0.1), 100, 0.6f), nullptr);
}

}  // namespace
}  // namespace engine::synth
