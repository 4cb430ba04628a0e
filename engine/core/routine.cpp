/*
 * Runs coroutines as tasks that advance one step at a time between waits. Scheduler::start runs a
 * routine at once; when it waits, WaitAwaiter files its handle in one of five lists, and the
 * resume calls for each phase take the due entries out. Awaited routines share the task of their
 * awaiter, so stopping the task ends the whole chain. A stop during a step only marks the task,
 * and Scheduler::resume destroys the frames once the step returns.
 */
#include "engine/core/routine.h"

#include <exception>
#include <string>
#include <utility>

#include "engine/core/log.h"

namespace engine {

std::coroutine_handle<> Routine::FinalAwaiter::await_suspend(handle_type h) noexcept {
  promise_type& p = h.promise();
  // A nested routine hands control back to the routine that awaited it, unless the task was
  // stopped meanwhile (its frames are then destroyed by the scheduler).
  if (p.continuation && !(p.task && p.task->cancelled)) return p.continuation;
  // Resuming the no-op coroutine returns control to Scheduler::resume.
  return std::noop_coroutine();
}

void Routine::promise_type::unhandled_exception() {
  try {
    throw;
  } catch (const std::exception& e) {
    log_error(std::string("routine stopped by an exception: ") + e.what());
  } catch (...) {
    log_error("routine stopped by an exception");
  }
  // Cancelling keeps FinalAwaiter from resuming the awaiting routine, so an exception in a nested
  // routine ends the whole task.
  if (task) task->cancelled = true;
}

Routine& Routine::operator=(Routine&& other) noexcept {
  if (this != &other) {
    if (handle_) handle_.destroy();
    handle_ = std::exchange(other.handle_, {});
  }
  return *this;
}

Routine::~Routine() {
  if (handle_) handle_.destroy();
}

std::coroutine_handle<> Routine::await_suspend(handle_type parent) noexcept {
  promise_type& child = handle_.promise();
  // The child needs the task before it runs, since its own waits reach the scheduler through it.
  child.task = parent.promise().task;
  child.continuation = parent;
  return handle_;
}

void WaitAwaiter::await_suspend(Routine::handle_type h) const {
  RoutineTask* task = h.promise().task;
  // The handle is that of the routine that waits, perhaps a nested one, so the scheduler later
  // resumes it directly and not the root.
  task->scheduler->enqueue(kind, seconds, task, h);
}

RoutineTask::~RoutineTask() {
  destroy_frames();
}

void RoutineTask::destroy_frames() {
  // Destroying the root destroys the nested routines it holds as temporaries.
  if (root) {
    root.destroy();
    // Clearing the handle makes a second call harmless, such as the destructor's after a stop.
    root = {};
  }
}

Scheduler::~Scheduler() {
  // Frames may hold handles and routines of other tasks; drop every wait first.
  for (auto* list :
       {&physics_, &next_frame_, &game_time_waits_, &real_time_waits_, &end_of_frame_}) {
    std::vector<Waiter> taken = std::move(*list);
    for (Waiter& w : taken) w.task->cancelled = true;
  }
}

RoutinePtr Scheduler::start(Routine routine, bool survives_deactivation) {
  auto task = std::make_shared<RoutineTask>();
  task->scheduler = this;
  task->root = routine.release();
  task->id = next_id_++;
  task->survives_deactivation = survives_deactivation;
  // An empty routine yields a task that is already done.
  if (!task->root) {
    task->done = true;
    return task;
  }
  task->root.promise().task = task.get();
  resume(Waiter{task, task->root, 0});
  return task;
}

void Scheduler::stop(const RoutinePtr& task) {
  if (!task || task->done) return;
  task->cancelled = true;
  // A routine that stops itself (or its owner) finishes its current step first; the frames go
  // when that step returns to the scheduler.
  if (!task->running) task->destroy_frames();
}

void Scheduler::enqueue(WaitKind kind, double seconds, RoutineTask* task,
                        std::coroutine_handle<> h) {
  // The list entry shares ownership, so a waiting task lives on even if the caller drops its
  // RoutinePtr.
  RoutinePtr owner = task->shared_from_this();
  const std::int64_t frame = frame_ ? *frame_ : 0;
  switch (kind) {
    case WaitKind::physics_step:
      physics_.push_back({std::move(owner), h, 0, frame});
      break;
    case WaitKind::next_frame:
      next_frame_.push_back({std::move(owner), h, 0, frame});
      break;
    case WaitKind::game_seconds:
      // The due time is absolute: a 2 s wait begun at clock 10 is due at 12.
      game_time_waits_.push_back(
          {std::move(owner), h, (game_time_ ? *game_time_ : 0) + seconds, frame});
      break;
    case WaitKind::real_seconds:
      real_time_waits_.push_back(
          {std::move(owner), h, (real_time_ ? *real_time_ : 0) + seconds, frame});
      break;
    case WaitKind::end_of_frame:
      end_of_frame_.push_back({std::move(owner), h, 0, frame});
      break;
  }
}

void Scheduler::resume(const Waiter& w) {
  RoutineTask& t = *w.task;
  // This must come before the handle is used: stop leaves the list entry behind, and its frame may
  // already be destroyed.
  if (t.cancelled || t.done) return;
  t.running = true;
  w.handle.resume();
  t.running = false;
  if (t.root && t.root.done()) {
    t.done = true;
    t.destroy_frames();
  } else if (t.cancelled) {
    t.destroy_frames();
  }
}

void Scheduler::resume_list(std::vector<Waiter>& list, const double* clock, bool later_frame) {
  // Routines resumed here that wait again land in the fresh list and wait for the next turn.
  std::vector<Waiter> taken = std::move(list);
  list.clear();
  std::vector<Waiter> still_waiting;
  for (Waiter& w : taken) {
    if (w.task->cancelled || w.task->done) continue;
    // A wait filed in frame 7 is held until frame 8, even for zero seconds, so a routine that
    // moves between the frame lists cannot run twice in one pass.
    const bool too_early = later_frame && frame_ && w.frame >= *frame_;
    if (too_early || (clock && *clock + 1e-9 < w.until)) {
      still_waiting.push_back(std::move(w));
      continue;
    }
    resume(w);
  }
  if (!still_waiting.empty()) {
    // Older waits go back ahead of those filed during this pass. If A resumes and waits again
    // while B is not yet due, the list becomes B, A.
    still_waiting.insert(still_waiting.end(), std::make_move_iterator(list.begin()),
                         std::make_move_iterator(list.end()));
    list = std::move(still_waiting);
  }
}

void Scheduler::resume_physics_waiters() {
  // Without the frame test, a routine can resume at several physics steps within one frame.
  resume_list(physics_, nullptr, false);
}

void Scheduler::resume_frame_waiters() {
  resume_list(next_frame_, nullptr, true);
  resume_list(game_time_waits_, game_time_, true);
  resume_list(real_time_waits_, real_time_, true);
}

void Scheduler::resume_end_of_frame_waiters() {
  // A wait filed during this frame is already due here.
  resume_list(end_of_frame_, nullptr, false);
}

std::size_t Scheduler::waiting() const {
  // Entries of stopped tasks count until their list is next processed.
  return physics_.size() + next_frame_.size() + game_time_waits_.size() + real_time_waits_.size() +
         end_of_frame_.size();
}

}  // namespace engine
