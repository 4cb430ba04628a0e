#include "framework/audio_clips.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>

namespace pondrix {
namespace {

struct Shape {
  double min_seconds;
  double max_seconds;
};

// How long each sound may be. The tile sound repeats several times a second and the knock ends
// every move, so they are short; the music is a loop of its own length.
const std::map<std::string, Shape, std::less<>> kShapes = {
    {"click", {0.03, 0.3}},
    {"success", {0.6, 2.5}},
    {"failed", {0.6, 2.5}},
    {"drop", {0.1, 0.6}},
    {"down", {0.05, 0.4}},
    {"wall", {0.05, 0.4}},
    {"bgm", {bgm_loop_seconds, bgm_loop_seconds}},
};

double rms_of(const std::vector<std::int16_t>& s, std::size_t from, std::size_t to) {
  double sum = 0;
  for (std::size_t i = from; i < to; ++i) sum += static_cast<double>(s[i]) * s[i];
  return std::sqrt(sum / static_cast<double>(to - from)) / 32768.0;
}

// Synthesis takes a moment; both rates are made once for the whole suite.
class GameClipsTest : public ::testing::TestWithParam<int> {
 protected:
  static const std::vector<engine::ClipPtr>& clips(int rate) {
    static std::map<int, std::vector<engine::ClipPtr>> made;
    auto [it, fresh] = made.try_emplace(rate);
    if (fresh) it->second = make_game_clips(rate);
    return it->second;
  }
};

TEST_P(GameClipsTest, EveryClipIsThereAtTheRateWithItsLengthAudibleAndUnclipped) {
  const int rate = GetParam();
  const std::vector<engine::ClipPtr>& made = clips(rate);
  ASSERT_EQ(made.size(), game_clip_names.size());
  for (std::size_t i = 0; i < made.size(); ++i) {
    const engine::AudioClip& clip = *made[i];
    SCOPED_TRACE(clip.name());
    EXPECT_EQ(clip.name(), game_clip_names[i]);
    EXPECT_EQ(clip.sample_rate(), rate);
    EXPECT_EQ(clip.channels(), 2);
    const Shape& shape = kShapes.find(clip.name())->second;
    EXPECT_GE(clip.duration(), shape.min_seconds);
    EXPECT_LE(clip.duration(), shape.max_seconds);

    int loudest = 0;
    for (const std::int16_t s : clip.samples()) loudest = std::max(loudest, std::abs(int{s}));
    EXPECT_LT(loudest, 32767 * 0.9) << "headroom for several sounds at once";
    EXPECT_GT(loudest, 32767 * 0.3) << "not too faint";
    EXPECT_GT(rms_of(clip.samples(), 0, clip.samples().size()), 0.01);
    if (clip.name() != "bgm") {
      // A one-shot starts and ends at silence: no click at either edge.
      const auto& s = clip.samples();
      EXPECT_LT(std::abs(int{s.front()}), 200);
      EXPECT_LT(std::abs(int{s[1]}), 200);
      EXPECT_EQ(s[s.size() - 1], 0);
      EXPECT_EQ(s[s.size() - 2], 0);
    }
  }
}

TEST_P(GameClipsTest, TheMusicLoopsWithoutASeam) {
  const engine::AudioClip& bgm = *clips(GetParam()).back();
  ASSERT_EQ(bgm.name(), "bgm");
  const auto& s = bgm.samples();
  const std::size_t n = bgm.frames();
  // Going from the last frame to the first is no bigger a step than the music takes anyway.
  int largest_step = 0;
  for (std::size_t i = 2; i < s.size(); ++i) {
    largest_step = std::max(largest_step, std::abs(s[i] - s[i - 2]));
  }
  for (int side = 0; side < 2; ++side) {
    const int wrap = std::abs(s[static_cast<std::size_t>(side)] - s[2 * (n - 1) + side]);
    EXPECT_LE(wrap, largest_step) << "side " << side;
  }
  // Nor does the level change there: the start already carries the end's pads and echoes.
  const std::size_t quarter_second = 2 * static_cast<std::size_t>(bgm.sample_rate() / 4);
  const double head = rms_of(s, 0, quarter_second);
  const double tail = rms_of(s, s.size() - quarter_second, s.size());
  EXPECT_GT(head, tail * 0.5);
  EXPECT_LT(head, tail * 2.0);
}

INSTANTIATE_TEST_SUITE_P(Rates, GameClipsTest, ::testing::Values(44100, 48000));

TEST(GameClips, SameSamplesWhateverWasMadeBeforeAndNothingForUnknownNames) {
  const std::vector<engine::ClipPtr> all = make_game_clips();
  ASSERT_EQ(all.size(), game_clip_names.size());
  // Made again one by one in the opposite order: the recipes share no state.
  for (std::size_t i = all.size(); i-- > 0;) {
    const engine::ClipPtr again = make_game_clip(game_clip_names[i]);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->samples(), all[i]->samples()) << again->name();
  }
  EXPECT_EQ(make_game_clip("Click"), nullptr);
  EXPECT_EQ(make_game_clip("cash"), nullptr);
  EXPECT_EQ(make_game_clip("click", 22050), nullptr);
}

// What the game starts with: every one-shot from one maker and the music from the other, the
// same samples as made at once, none missing or twice; an unsupported rate has neither.
TEST(GameClips, TheMakersTheGameStartsWithBringEveryClip) {
  const std::vector<engine::ClipPtr> all = make_game_clips();
  const std::unique_ptr<engine::ClipMaker> sounds = make_game_one_shots_later();
  const std::unique_ptr<engine::ClipMaker> music = make_game_music_later();
  ASSERT_NE(sounds, nullptr);
  ASSERT_NE(music, nullptr);
  std::map<std::string, engine::ClipPtr> made;
  for (const std::unique_ptr<engine::ClipMaker>* maker : {&sounds, &music}) {
    for (const engine::ClipPtr& clip : (*maker)->wait_for_all()) {
      EXPECT_TRUE(made.emplace(clip->name(), clip).second) << clip->name() << " twice";
    }
    EXPECT_TRUE((*maker)->finished());
  }
  ASSERT_EQ(made.size(), all.size());
  for (const engine::ClipPtr& clip : all) {
    const auto found = made.find(clip->name());
    ASSERT_NE(found, made.end()) << clip->name();
    EXPECT_EQ(found->second->samples(), clip->samples()) << clip->name();
  }
  EXPECT_EQ(make_game_one_shots_later(22050), nullptr);
  EXPECT_EQ(make_game_music_later(22050), nullptr);
}

}  // namespace
}  // namespace pondrix
