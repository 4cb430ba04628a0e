#pragma once

// What the reward-panel manager and the dispatcher need of each reward panel. The panels are
// components on their own objects, made by the scene; each derives from its interface here
// (`class Day7 : public engine::Cloneable<Day7, Day7Panel>`), and the manager holds a handle to
// it. A handle that is empty (the panel is not in the scene, or not built yet) is skipped: every
// call that would go to it is a logged no-op.

#include <functional>
#include <string>

#include "engine/core/component.h"
#include "engine/render/texture.h"

namespace engine {
class GameObject;
}

namespace pondrix {

using PanelAction = std::function<void()>;
// A grant: the amount (currency, or a skin number where the panel gives skins) and the object of
// the rewarded item, which the dispatcher ignores.
using PanelGrant = std::function<void(int amount, engine::GameObject* item)>;
// A sign-in grant: skin number and currency, either 10086 for none, and the rewarded cell.
using SignGrant = std::function<void(int prop, int cash, engine::GameObject* cell)>;

// Seven-day sign-in.
class Day7Panel : public engine::Component {
 public:
  virtual void Show(SignGrant _action, PanelAction _close) = 0;
  // Whether today's reward was claimed; also sets the panel's buttons, so it is not const.
  [[nodiscard]] virtual bool isSameDay() = 0;
};

// Roulette.
class RoulettePanel : public engine::Component {
 public:
  virtual void Show(PanelGrant _action, PanelAction _close) = 0;
  // Whether a spin was made today (starts a new day's count otherwise).
  [[nodiscard]] virtual bool InitTodays() = 0;
};

// Card flop, and its all-cards variant.
class FlopPanel : public engine::Component {
 public:
  virtual void Show(PanelAction _next, PanelGrant _action) = 0;
};

// Reward boxes.
class RewardBoxPanel : public engine::Component {
 public:
  virtual void Show(PanelGrant _action, PanelAction _close) = 0;
};

// Online-time reward.
class OnlinePanel : public engine::Component {
 public:
  virtual void Show(PanelGrant _action) = 0;
};

// Quick click.
class QuickClickPanel : public engine::Component {
 public:
  virtual void Show(std::function<void(int amount)> _action) = 0;
};

// Skin recommendation before a level: `_enter` when the player declines, `_ad` after the video.
class EnterExtendPanel : public engine::Component {
 public:
  virtual void Show(engine::TexturePtr _texture, PanelAction _enter, PanelAction _ad) = 0;
};

// Share panel with the level's screenshot.
class CaptureScreensPanel : public engine::Component {
 public:
  virtual void Show(PanelAction _action, PanelAction _close) = 0;
};

// A floating tip; the tip template's copy carries one.
class TipsPanel : public engine::Component {
 public:
  virtual void Show(const std::string& text) = 0;
};

}  // namespace pondrix
