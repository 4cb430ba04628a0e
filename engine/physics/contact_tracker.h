#pragma once

// Turns the overlaps found in one physics step into enter, stay and exit callbacks, shared by the
// 3D and the 2D world.
//
// Rules, per pair of colliders:
// - a pair that overlaps at any time during the step and was not in contact enters, at the time
//   it began to overlap; if it no longer overlaps at the end it also exits, after entering;
// - a pair in contact that still overlaps at the end stays; one that stopped overlapping exits;
// - callbacks of one step run in the order of their times along the sweep, so a body crossing a
//   row of triggers within one step enters them in the order it reaches them;
// - an enter runs only while both colliders take part (active, enabled, not waiting for
//   destruction); an exit runs while both still exist, so every enter is paired with one exit
//   unless a collider is destroyed, which ends its contacts silently.
// Callbacks may change anything; each one checks its colliders again before it runs.

#include <algorithm>
#include <cstdint>
#include <exception>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/physics/geometry.h"

namespace engine {

enum class ContactKind { enter, stay, exit };

// Whether `object` or one of its parents is marked for destruction.
[[nodiscard]] inline bool destroy_pending_in_chain(const GameObject& object) {
  for (const GameObject* o = &object; o; o = o->parent()) {
    if (o->destroy_pending()) return true;
  }
  return false;
}

// Runs `call(listener, other)` on every active and enabled component of `target` that is a
// `Listener`. Components added during the walk wait for the next contact; a listener that throws
// is logged and the others still run, so a fault in one cannot leave the contact state half done.
template <typename Listener, typename Other, typename Call>
void call_listeners(const Handle<GameObject>& target, const Handle<Other>& other, Call call) {
  const GameObject* first = target.get();
  if (!first) return;
  const std::size_t count = first->components().size();
  for (std::size_t i = 0; i < count; ++i) {
    const GameObject* o = target.get();
    Other* x = other.get();
    if (!o || !x || i >= o->components().size()) return;
    Component* c = o->components()[i].get();
    if (!c || !c->is_active_and_enabled()) continue;
    auto* listener = detail::component_cast<Listener>(c);
    if (!listener) continue;
    try {
      call(*listener, *x);
    } catch (const std::exception& e) {
      log_error(std::string("trigger callback of ") + c->type_name() + " on '" + o->name() +
                "' failed: " + e.what());
    } catch (...) {
      log_error(std::string("trigger callback of ") + c->type_name() + " on '" + o->name() +
                "' failed");
    }
  }
}

template <typename C>
class ContactTracker {
 public:
  // A pair that overlapped during the step; `a` is the side whose listeners hear first. Ids are
  // the colliders' registration ids, unique for the life of the world.
  void touched(const Handle<C>& a, std::uint64_t a_id, const Handle<C>& b, std::uint64_t b_id,
               const SweepOverlap& when) {
    touches_.push_back({a, b, make_key(a_id, b_id), when});
  }

  // Ends the step. `deliver(kind, a, b)` runs the callbacks of one event on both sides.
  template <typename Deliver>
  void finish(Deliver&& deliver) {
    ++step_;
    std::vector<Event> events;
    events.reserve(touches_.size() + contacts_.size());
    for (std::size_t i = 0; i < touches_.size(); ++i) {
      const Touch& touch = touches_[i];
      const auto it = contacts_.find(touch.key);
      if (it != contacts_.end()) {
        it->second.seen = step_;
        events.push_back({touch.when.at_end ? 1.0f : touch.when.exit,
                          touch.when.at_end ? ContactKind::stay : ContactKind::exit, i, false,
                          touch.a, touch.b, touch.key});
      } else {
        events.push_back(
            {touch.when.enter, ContactKind::enter, i, false, touch.a, touch.b, touch.key});
        if (!touch.when.at_end) {
          events.push_back(
              {touch.when.exit, ContactKind::exit, i, true, touch.a, touch.b, touch.key});
        }
      }
    }
    // Contacts that did not overlap at all this step (they moved apart between steps, or a
    // collider left) end first, in a fixed order.
    std::vector<Event> vanished;
    for (const auto& [key, contact] : contacts_) {
      if (contact.seen != step_) {
        vanished.push_back({0.0f, ContactKind::exit, kNone, false, contact.a, contact.b, key});
      }
    }
    std::sort(vanished.begin(), vanished.end(),
              [](const Event& x, const Event& y) { return x.key < y.key; });
    events.insert(events.begin(), vanished.begin(), vanished.end());
    std::stable_sort(events.begin(), events.end(),
                     [](const Event& x, const Event& y) { return x.t < y.t; });

    std::vector<char> entered(touches_.size(), 0);
    const std::vector<Touch> touches = std::move(touches_);
    touches_.clear();
    for (const Event& e : events) {
      switch (e.kind) {
        case ContactKind::enter:
          if (!takes_part(e.a) || !takes_part(e.b)) break;
          entered[e.touch] = 1;
          if (touches[e.touch].when.at_end) contacts_[e.key] = Contact{e.a, e.b, step_};
          deliver(ContactKind::enter, e.a, e.b);
          break;
        case ContactKind::stay:
          if (!exists(e.a) || !exists(e.b)) {
            contacts_.erase(e.key);
          } else if (takes_part(e.a) && takes_part(e.b)) {
            deliver(ContactKind::stay, e.a, e.b);
          }
          break;
        case ContactKind::exit:
          if (e.paired && !entered[e.touch]) break;
          contacts_.erase(e.key);
          if (exists(e.a) && exists(e.b)) deliver(ContactKind::exit, e.a, e.b);
          break;
      }
    }
  }

  [[nodiscard]] std::size_t size() const { return contacts_.size(); }
  void clear() {
    contacts_.clear();
    touches_.clear();
  }

 private:
  static constexpr std::size_t kNone = static_cast<std::size_t>(-1);

  struct Key {
    std::uint64_t lo = 0;
    std::uint64_t hi = 0;
    friend bool operator==(const Key&, const Key&) = default;
    friend bool operator<(const Key& x, const Key& y) {
      return x.lo != y.lo ? x.lo < y.lo : x.hi < y.hi;
    }
  };
  struct KeyHash {
    std::size_t operator()(const Key& k) const {
      return std::hash<std::uint64_t>{}(k.lo * 0x9E3779B97F4A7C15ull ^ k.hi);
    }
  };
  struct Contact {
    Handle<C> a;
    Handle<C> b;
    std::uint64_t seen = 0;
  };
  struct Touch {
    Handle<C> a;
    Handle<C> b;
    Key key;
    SweepOverlap when;
  };
  struct Event {
    float t = 0;
    ContactKind kind = ContactKind::enter;
    std::size_t touch = kNone;
    bool paired = false;  // the exit that follows this step's own enter
    Handle<C> a;
    Handle<C> b;
    Key key;
  };

  // The pair is the same whichever side is named first.
  static Key make_key(std::uint64_t x, std::uint64_t y) { return x < y ? Key{x, y} : Key{y, x}; }
  static bool exists(const Handle<C>& c) {
    return c && !destroy_pending_in_chain(c->game_object());
  }
  static bool takes_part(const Handle<C>& c) { return exists(c) && c->is_active_and_enabled(); }

  std::unordered_map<Key, Contact, KeyHash> contacts_;
  std::vector<Touch> touches_;
  std::uint64_t step_ = 0;
};

}  // namespace engine
