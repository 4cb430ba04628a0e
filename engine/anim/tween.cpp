#include "engine/anim/tween.h"

#include <algorithm>
#include <exception>
#include <string>
#include <utility>

#include "engine/anim/tween_service.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/ui/canvas_group.h"

namespace engine {
namespace tween_detail {

enum class State { playing, completed, killed };

// One tween or sequence. Owned by the service while it plays at the top level, by its sequence
// once appended to one; handles hold it weakly.
struct Node {
  virtual ~Node() = default;

  // Seconds from its start to its end: delay plus duration (a sequence: plus its steps).
  [[nodiscard]] virtual double length() const { return delay + duration; }
  [[nodiscard]] virtual bool target_alive() const { return true; }
  // Captures the start value, once its delay has passed.
  virtual void begin() {}
  // `local`: seconds since it began, in [0, duration).
  virtual void apply(double local) = 0;
  // Sets the end value exactly (a sequence: runs every remaining step).
  virtual void finish() = 0;
  // Kills the steps that write to `object` (sequences).
  virtual int kill_nested(const GameObject& /*object*/) { return 0; }

  [[nodiscard]] bool done() const { return state != State::playing; }

  TweenService* service = nullptr;
  Handle<GameObject> object;  // what it writes to; empty for sequences
  double delay = 0;
  double duration = 0;
  double elapsed = 0;  // seconds since its start, delay included, as far as it has played
  double start_game = 0;
  double start_real = 0;
  Ease ease = Ease::linear;
  bool real_time = false;
  bool began = false;
  bool nested = false;  // owned by a sequence
  State state = State::playing;
  std::function<void()> on_complete;
};

namespace {

void run_callback(const std::function<void()>& fn) {
  try {
    fn();
  } catch (const std::exception& e) {
    log_error(std::string("tween: callback threw: ") + e.what());
  } catch (...) {
    log_error("tween: callback threw");
  }
}

}  // namespace

// Plays `n` up to `t` seconds after its start; with `to_end` it finishes whatever `t` says (a
// sequence step whose time has passed must end even when rounding leaves it a hair short).
// Returns true once it is done: completed, killed or dropped.
bool play_to(Node& n, double t, bool to_end) {
  if (n.done()) return true;
  if (!n.target_alive()) {
    n.state = State::killed;
    return true;
  }
  n.elapsed = std::max(n.elapsed, t);
  if (!to_end && t < n.delay) return false;
  if (!n.began) {
    n.began = true;
    n.begin();
  }
  const double local = t - n.delay;
  if (!to_end && local < n.duration) {
    n.apply(local);
    return n.done();
  }
  n.finish();
  // A sequence's steps may have killed it (or everything) on the way.
  if (n.done()) return true;
  n.state = State::completed;
  if (n.on_complete) {
    // Moved out first: the callback may replace it, or drop the last handle to this node.
    const std::function<void()> fn = std::move(n.on_complete);
    n.on_complete = nullptr;
    run_callback(fn);
  }
  return true;
}

namespace {

double eased(const Node& n, double local) {
  return n.duration > 0 ? ease_value(n.ease, local / n.duration) : 1.0;
}

Vec3 mix(const Vec3& a, const Vec3& b, double f) {
  return a + (b - a) * static_cast<float>(f);
}

struct MoveNode final : Node {
  [[nodiscard]] bool target_alive() const override { return static_cast<bool>(object); }
  void begin() override {
    const Transform& t = object->transform();
    from = local ? t.local_position() : t.position();
  }
  void apply(double at) override { write(mix(from, to, eased(*this, at))); }
  void finish() override { write(to); }
  void write(const Vec3& v) const {
    Transform& t = object->transform();
    local ? t.set_local_position(v) : t.set_position(v);
  }

  Vec3 from{0};
  Vec3 to{0};
  bool local = false;
};

struct AxisNode final : Node {
  [[nodiscard]] bool target_alive() const override { return static_cast<bool>(object); }
  void begin() override { from = object->transform().local_position()[index]; }
  void apply(double at) override {
    write(from + (to - from) * static_cast<float>(eased(*this, at)));
  }
  void finish() override { write(to); }
  void write(float v) const {
    Transform& t = object->transform();
    Vec3 p = t.local_position();
    p[index] = v;
    t.set_local_position(p);
  }

  int index = 0;
  float from = 0;
  float to = 0;
};

struct FadeNode final : Node {
  [[nodiscard]] bool target_alive() const override { return static_cast<bool>(group); }
  void begin() override { from = group->alpha; }
  void apply(double at) override {
    group->alpha = from + (to - from) * static_cast<float>(eased(*this, at));
  }
  void finish() override { group->alpha = to; }

  Handle<CanvasGroup> group;
  float from = 0;
  float to = 0;
};

struct SequenceNode final : Node {
  enum class Kind { tween, callback, interval };
  struct Step {
    Kind kind;
    std::shared_ptr<Node> child;
    std::function<void()> fn;
    double seconds = 0;  // interval
    double start = 0;    // filled in when the sequence begins
    double length = 0;
  };

  [[nodiscard]] double length() const override {
    double sum = delay;
    for (const Step& s : steps) sum += step_length(s);
    return sum;
  }
  void begin() override {
    // Lengths are taken now, so that a step's delay set after it was appended still counts.
    double at = 0;
    for (Step& s : steps) {
      s.start = at;
      s.length = step_length(s);
      at += s.length;
    }
    duration = at;
  }
  void apply(double local) override { run_steps(local, false); }
  void finish() override { run_steps(duration, true); }
  int kill_nested(const GameObject& target) override {
    int killed = 0;
    for (Step& s : steps) {
      if (s.kind != Kind::tween || s.child->done()) continue;
      if (s.child->object.get() == &target) {
        s.child->state = State::killed;
        ++killed;
      } else {
        killed += s.child->kill_nested(target);
      }
    }
    return killed;
  }

  static double step_length(const Step& s) {
    switch (s.kind) {
      case Kind::tween:
        return s.child->length();
      case Kind::interval:
        return s.seconds;
      case Kind::callback:
        return 0;
    }
    return 0;
  }

  // Runs the steps due by `t` in order. A callback may kill this sequence: then stop at once.
  void run_steps(double t, bool to_end) {
    while (next < steps.size()) {
      Step& s = steps[next];
      if (!to_end && s.start > t) return;
      const bool passed = to_end || t >= s.start + s.length;
      switch (s.kind) {
        case Kind::callback: {
          ++next;
          run_callback(s.fn);
          break;
        }
        case Kind::interval:
          if (!passed) return;
          ++next;
          break;
        case Kind::tween: {
          const double local = passed ? s.length : t - s.start;
          if (!play_to(*s.child, local, passed)) return;
          ++next;
          break;
        }
      }
      if (done()) return;
    }
  }

  std::vector<Step> steps;
  std::size_t next = 0;  // first step not yet over
};

}  // namespace
}  // namespace tween_detail

using tween_detail::Node;
using tween_detail::State;

// ---- handles ----

void TweenRef::kill() {
  if (const auto n = node_.lock(); n && !n->done()) n->state = State::killed;
}

bool TweenRef::active() const {
  const auto n = node_.lock();
  return n && !n->done();
}

double TweenRef::length() const {
  const auto n = node_.lock();
  return n ? n->length() : 0;
}

void TweenRef::set_delay(double seconds) {
  if (const auto n = node_.lock()) n->delay = std::max(0.0, seconds);
}

void TweenRef::set_on_complete(std::function<void()> fn) {
  if (const auto n = node_.lock()) n->on_complete = std::move(fn);
}

void TweenRef::set_real_time(bool real_time) {
  if (const auto n = node_.lock()) n->real_time = real_time;
}

Tween& Tween::ease(Ease ease) {
  if (const auto n = lock()) n->ease = ease;
  return *this;
}

Sequence& Sequence::append(const TweenRef& tween) {
  const auto self = lock();
  const auto child = tween.lock();
  if (!self || self->done()) return *this;
  auto* seq = static_cast<tween_detail::SequenceNode*>(self.get());
  if (!child || child == self) {
    log_error("tween: cannot append a tween that has ended to a sequence");
  } else if (self->elapsed > 0 || self->began) {
    log_error("tween: cannot append to a sequence that has begun");
  } else if (child->service != self->service) {
    log_error("tween: cannot append a tween of another scene to a sequence");
  } else if (child->nested || child->elapsed > 0 || child->done()) {
    log_error("tween: cannot append a tween that has moved or belongs to a sequence");
  } else {
    child->nested = true;
    // It may have captured its start value in the frame it was made; it begins again in its step.
    child->began = false;
    seq->steps.push_back({tween_detail::SequenceNode::Kind::tween, child, {}, 0, 0, 0});
  }
  return *this;
}

Sequence& Sequence::append_callback(std::function<void()> fn) {
  const auto self = lock();
  if (!self || self->done()) return *this;
  if (self->elapsed > 0 || self->began) {
    log_error("tween: cannot append to a sequence that has begun");
    return *this;
  }
  auto* seq = static_cast<tween_detail::SequenceNode*>(self.get());
  seq->steps.push_back(
      {tween_detail::SequenceNode::Kind::callback, nullptr, std::move(fn), 0, 0, 0});
  return *this;
}

Sequence& Sequence::append_interval(double seconds) {
  const auto self = lock();
  if (!self || self->done()) return *this;
  if (self->elapsed > 0 || self->began) {
    log_error("tween: cannot append to a sequence that has begun");
    return *this;
  }
  auto* seq = static_cast<tween_detail::SequenceNode*>(self.get());
  seq->steps.push_back(
      {tween_detail::SequenceNode::Kind::interval, nullptr, {}, std::max(0.0, seconds), 0, 0});
  return *this;
}

// ---- service ----

TweenService::TweenService(Scene& scene) : SceneService(scene) {}

TweenService::~TweenService() {
  for (const auto& n : nodes_) {
    if (!n->done()) n->state = State::killed;
  }
}

void TweenService::add(const std::shared_ptr<Node>& node) {
  const Time& time = scene().time();
  node->service = this;
  node->start_game = time.time;
  node->start_real = time.realtime;
  nodes_.push_back(node);
}

Tween TweenService::move(GameObject& object, const Vec3& to, double duration, bool local) {
  auto n = std::make_shared<tween_detail::MoveNode>();
  n->object = Handle<GameObject>(object);
  n->to = to;
  n->local = local;
  n->duration = std::max(0.0, duration);
  add(n);
  return Tween(n);
}

Tween TweenService::move_axis(GameObject& object, Axis axis, float to, double duration) {
  auto n = std::make_shared<tween_detail::AxisNode>();
  n->object = Handle<GameObject>(object);
  n->index = static_cast<int>(axis);
  n->to = to;
  n->duration = std::max(0.0, duration);
  add(n);
  return Tween(n);
}

Tween TweenService::fade(CanvasGroup& group, float to, double duration) {
  auto n = std::make_shared<tween_detail::FadeNode>();
  n->object = Handle<GameObject>(group.game_object());
  n->group = Handle<CanvasGroup>(group);
  n->to = to;
  n->duration = std::max(0.0, duration);
  add(n);
  return Tween(n);
}

Sequence TweenService::sequence() {
  auto n = std::make_shared<tween_detail::SequenceNode>();
  add(n);
  return Sequence(n);
}

void TweenService::update_tweens() {
  const Time& time = scene().time();
  updating_ = true;
  // Tweens started during the walk are appended past `count`: they move from the next frame on.
  const std::size_t count = nodes_.size();
  for (std::size_t i = 0; i < count; ++i) {
    // The node lives on while it is in the list, even if the list grows meanwhile.
    Node& n = *nodes_[i];
    if (n.done() || n.nested) continue;
    const double t = n.real_time ? time.realtime - n.start_real : time.time - n.start_game;
    // A tween that has length waits until its clock has moved; one of length 0 ends at once.
    if (t <= 0 && n.length() > 0) continue;
    tween_detail::play_to(n, t, false);
  }
  updating_ = false;
  std::erase_if(nodes_, [](const std::shared_ptr<Node>& n) { return n->done() || n->nested; });
}

void TweenService::kill_all() {
  for (const auto& n : nodes_) {
    if (!n->done()) n->state = State::killed;
  }
  // Outside the walk the list can go now, releasing the callbacks' captures.
  if (!updating_) nodes_.clear();
}

int TweenService::kill(const GameObject& object) {
  int killed = 0;
  for (const auto& n : nodes_) {
    if (n->done() || n->nested) continue;
    if (n->object.get() == &object) {
      n->state = State::killed;
      ++killed;
    } else {
      killed += n->kill_nested(object);
    }
  }
  return killed;
}

std::size_t TweenService::active_count() const {
  return static_cast<std::size_t>(
      std::count_if(nodes_.begin(), nodes_.end(),
                    [](const std::shared_ptr<Node>& n) { return !n->done() && !n->nested; }));
}

// ---- free functions ----

Tween tween_move(GameObject& object, const Vec3& to, double duration) {
  return object.scene().service<TweenService>().move(object, to, duration, false);
}

Tween tween_local_move(GameObject& object, const Vec3& to, double duration) {
  return object.scene().service<TweenService>().move(object, to, duration, true);
}

Tween tween_local_move_axis(GameObject& object, Axis axis, float to, double duration) {
  return object.scene().service<TweenService>().move_axis(object, axis, to, duration);
}

Tween tween_fade(CanvasGroup& group, float to, double duration) {
  return group.scene().service<TweenService>().fade(group, to, duration);
}

Sequence make_sequence(Scene& scene) {
  return scene.service<TweenService>().sequence();
}

int kill_tweens(const GameObject& object) {
  TweenService* s = object.scene().find_service<TweenService>();
  return s ? s->kill(object) : 0;
}

void kill_all_tweens(Scene& scene) {
  if (TweenService* s = scene.find_service<TweenService>()) s->kill_all();
}

}  // namespace engine
