#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/animation_clip.h"
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"

namespace engine {

// Plays clips on its object and the object's descendants. The integer parameter "State" selects
// the clip; setting it to another value starts that clip from its beginning, setting it to the
// value it has changes nothing. A value without a clip stops playback and leaves the pose as it is.
//
// Animators advance in phase 5 of the frame, after the tweens: a state set by a frame update, a
// routine or a tween's completion plays in the same frame. Each advance first writes the pose, then
// calls the handlers of the events it passed, in time order, each event once per pass of the clip
// however long the frame. A handler that changes the state, disables the animator or destroys it
// ends the pass there: the events after it belong to a clip that is no longer playing.
//
// Being enabled (again) starts the current state's clip over. Disabled, it holds its pose.
class Animator : public Cloneable<Animator> {
 public:
  static constexpr std::string_view kState = "State";

  Animator() = default;
  // Copies (template instances) share the clips and take the parameters and speed; handlers are
  // bound by the copy's own components, so they are not copied.
  Animator(const Animator& other);

  // Playback speed; 0 holds the pose, negative counts as 0.
  float speed = 1;
  // Counts real seconds (runs while the game is paused).
  bool unscaled_time = false;

  void set_clips(ClipTable clips);
  void set_clips(std::shared_ptr<const ClipTable> clips);
  [[nodiscard]] const ClipTable* clips() const { return clips_.get(); }

  void set_integer(std::string_view name, int value);
  [[nodiscard]] int get_integer(std::string_view name) const;
  void set_state(int value) { set_integer(kState, value); }
  [[nodiscard]] int state() const { return state_; }

  // Binds `fn` to the events called `name`; several handlers of one name run in binding order.
  void on_event(std::string name, std::function<void()> fn);

  // The clip playing (nullptr when the state has none), seconds into its current pass, and
  // whether a clip that does not loop has reached its end.
  [[nodiscard]] const AnimationClip* current_clip() const { return clip_; }
  [[nodiscard]] double clip_time() const { return time_; }
  [[nodiscard]] bool clip_finished() const { return finished_; }

  [[nodiscard]] const char* type_name() const override { return "Animator"; }

 protected:
  void on_enable() override;
  void on_disable() override;

 private:
  friend class AnimatorService;

  void advance(double seconds);
  void start_clip();
  void write_pose() const;
  // Events due up to `until` in this pass, appended to `out` in time order.
  void collect_events(double until, std::vector<const AnimationEvent*>& out);

  std::shared_ptr<const ClipTable> clips_;
  std::map<std::string, int, std::less<>> integers_;
  std::map<std::string, std::vector<std::function<void()>>, std::less<>> handlers_;
  int state_ = 0;

  // Playback.
  const AnimationClip* clip_ = nullptr;
  std::shared_ptr<const ClipTable> playing_;  // keeps `clip_` alive if the table is replaced
  std::vector<Handle<GameObject>> targets_;   // one per track of `clip_`
  std::vector<std::size_t> event_order_;      // indices of `clip_->events` by time
  std::size_t next_event_ = 0;
  double time_ = 0;
  bool finished_ = false;
  bool restart_ = true;
  std::uint64_t generation_ = 0;  // bumped by every state change and enable/disable
  std::size_t slot_ = 0;
  bool registered_ = false;
};

// Drives the scene's enabled animators in phase 5, after the TweenService (an animator makes sure
// the tween service exists before it registers, so that services run in that order).
class AnimatorService : public SceneService {
 public:
  explicit AnimatorService(Scene& scene) : SceneService(scene) {}

  void update_tweens() override;
  [[nodiscard]] std::size_t animator_count() const { return animators_.size() - holes_; }

 private:
  friend class Animator;
  void add(Animator& animator);
  void remove(Animator& animator);

  std::vector<Animator*> animators_;
  std::size_t holes_ = 0;
};

}  // namespace engine
