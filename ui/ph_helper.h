#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "framework/event_controller.h"

namespace engine {
class Text;
}

namespace pondrix {

// The stamina counter of the main screen, on the text that shows the count, with the refill
// countdown beside it. One point comes back every kPeriod seconds of game time while the
// stamina is below six; at launch the time the game was closed is caught up from the player
// record's stamp.
class PHHelper : public engine::Cloneable<PHHelper> {
 public:
  static constexpr int kPeriod = 300;
  // Timed refilling stops here.
  static constexpr int kFull = 6;

  // The countdown's text; active only while a countdown runs.
  engine::Handle<engine::Text> show;
  // Seconds left until the next point.
  float ph_time = 0;
  bool count_down = false;
  // Game time of the next tick.
  double next_secend = 0;

  // "m:ss" of ph_time: whole minutes unpadded, seconds with a leading 0 below 10.
  [[nodiscard]] std::string get_value() const;

  void ph_call();
  void start_ph_call();
  void stop_ph_call();

  [[nodiscard]] const char* type_name() const override { return "PHHelper"; }

 protected:
  void on_create() override;
  void on_enable() override;
  void on_disable() override;
  void on_start() override;
  void on_update() override;

 private:
  void set_show_active(bool active) const;

  EventHandler ph_action;
  EventHandler start_ph_action;
  EventHandler stop_ph_action;
};

}  // namespace pondrix
