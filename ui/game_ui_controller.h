#pragma once

#include <array>
#include <functional>
#include <utility>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "framework/event_controller.h"
#include "play/interface_paths.h"

namespace engine {
class GameObject;
}

namespace pondrix {

// The controller of the canvas that shows both the main screen (start, store, sign-in, roulette
// and online-reward buttons, currency and stamina pills) and the game screen (skip and restart
// buttons). It turns taps into flow events and flow states into slides, the loading curtain and
// the result screen. The elements are found by path under this component's object each time
// they are used (ui_paths::kMain..., kSkipButton, kRestartButton, kCashGroup, kPowerGroup), so a
// missing one costs its slide, never the flow.
//
// Order that the rest of the game relies on:
// - the game buttons slide in on In_Game, and only when the restart button's slide ends does
//   GameController::m_state become In_Game, so the piece cannot move during the slide;
// - a start publishes Click_Start; the leave-main slides run and, when the start button's slide
//   ends, the level starts (Enter_Game then In_Game, or the recommendation panel decides);
// - Game_Over waits 2 real seconds, then Game_Settlement then Success;
// - Enter_Main covers the board with the curtain, asks for the board (Create_Map) and, once the
//   curtain has faded, publishes Map_Load_Success and In_Main and slides the main screen back.
class GameUIController : public engine::Component {
 public:
  static constexpr float kStartTravel = 750;
  static constexpr float kHeadTravel = 300;
  static constexpr double kMainSlideSeconds = 1;
  static constexpr double kStartReturnDelay = 1;
  static constexpr double kGameSlideSeconds = 0.5;
  static constexpr double kSettlementSeconds = 2;
  static constexpr int kDoorReveal = 10;
  static constexpr int kDoorHide = 13;

  [[nodiscard]] static GameUIController* Instance() { return instance.get(); }

  // Taps counted on the developer door button.
  int door_count = 0;
  // The first level's guide; instantiated under the canvas root on level 0, named "guide".
  engine::Handle<engine::GameObject> guide;

  void on_click_start();
  void on_click_skip();
  void on_click_restart();
  void on_click_set();
  void on_click_store();
  void on_click_sign();
  void on_click_zhuan();
  void on_click_door();
  void on_click_open();

  void enter_main_call();
  void in_main_call();
  void enter_game_call();
  void in_game_call();
  void game_over_call();
  void game_success_call();
  void click_start_call();

  [[nodiscard]] const char* type_name() const override { return "GameUIController"; }

 protected:
  void on_create() override;
  void on_enable() override;
  void on_disable() override;
  void on_start() override;
  void on_destroy() override;

 private:
  // Slides the main screen away; `then` runs when the start button's slide ends.
  void leave_main(std::function<void()> then);
  void return_main();
  // Puts the skip and restart buttons off screen at once.
  void hide_game_buttons();
  void bind_buttons();
  // Where the layout put the element at `path` (0 when it has none).
  [[nodiscard]] float home_x(const char* path) const;
  engine::Routine settlement();
  // The bus events this component reacts to, with their handlers.
  [[nodiscard]] std::array<std::pair<EventKey, const EventHandler*>, 7> subscriptions() const;

  static inline engine::Handle<GameUIController> instance;
  static constexpr const char* kSlidPaths[] = {
      ui_paths::kStartButton, ui_paths::kStoreButton, ui_paths::kSignButton,
      ui_paths::kZhuanButton, ui_paths::kOnlineButton, ui_paths::kSkipButton,
      ui_paths::kRestartButton};

  std::vector<std::pair<const char*, float>> homes_;

  EventHandler enter_main_action;
  EventHandler in_main_action;
  EventHandler enter_game_action;
  EventHandler in_game_action;
  EventHandler game_over_action;
  EventHandler game_success_action;
  EventHandler click_start_action;
};

}  // namespace pondrix
