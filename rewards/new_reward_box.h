#pragma once

#include <array>
#include <random>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/ui/sprite.h"
#include "rewards/reward_panels.h"

namespace engine {
class Button;
class GameObject;
}  // namespace engine

namespace pondrix {

// The reward boxes: a grid of closed boxes holding the manager's GoldArr, shuffled on every
// opening. Each opening gives two free keys; Video1 buys one more key, Video3 three (once per
// opening); once the keys run out every closed box carries a video mark and opens for a video
// of its own. The second key-opened box of an opening plays the box's extra capped video.
//
// Back, Video1 and Video3 are hidden while keys remain, and come back 0.7 s (game time) after
// the last key's coins land. The three swap places among themselves on openings 4-6, 10-12, ...
// (a designer's way to stop players from learning where Back is).
class NewRewardBox : public engine::Cloneable<NewRewardBox, RewardBoxPanel> {
 public:
  static constexpr int kFreeKeys = 2;
  static constexpr float kButtonDelay = 0.7f;

  engine::Handle<engine::Button> _ButtonBack;
  engine::Handle<engine::Button> _ButtonVideo1;
  engine::Handle<engine::Button> _ButtonVideo3;
  // Its children are the boxes: each has a Button; child 0 the picture, child 1 the amount,
  // child 2 the video mark.
  engine::Handle<engine::GameObject> ContentObject;
  engine::Sprite _CloseSprite;
  engine::Sprite _OpenSprite;
  engine::Handle<engine::GameObject> _TextNum;
  engine::Handle<engine::GameObject> _delog;

  int OpenNum = 0;
  int OpenSum = 0;
  int mTuiJianEnterNum = 0;
  int mTuiJianEnterTemp = 0;
  std::array<engine::Vec3, 3> listVec{};

  void Show(PanelGrant _action, PanelAction _close) override;
  void VisibleButton(bool _visible);

  // Box i's amount for this opening.
  [[nodiscard]] int amount(std::size_t box) const;
  [[nodiscard]] std::size_t box_count() const;
  [[nodiscard]] engine::GameObject* box(std::size_t i) const;
  // Seeds the shuffles (tests).
  void seed(unsigned value) { random_.seed(value); }

  void remap_references(const engine::CloneMap& map) override;
  [[nodiscard]] const char* type_name() const override { return "NewRewardBox"; }

 protected:
  void on_create() override;

 private:
  void on_box(std::size_t i);
  void open_box(std::size_t i);
  void pay(std::size_t i);
  void buy_keys(int keys, bool once);
  void set_video_marks(bool shown);
  [[nodiscard]] bool all_open() const;
  void show_later(engine::Button& button);

  PanelGrant action_;
  // Counts the openings, so coins that land after the panel was opened again pay into the
  // opening they belong to and never show that opening's buttons early.
  int opening_ = 0;
  std::vector<int> gold_;
  std::mt19937 random_{std::random_device{}()};
};

}  // namespace pondrix
