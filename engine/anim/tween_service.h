#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "engine/anim/tween.h"
#include "engine/core/scene.h"

namespace engine {

// Owns the scene's tweens and drives them in phase 5 of the frame: scene.service<TweenService>().
class TweenService : public SceneService {
 public:
  explicit TweenService(Scene& scene);
  ~TweenService() override;

  void update_tweens() override;

  // Stops every tween without completing it; no callback runs.
  void kill_all();
  // Stops the tweens that write to `object`, nested ones included; returns how many.
  int kill(const GameObject& object);
  // Tweens and sequences still playing at the top level (not counting steps of sequences).
  [[nodiscard]] std::size_t active_count() const;

  // The tween constructors below start the tween now; the free functions of tween.h call them.
  Tween move(GameObject& object, const Vec3& to, double duration, bool local);
  Tween move_axis(GameObject& object, Axis axis, float to, double duration);
  Tween fade(CanvasGroup& group, float to, double duration);
  Sequence sequence();

 private:
  void add(const std::shared_ptr<tween_detail::Node>& node);

  std::vector<std::shared_ptr<tween_detail::Node>> nodes_;
  bool updating_ = false;
};

}  // namespace engine
