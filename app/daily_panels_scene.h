#pragma once

namespace engine {
class GameObject;
class Scene;
}  // namespace engine

namespace pondrix {
class PlanManager;
}

namespace pondrix::app {

// The seven-day sign-in, the roulette and the card flop (with its all-cards variant), built on
// the canvas from their layouts with their designer references, their prize labels filled from
// the manager's tables, and handed to the manager.
void add_daily_reward_panels(engine::Scene& scene, engine::GameObject& canvas, PlanManager& plan);

}  // namespace pondrix::app
