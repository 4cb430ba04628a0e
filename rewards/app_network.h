#pragma once

#include "engine/core/component.h"
#include "engine/core/object.h"

namespace pondrix {

// Covers the screen and stops game time while the device has no network. The check starts 30 s
// (game time) after the first frame and repeats every 20 s; once shown, the overlay lifts on the
// first frame on which the network is reachable again. While the network is gone every frame
// logs "当前没有网络！".
class AppNetwork : public engine::Component {
 public:
  // The overlay: a card saying the network is gone, over a dimmed screen.
  engine::Handle<engine::GameObject> _Prefab;

  // Seconds of game time before the first check, and between checks.
  static constexpr double kFirstCheck = 30;
  static constexpr double kCheckPeriod = 20;

  void DeteNetwork();
  void Show();
  void Close();
  [[nodiscard]] bool shown() const;

  [[nodiscard]] const char* type_name() const override { return "AppNetwork"; }

 protected:
  void on_create() override;
  void on_start() override;
  void on_update() override;
};

}  // namespace pondrix
