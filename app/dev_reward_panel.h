#pragma once

#include <string>
#include <string_view>

#include "engine/core/component.h"

namespace pondrix::app {

// The developer's test panel, opened from the level door: one button per reward panel, each
// opening it the way the game does (through the dispatcher, or the manager's handle where the
// dispatcher has no call for it), so a designer can try every panel by hand. A panel this build
// does not have logs a no-op.
class DevRewardPanel : public engine::Component {
 public:
  // The panels it opens, by the names of their buttons ("Open" + name) and of --dev-open.
  static constexpr std::string_view kPanels[] = {
      "Day7",       "Roulette",   "Flop",          "FlopAll",        "NewRewardBox",
      "GameOnline", "QuickClick", "UIEnterExtend", "CaptureScreens", "TipsUI"};

  // One of kPanels, opened a second after start; empty: nothing.
  std::string open_at_start;

  static void open(std::string_view panel);
  [[nodiscard]] static bool known(std::string_view name);

  [[nodiscard]] const char* type_name() const override { return "DevRewardPanel"; }

 protected:
  void on_start() override;
};

}  // namespace pondrix::app
