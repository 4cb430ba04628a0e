/*
 * Gives components access to their owner's scene, switches them on and off, and runs their timed
 * work. Routines and invokes both go to the scene's scheduler and are kept in tasks_ so that they
 * can be stopped together; invokes start with a flag that marks them as surviving deactivation.
 * Starting either needs an owner.
 */
#include "engine/core/component.h"

#include <utility>

#include "engine/core/game_object.h"
#include "engine/core/scene.h"

namespace engine {

// Running tasks are not copied; they stay with the source.
Component::Component(const Component& other) : Object(other), enabled_(other.enabled_) {}

Component::~Component() {
  stop_tasks(/*include_invokes=*/true);
}

Transform& Component::transform() const {
  return owner_->transform();
}
Scene& Component::scene() const {
  return owner_->scene();
}
const Time& Component::time() const {
  return owner_->scene().time();
}

void Component::set_enabled(bool enabled) {
  if (enabled == enabled_) return;
  enabled_ = enabled;
  if (!owner_ || destroyed_) return;
  Scene& s = owner_->scene();
  if (!s.loaded() || !owner_->active_in_hierarchy()) return;
  if (enabled) {
    if (!created_) s.create_component(*this);
    // Checked again because creation may have disabled, destroyed or already started the
    // component.
    if (enabled_ && !live_ && !destroyed_ && owner_->active_in_hierarchy()) s.make_live(*this);
  } else if (live_) {
    s.make_dead(*this, /*deactivation=*/false);
  }
}

RoutinePtr Component::start_routine(Routine routine) {
  std::erase_if(tasks_, [](const RoutinePtr& t) { return t->done || t->cancelled; });
  RoutinePtr task = scene().scheduler().start(std::move(routine));
  // A routine can finish within start, and then there is nothing left to stop.
  if (!task->done) tasks_.push_back(task);
  return task;
}

void Component::stop_all_routines() {
  for (const RoutinePtr& t : tasks_) {
    if (!t->survives_deactivation) Scheduler::stop(t);
  }
}

namespace {

// Taking `fn` by value lets the coroutine own it across the wait.
Routine invoke_once(double delay, std::function<void()> fn) {
  co_await wait_seconds(delay);
  fn();
}

Routine invoke_loop(double delay, double period, std::function<void()> fn) {
  co_await wait_seconds(delay);
  // Ends only when the task is stopped from outside or `fn` throws.
  while (true) {
    fn();
    co_await wait_seconds(period);
  }
}

}  // namespace

RoutinePtr Component::invoke(double delay, std::function<void()> fn) {
  std::erase_if(tasks_, [](const RoutinePtr& t) { return t->done || t->cancelled; });
  RoutinePtr task = scene().scheduler().start(invoke_once(delay, std::move(fn)), true);
  if (!task->done) tasks_.push_back(task);
  return task;
}

RoutinePtr Component::invoke_repeating(double delay, double period, std::function<void()> fn) {
  std::erase_if(tasks_, [](const RoutinePtr& t) { return t->done || t->cancelled; });
  RoutinePtr task = scene().scheduler().start(invoke_loop(delay, period, std::move(fn)), true);
  tasks_.push_back(task);
  return task;
}

void Component::cancel_invokes() {
  for (const RoutinePtr& t : tasks_) {
    if (t->survives_deactivation) Scheduler::stop(t);
  }
}

void Component::stop_tasks(bool include_invokes) {
  for (const RoutinePtr& t : tasks_) {
    if (include_invokes || !t->survives_deactivation) Scheduler::stop(t);
  }
  // Otherwise the list is kept, as it still holds the surviving invokes.
  if (include_invokes) tasks_.clear();
}

}  // namespace engine
