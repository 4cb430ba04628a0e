#pragma once

#include <functional>

#include "engine/core/object.h"
#include "rewards/reward_panels.h"

namespace engine {
class Button;
class GameObject;
}  // namespace engine

namespace pondrix {

// A panel binds its buttons afresh on every opening: the listeners of the last opening (and
// the actions they carry) go, `fn` is the only one left.
void rebind(const engine::Handle<engine::Button>& button, std::function<void()> fn);

// A close button: the button sound, the panel hidden, then `close` (if any).
void bind_close(const engine::Handle<engine::Button>& button, engine::GameObject& panel,
                PanelAction close);

}  // namespace pondrix
