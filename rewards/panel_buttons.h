#pragma once

#include <functional>

#include "engine/core/game_object.h"
#include "engine/core/object.h"
#include "engine/ui/button.h"
#include "rewards/reward_panels.h"

namespace pondrix {

// A panel binds its buttons afresh on every opening: the listeners of the last opening (and
// the actions they carry) go, `fn` is the only one left.
void rebind(const engine::Handle<engine::Button>& button, std::function<void()> fn);

// A close button: the button sound, the panel hidden, then `close` (if any).
void bind_close(const engine::Handle<engine::Button>& button, engine::GameObject& panel,
                PanelAction close);

// Rebinds the button to `fn` called on `panel`, if the panel is still there.
template <typename Panel>
void bind_panel_button(const engine::Handle<engine::Button>& button, Panel& panel,
                       void (Panel::*fn)()) {
  rebind(button, [self = engine::Handle<Panel>(panel), fn] {
    if (Panel* p = self.get()) (p->*fn)();
  });
}

// Shows or hides a designer-set button; an empty handle is skipped.
inline void show_panel_button(const engine::Handle<engine::Button>& button, bool shown) {
  if (engine::Button* b = button.get()) b->game_object().set_active(shown);
}

// Shows a button the way the channel wants (PlanManager::DisplayButton), or at once without a
// manager.
void display_panel_button(const engine::Handle<engine::Button>& button);

}  // namespace pondrix
