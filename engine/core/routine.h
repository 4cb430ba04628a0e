#pragma once

// Routines are C++20 coroutines owned by a component and resumed by the scene's scheduler:
//
//   engine::Routine Blink::run(float period) {
//     while (true) { toggle(); co_await engine::wait_seconds(period); }
//   }
//   start_routine(run(0.5f));
//
// A routine runs synchronously up to its first co_await. It may co_await another Routine, which
// then runs to its end as a nested step. Take parameters by value and never capture by reference:
// a routine outlives the call that started it. Build lambdas in their own statement, not inside a
// co_await expression.

#include <coroutine>
#include <cstdint>
#include <memory>
#include <vector>

namespace engine {

class Scheduler;
struct RoutineTask;

class [[nodiscard]] Routine {
 public:
  struct promise_type;
  using handle_type = std::coroutine_handle<promise_type>;

  struct FinalAwaiter {
    bool await_ready() noexcept { return false; }
    std::coroutine_handle<> await_suspend(handle_type h) noexcept;
    void await_resume() noexcept {}
  };

  struct promise_type {
    Routine get_return_object() { return Routine(handle_type::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    FinalAwaiter final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception();

    RoutineTask* task = nullptr;
    std::coroutine_handle<> continuation;
  };

  Routine(Routine&& other) noexcept : handle_(other.handle_) { other.handle_ = {}; }
  Routine& operator=(Routine&& other) noexcept;
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine();

  // Awaiting a routine from a routine runs it as a nested step of the same task.
  bool await_ready() const noexcept { return !handle_ || handle_.done(); }
  std::coroutine_handle<> await_suspend(handle_type parent) noexcept;
  void await_resume() const noexcept {}

  handle_type release() {
    handle_type h = handle_;
    handle_ = {};
    return h;
  }

 private:
  explicit Routine(handle_type h) : handle_(h) {}
  handle_type handle_;
};

// What a routine waits for.
enum class WaitKind { physics_step, next_frame, game_seconds, real_seconds, end_of_frame };

struct WaitAwaiter {
  WaitKind kind;
  double seconds = 0;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::handle_type h) const;
  void await_resume() const noexcept {}
};

// Resumes after `seconds` of game time (follows the time scale).
[[nodiscard]] inline WaitAwaiter wait_seconds(double seconds) {
  return {WaitKind::game_seconds, seconds};
}
// Resumes after `seconds` of real time (runs while the game is paused).
[[nodiscard]] inline WaitAwaiter wait_realtime(double seconds) {
  return {WaitKind::real_seconds, seconds};
}
[[nodiscard]] inline WaitAwaiter next_frame() {
  return {WaitKind::next_frame};
}
[[nodiscard]] inline WaitAwaiter next_physics_step() {
  return {WaitKind::physics_step};
}
[[nodiscard]] inline WaitAwaiter end_of_frame() {
  return {WaitKind::end_of_frame};
}

// One started routine. Owned jointly by its component (to stop it) and the wait list it sits in.
struct RoutineTask : std::enable_shared_from_this<RoutineTask> {
  Scheduler* scheduler = nullptr;
  Routine::handle_type root;
  std::uint64_t id = 0;
  bool running = false;
  bool cancelled = false;
  bool done = false;
  // Timed calls keep running while their object is inactive; only routines stop then.
  bool survives_deactivation = false;

  ~RoutineTask();
  void destroy_frames();
};

using RoutinePtr = std::shared_ptr<RoutineTask>;

class Scheduler {
 public:
  Scheduler() = default;
  Scheduler(const Scheduler&) = delete;
  Scheduler& operator=(const Scheduler&) = delete;
  ~Scheduler();

  // Runs the routine up to its first wait and returns its task (done already if it never waited).
  RoutinePtr start(Routine routine, bool survives_deactivation = false);
  static void stop(const RoutinePtr& task);

  void set_clocks(const double* game_time, const double* real_time, const std::int64_t* frame) {
    game_time_ = game_time;
    real_time_ = real_time;
    frame_ = frame;
  }
  void enqueue(WaitKind kind, double seconds, RoutineTask* task, std::coroutine_handle<> h);

  // Frame phases: after each physics step; after the frame updates (next frame, game seconds,
  // real seconds, in that order); at the end of the frame.
  void resume_physics_waiters();
  void resume_frame_waiters();
  void resume_end_of_frame_waiters();

  [[nodiscard]] std::size_t waiting() const;

 private:
  struct Waiter {
    RoutinePtr task;
    std::coroutine_handle<> handle;
    double until = 0;
    std::int64_t frame = 0;  // frame in which the wait began
  };
  void resume(const Waiter& w);
  // `later_frame`: only waits begun in an earlier frame are due (a routine that waits for the
  // next frame during this frame's updates resumes in the next frame, not later in this one).
  void resume_list(std::vector<Waiter>& list, const double* clock, bool later_frame);

  std::vector<Waiter> physics_, next_frame_, game_time_waits_, real_time_waits_, end_of_frame_;
  const double* game_time_ = nullptr;
  const double* real_time_ = nullptr;
  const std::int64_t* frame_ = nullptr;
  std::uint64_t next_id_ = 1;
};

}  // namespace engine
