/*
 * Helpers that put a single click handler on a panel button, build the usual close handler and
 * bring a button on screen; with an empty button handle they do nothing.
 */
#include "rewards/panel_buttons.h"

#include <utility>

#include "engine/core/game_object.h"
#include "engine/ui/button.h"
#include "rewards/plan_manager.h"

namespace pondrix {

void rebind(const engine::Handle<engine::Button>& button, std::function<void()> fn) {
  engine::Button* b = button.get();
  if (!b) return;
  b->on_click.remove_all_listeners();
  b->on_click.add_listener(std::move(fn));
}

void bind_close(const engine::Handle<engine::Button>& button, engine::GameObject& panel,
                PanelAction close) {
  rebind(button, [held = engine::Handle<engine::GameObject>(panel), close = std::move(close)] {
    if (PlanManager* p = PlanManager::Instance()) p->ClikButtonSound();
    // The panel is hidden before close runs, so a continuation that shows it again is not undone.
    if (engine::GameObject* o = held.get()) o->set_active(false);
    if (close) close();
  });
}

void display_panel_button(const engine::Handle<engine::Button>& button) {
  engine::Button* b = button.get();
  if (!b) return;
  if (PlanManager* plan = PlanManager::Instance()) {
    plan->DisplayButton(*b);
  } else {
    b->game_object().set_active(true);
  }
}

}  // namespace pondrix
