/*
 * Plays keyframed clips onto transforms and canvas groups and fires their timed events. On each
 * update the service walks its registered animators and calls advance, which rebuilds playback
 * through start_clip if restart_ is set, moves time_, gathers the events passed, writes the pose
 * and then runs handlers. Changing the clips or the state only sets restart_ and bumps
 * generation_; the switch itself waits for the next advance. The handler loop compares generation_
 * after each call to notice that its clip is no longer current.
 */
#include "engine/anim/animator.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <numeric>

#include "engine/anim/tween_service.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/ui/canvas_group.h"

namespace engine {
namespace {

// Passes of a looping clip that one advance plays out; a longer jump (a tiny clip at a high speed)
// skips whole passes instead of spinning through them.
constexpr int kMaxPassesPerAdvance = 64;

// Exceptions end here, so a throwing handler stops neither the handlers after it nor the service's
// walk over the other animators.
void run_handler(const std::function<void()>& fn, const std::string& event) {
  try {
    fn();
  } catch (const std::exception& e) {
    log_error("animator: handler of '" + event + "' threw: " + e.what());
  } catch (...) {
    log_error("animator: handler of '" + event + "' threw");
  }
}

}  // namespace

// Interpolates linearly and relies on keys being sorted by time. With keys at 1 s (value 0) and 3
// s (value 10), time 1.5 gives 0 + 10 * (0.5 / 2) = 2.5.
Vec3 AnimationTrack::sample(float time) const {
  if (keys.empty()) return Vec3(0);
  if (time <= keys.front().time) return keys.front().value;
  if (time >= keys.back().time) return keys.back().value;
  // The checks above leave `time` strictly between the first and last key, so the key found and
  // the one before it both exist.
  const auto after = std::upper_bound(keys.begin(), keys.end(), time,
                                      [](float t, const Keyframe& k) { return t < k.time; });
  const Keyframe& b = *after;
  const Keyframe& a = *(after - 1);
  const float span = b.time - a.time;
  if (span <= 0) return b.value;
  return a.value + (b.value - a.value) * ((time - a.time) / span);
}

// Playback and registration members keep their defaults: restart_ is true and registered_ false,
// so a copy starts its clip from the beginning and takes its own slot in the service.
Animator::Animator(const Animator& other)
    : Cloneable<Animator>(other),
      speed(other.speed),
      unscaled_time(other.unscaled_time),
      clips_(other.clips_),
      integers_(other.integers_),
      state_(other.state_) {}

void Animator::set_clips(ClipTable clips) {
  set_clips(std::make_shared<const ClipTable>(std::move(clips)));
}

void Animator::set_clips(std::shared_ptr<const ClipTable> clips) {
  clips_ = std::move(clips);
  restart_ = true;
  ++generation_;
}

void Animator::set_integer(std::string_view name, int value) {
  if (name == kState) {
    // Returning before the bump matters: a handler that sets the current state again does not cut
    // off the remaining events.
    if (value == state_) return;
    state_ = value;
    restart_ = true;
    ++generation_;
    return;
  }
  if (auto it = integers_.find(name); it != integers_.end()) {
    it->second = value;
  } else {
    integers_.emplace(std::string(name), value);
  }
}

int Animator::get_integer(std::string_view name) const {
  if (name == kState) return state_;
  const auto it = integers_.find(name);
  return it == integers_.end() ? 0 : it->second;
}

void Animator::on_event(std::string name, std::function<void()> fn) {
  handlers_[std::move(name)].push_back(std::move(fn));
}

void Animator::on_enable() {
  restart_ = true;
  ++generation_;
  // The tween service first, so that it runs before this one in every frame.
  (void)scene().service<TweenService>();
  scene().service<AnimatorService>().add(*this);
}

void Animator::on_disable() {
  // Ends a handler loop that is running when the animator is disabled from inside it.
  ++generation_;
  if (AnimatorService* s = scene().find_service<AnimatorService>()) s->remove(*this);
}

void Animator::start_clip() {
  restart_ = false;
  // This may release the table clip_ points into, so clip_ and the data indexed by it are reset
  // before any early return.
  playing_ = clips_;
  clip_ = nullptr;
  targets_.clear();
  event_order_.clear();
  next_event_ = 0;
  time_ = 0;
  finished_ = false;
  if (!playing_) return;
  const auto it = playing_->find(state_);
  if (it == playing_->end()) return;
  clip_ = &it->second;
  for (const AnimationTrack& track : clip_->tracks) {
    GameObject* target = track.path.empty() ? &game_object() : game_object().find(track.path);
    if (!target) {
      log_warning("animator: clip '" + clip_->name + "' of '" + game_object().name() +
                  "' has no object at '" + track.path + "'");
    }
    // Pushed even when null, so that targets_[i] keeps matching tracks[i].
    targets_.emplace_back(target);
  }
  event_order_.resize(clip_->events.size());
  std::iota(event_order_.begin(), event_order_.end(), std::size_t{0});
  // The clip is shared and const, so indices are sorted instead of events. Times 0.5, 0.2, 0.5
  // give the order 1, 0, 2; equal times keep their clip order.
  std::stable_sort(event_order_.begin(), event_order_.end(), [this](std::size_t a, std::size_t b) {
    return clip_->events[a].time < clip_->events[b].time;
  });
}

void Animator::write_pose() const {
  const float t = static_cast<float>(time_);
  for (std::size_t i = 0; i < targets_.size(); ++i) {
    GameObject* target = targets_[i].get();
    if (!target) continue;
    const AnimationTrack& track = clip_->tracks[i];
    // An empty track samples as zero, which would overwrite the target's value.
    if (track.keys.empty()) continue;
    const Vec3 v = track.sample(t);
    Transform& tr = target->transform();
    switch (track.property) {
      case AnimatedProperty::local_position:
        tr.set_local_position(v);
        break;
      case AnimatedProperty::local_scale:
        tr.set_local_scale(v);
        break;
      case AnimatedProperty::local_euler_angles:
        tr.set_local_euler_angles(v);
        break;
      case AnimatedProperty::canvas_group_alpha:
        if (auto* group = target->get_component<CanvasGroup>()) group->alpha = v.x;
        break;
    }
  }
}

void Animator::collect_events(double until, std::vector<const AnimationEvent*>& out) {
  // Events past the end of the clip fire at its end.
  const double end = clip_->duration;
  while (next_event_ < event_order_.size()) {
    const AnimationEvent& e = clip_->events[event_order_[next_event_]];
    // In a clip of length 1, an event at 1.3 counts as 1. next_event_ stays at the first event not
    // yet due, so later calls in the same pass resume there.
    if (std::min<double>(e.time, end) > until) break;
    out.push_back(&e);
    ++next_event_;
  }
}

void Animator::advance(double seconds) {
  if (restart_) start_clip();
  if (!clip_ || finished_) return;
  const double step = seconds * std::max(0.0f, speed);
  const double duration = std::max(0.0f, clip_->duration);

  std::vector<const AnimationEvent*> due;
  double t = time_ + step;
  // With duration 1, time_ 0.8 and step 1.5, t is 2.3: two turns collect the rest of this pass and
  // one whole pass, leaving 0.3 for the collection below. A looping clip of length 0 would never
  // leave the loop, so it finishes at once in the other branch.
  if (clip_->loop && duration > 0) {
    int passes = 0;
    while (t >= duration) {
      if (passes < kMaxPassesPerAdvance) collect_events(duration, due);
      ++passes;
      t -= duration;
      next_event_ = 0;
      // Drops the remaining whole passes with their events but keeps the position within the pass,
      // which also ends the loop.
      if (passes >= kMaxPassesPerAdvance) t = std::fmod(t, duration);
    }
  } else if (t >= duration) {
    t = duration;
    finished_ = true;
  }
  time_ = t;
  collect_events(time_, due);
  write_pose();
  if (due.empty()) return;

  // Handlers may change the state, disable or destroy this animator: check after each one, and
  // touch no member once it is gone.
  const Handle<Animator> self(this);
  const std::uint64_t generation = generation_;
  const auto table = playing_;  // keeps the events alive through the handlers
  for (const AnimationEvent* e : due) {
    // Looked up per event, so a handler bound during an earlier event already answers a later one.
    const auto it = handlers_.find(e->name);
    if (it == handlers_.end() || it->second.empty()) {
      log_warning("animator: event '" + e->name + "' of '" + game_object().name() +
                  "' has no handler");
    } else {
      // A copy: a handler may bind more handlers.
      const std::vector<std::function<void()>> fns = it->second;
      for (const auto& fn : fns) {
        run_handler(fn, e->name);
        if (!self || generation_ != generation) return;
      }
    }
  }
}

void AnimatorService::add(Animator& animator) {
  if (animator.registered_) return;
  animator.registered_ = true;
  animator.slot_ = animators_.size();
  animators_.push_back(&animator);
}

void AnimatorService::remove(Animator& animator) {
  if (!animator.registered_) return;
  animator.registered_ = false;
  if (animator.slot_ < animators_.size() && animators_[animator.slot_] == &animator) {
    // The slot is cleared, not erased, because this can run inside the update walk, where shifting
    // entries would make it skip an animator and leave other slot_ values stale.
    animators_[animator.slot_] = nullptr;
    ++holes_;
  }
}

void AnimatorService::update_tweens() {
  const Time& time = scene().time();
  // Animators enabled during the walk are appended past `count` and play from the next frame.
  const std::size_t count = animators_.size();
  // Walks by index because an animator enabled by a handler can grow the vector and invalidate
  // iterators.
  for (std::size_t i = 0; i < count; ++i) {
    Animator* a = animators_[i];
    if (!a) continue;
    a->advance(a->unscaled_time ? time.unscaled_delta_time : time.delta_time);
  }
  // Closes the gaps once the walk is over, keeping the order: [A, null, B] becomes [A, B] and B's
  // slot_ goes from 2 to 1. `out` never passes the reading position, so no unread entry is
  // overwritten.
  if (holes_ > 0) {
    std::size_t out = 0;
    for (Animator* a : animators_) {
      if (!a) continue;
      a->slot_ = out;
      animators_[out++] = a;
    }
    animators_.resize(out);
    holes_ = 0;
  }
}

}  // namespace engine
