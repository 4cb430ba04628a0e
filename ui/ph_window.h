#pragma once

#include <functional>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "ui/layer_group.h"

namespace pondrix {

// The stamina window, on the root of the "PH" layer. A start that finds no stamina opens it
// with the action that starts the blocked level; each offer refills stamina (or spends
// currency) and runs that action, closing runs nothing. The first time it offers a free refill
// or a large one for a video; once either is taken, a small refill for a video or a play for
// kCashPrice currency.
//
// Its panels and buttons are found by the paths of ui_paths (kPower...).
class PHWindow : public engine::Component, public LayerActionContent {
 public:
  static constexpr int kCashPrice = 500;
  static constexpr int kFreePoints = 2;
  static constexpr int kFirstVideoPoints = 5;
  static constexpr int kVideoPoints = 2;

  // The first-time offer panel.
  engine::Handle<engine::GameObject> first;
  // The regular offer panel; holds the cash button.
  engine::Handle<engine::GameObject> def;
  // Starts the blocked level; runs at most once per opening.
  std::function<void()> ph_call;

  void init(std::function<void()> call) override;

  void on_click_free();
  void on_click_video_6();
  void on_click_video_3();
  void on_click_cash();
  void on_click_close();

  // A video asked for by an offer is still playing: the window answers nothing until it ends.
  [[nodiscard]] bool waiting_for_video() const { return waiting_video; }

  [[nodiscard]] const char* type_name() const override { return "PHWindow"; }

 protected:
  void on_create() override;

 private:
  void offer_video(int points, bool ends_first_time);
  void video_answered(int asked_at, bool rewarded);
  // Runs ph_call once and hides the window.
  void finish();
  void hide();

  // A video is out for one of the offers: further offers wait for its answer, so two quick
  // presses cannot start the level twice.
  bool waiting_video = false;
  // Counts the openings, so a video's answer finds the opening it was asked in.
  int opening = 0;
};

}  // namespace pondrix
