#pragma once

// Tweens: a value of an object driven from where it is toward a target over a duration.
//
//   engine::tween_move(piece, destination, 0.15).on_complete([this] { arrive(); });
//   engine::tween_local_move_axis(piece, engine::Axis::y, 0, 0.5).ease(engine::Ease::sine_in);
//   engine::tween_fade(curtain, 0, 1).delay(2).on_complete(hide);
//
// Timing. A tween is driven by the scene's TweenService in phase 5 of the frame (after the
// routines, before the late updates). Its clock starts when it is created: it begins (captures its
// start value) once its delay has passed, and it ends in the first frame at which its delay plus
// its duration have passed, the same frame in which a routine waiting the same seconds from the
// same moment resumes. Game-time tweens follow the time scale; real-time tweens run while the game
// is paused. At its end the value is set to the target exactly, then the completion callback runs.
//
// Targets are held weakly: a tween whose object (or canvas group) is gone is dropped without its
// callback. Killing a tween drops it the same way. Callbacks may start and kill tweens freely;
// a tween started from a callback first moves in the next frame.

#include <cstddef>
#include <functional>
#include <memory>

#include "engine/anim/ease.h"
#include "engine/core/math.h"

namespace engine {

class CanvasGroup;
class GameObject;
class Scene;
class TweenService;

namespace tween_detail {
struct Node;
}

enum class Axis { x, y, z };

// A weak handle to a tween or a sequence. Copies refer to the same tween; a handle outliving its
// tween (or its scene) reads as inactive and ignores every call.
class TweenRef {
 public:
  TweenRef() = default;

  // Stops it where it is, without completing it and without its callback.
  void kill();
  // Neither ended, killed nor dropped.
  [[nodiscard]] bool active() const;
  // Delay plus duration: for a sequence, its delay plus the length of all its steps.
  [[nodiscard]] double length() const;

 protected:
  explicit TweenRef(std::shared_ptr<tween_detail::Node> node) : node_(std::move(node)) {}
  void set_delay(double seconds);
  void set_on_complete(std::function<void()> fn);
  void set_real_time(bool real_time);
  [[nodiscard]] std::shared_ptr<tween_detail::Node> lock() const { return node_.lock(); }

 private:
  friend class Sequence;
  friend class TweenService;
  std::weak_ptr<tween_detail::Node> node_;
};

class Tween : public TweenRef {
 public:
  Tween() = default;

  Tween& ease(Ease ease);
  // Seconds between the start and the moment the tween begins to move.
  Tween& delay(double seconds) {
    set_delay(seconds);
    return *this;
  }
  // Runs once, after the value has reached the target exactly. Replaces an earlier callback.
  Tween& on_complete(std::function<void()> fn) {
    set_on_complete(std::move(fn));
    return *this;
  }
  // Counts real seconds instead of game seconds (runs while the time scale is 0).
  Tween& real_time(bool real_time = true) {
    set_real_time(real_time);
    return *this;
  }

 private:
  friend class TweenService;
  using TweenRef::TweenRef;
};

// Steps played one after the other: tweens (each with its delay), callbacks and pauses. Steps
// are added before the sequence begins; the tweens appended to it belong to it from then on (their
// own time mode is ignored: the sequence's counts). A step whose target is gone is skipped, and
// the sequence keeps its timing. A long frame runs every step it passes, in order.
class Sequence : public TweenRef {
 public:
  Sequence() = default;

  // Appending a tween that has already moved, belongs to another sequence or scene, or appending
  // to a sequence that has begun is refused with a logged error.
  Sequence& append(const TweenRef& tween);
  Sequence& append_callback(std::function<void()> fn);
  Sequence& append_interval(double seconds);

  Sequence& delay(double seconds) {
    set_delay(seconds);
    return *this;
  }
  Sequence& on_complete(std::function<void()> fn) {
    set_on_complete(std::move(fn));
    return *this;
  }
  Sequence& real_time(bool real_time = true) {
    set_real_time(real_time);
    return *this;
  }

 private:
  friend class TweenService;
  using TweenRef::TweenRef;
};

// World position of `object` to `to`.
Tween tween_move(GameObject& object, const Vec3& to, double duration);
// Local position of `object` to `to`.
Tween tween_local_move(GameObject& object, const Vec3& to, double duration);
// One coordinate of the local position; the other two stay free for other writers.
Tween tween_local_move_axis(GameObject& object, Axis axis, float to, double duration);
// Opacity of a canvas group.
Tween tween_fade(CanvasGroup& group, float to, double duration);
// An empty sequence, started now.
Sequence make_sequence(Scene& scene);

// Kills every tween that writes to `object` (or to a canvas group on it), in sequences too;
// returns how many. The scene's TweenService also kills all.
int kill_tweens(const GameObject& object);
void kill_all_tweens(Scene& scene);

}  // namespace engine
