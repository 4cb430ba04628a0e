#pragma once

#include <vector>

#include "engine/core/math.h"
#include "engine/core/scene.h"
#include "engine/ui/pointer_input.h"

namespace engine {

// Input made by a program rather than a device (a script, a bot): presses, moves, releases and
// keys queued between frames and handed to PointerInput by the backend, after the device's own
// events of that frame, exactly as if the platform had reported them. From there it takes the
// player's path: the interface routes it to the topmost element, and what no element took
// reaches the joystick. Positions are canvas units of the main canvas.
class InputQueue : public SceneService {
 public:
  using SceneService::SceneService;

  void press(int pointer_id, const Vec2& position);
  void move(int pointer_id, const Vec2& position);
  void release(int pointer_id, const Vec2& position);
  void key(Key key, bool pressed);

  [[nodiscard]] bool empty() const { return queued_.empty(); }
  // Backend side: hands everything queued to `input`, in order, and empties the queue.
  void deliver(PointerInput& input);

 private:
  struct Queued {
    enum class Kind { press, move, release, key } kind = Kind::press;
    int pointer_id = 0;
    Vec2 position{0, 0};
    Key key = Key::left;
    bool pressed = true;
  };
  std::vector<Queued> queued_;
};

// A backend's last step of a frame's input, after PointerInput::begin_frame and the device's
// own events: delivers what is queued (nothing happens when nothing is).
void deliver_queued_input(Scene& scene);

}  // namespace engine
