#pragma once

#include "engine/core/component.h"
#include "framework/event_controller.h"

namespace pondrix {

// The scene's flow component: records the flow state as the bus announces it, counts the
// slideway tiles painted on the current board and declares the win.
class GameController : public engine::Component {
 public:
  [[nodiscard]] static GameController* Instance() { return instance; }

  // Read by the piece and the joystick: moves count only while this is In_Game. The game
  // screen writes In_Game here when its buttons have slid in.
  Game_State m_state = Game_State::Standby;

  void update_all_slideway_count(int count) { all_of_slideway = count; }
  void reset_active_slideway_count() { active_slideway_count = 0; }
  // Called once per tile, on its first activation.
  void active_slideway();

  void enter_main_call();
  void in_main_call() { m_state = Game_State::In_Main; }
  void enter_game_call() { m_state = Game_State::Enter_Game; }
  // Starts the screenshot routine; the state becomes In_Game only when the game screen says so.
  void in_game_call();
  void game_over_call() { m_state = Game_State::Game_Over; }
  void game_settlement_call() { m_state = Game_State::Game_Settlement; }
  void game_success_call() { m_state = Game_State::Success; }
  void game_failed_call() { m_state = Game_State::Failed; }
  void click_start_call() {}

  [[nodiscard]] int active_count() const { return active_slideway_count; }
  [[nodiscard]] int total_count() const { return all_of_slideway; }

  [[nodiscard]] const char* type_name() const override { return "GameController"; }

 protected:
  void on_create() override;
  void on_enable() override;
  void on_disable() override;
  void on_start() override;
  void on_destroy() override;

 private:
  static inline GameController* instance = nullptr;

  int active_slideway_count = 0;
  int all_of_slideway = 0;

  EventHandler click_start_action;
  EventHandler enter_game_action;
  EventHandler enter_main_action;
  EventHandler in_game_action;
  EventHandler in_main_action;
  EventHandler game_over_action;
  EventHandler game_settlement_action;
  EventHandler game_success_action;
  EventHandler game_failed_action;
};

}  // namespace pondrix
