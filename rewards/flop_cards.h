#pragma once

#include <array>
#include <random>
#include <vector>

#include "engine/core/object.h"
#include "engine/ui/button.h"
#include "engine/ui/sprite.h"
#include "rewards/reward_panels.h"

namespace pondrix {

// What the card flop and its all-cards variant share: three face-down cards whose amounts, three
// entries of PlanManager::_FlopGoldArr sorted ascending, are given in the order the cards are
// flipped (the first flip the smallest), not by position. The third card costs a video.
//
// Each card (a child of ButtonObject) has child 0, a video mark, and child 1, a label; face k
// (child k of BoxObject) is an image whose child 0 holds the amount text as its first child.
class FlopCards : public FlopPanel {
 public:
  static constexpr int kCards = 3;

  engine::Handle<engine::GameObject> ButtonObject;
  engine::Handle<engine::GameObject> BoxObject;
  engine::Handle<engine::Button> ButtonNext;
  engine::Sprite _ButtonDefautSprite;
  engine::Sprite _ButtonOkSprite;
  engine::Sprite _BoxIcon;
  engine::Sprite _GoldIcon;
  // Its children turn by one degree a frame: a rotating light.
  engine::Handle<engine::GameObject> FxObject;

  std::vector<engine::Handle<engine::Button>> _cellBatton;
  std::array<int, kCards> _rewardArr{};
  // Index of the last flip: -1 before the first.
  int getNum = -1;

  // Ascending, by passes from the end toward the front that swap neighbours out of order,
  // stopping after a pass without a swap.
  static void BubbleSort(std::vector<int>& R);
  static void BubbleSort(std::array<int, kCards>& R);

  void seed(unsigned value) { random_.seed(value); }
  // The card's button (tests, scripts).
  [[nodiscard]] engine::Button* card(int k) const;
  void remap_references(const engine::CloneMap& map) override;

 protected:
  // Shows the panel and deals a new opening; the cards' clicks go to on_card.
  void prepare(PanelGrant action);
  void on_card(int k);
  // Turns card k face up with the next amount; `over`: then the panel closes (FlopAll's Next).
  void flip(int k, bool over);
  [[nodiscard]] bool video_mark_shown(int k) const;
  // After the second flip: how Next (and FlopAll's Close) appear.
  virtual void after_second_flip() = 0;
  // A flip that ends the opening: the panel closes and the continuation runs.
  virtual void finish_opening() {}

  void on_update() override;
  void on_disable() override;

  PanelGrant action_;
  // Counts the openings, so a video that answers after the panel was dealt again flips nothing.
  int opening_ = 0;

 private:
  [[nodiscard]] engine::GameObject* card_object(int k) const;
  [[nodiscard]] engine::GameObject* face(int k) const;

  std::mt19937 random_{std::random_device{}()};
};

}  // namespace pondrix
