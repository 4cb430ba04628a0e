/*
 * Keeps a slot table of 2D rectangles and, once per physics step, turns their overlaps into
 * trigger callbacks. Each step first measures all rectangles and body motions, then sweeps pairs
 * and reports hits to the contact tracker, whose finish call drives the listeners. Measuring must
 * come first because a pair's sweep needs both motions from the same step.
 */
#include "engine/physics/physics_world_2d.h"

#include "engine/core/game_object.h"
#include "engine/physics/geometry.h"
#include "engine/physics/trigger_listener.h"

namespace engine {

PhysicsWorld2D::~PhysicsWorld2D() {
  for (Entry& e : entries_) {
    if (Collider2D* c = e.collider.get()) c->world_ = nullptr;
  }
}

void PhysicsWorld2D::add(Collider2D& collider) {
  if (collider.world_ == this) return;
  std::size_t slot = entries_.size();
  if (!free_slots_.empty()) {
    slot = free_slots_.back();
    free_slots_.pop_back();
    // A reused slot starts from a blank entry, so the newcomer inherits neither the old id nor its
    // sweep history.
    entries_[slot] = Entry{};
  } else {
    entries_.emplace_back();
  }
  entries_[slot].collider = Handle<Collider2D>(collider);
  entries_[slot].id = ++next_id_;
  collider.world_ = this;
  collider.slot_ = slot;
}

void PhysicsWorld2D::remove(Collider2D& collider) {
  if (collider.world_ != this) return;
  collider.world_ = nullptr;
  // The slot is emptied, not erased, because other colliders hold indices into the same vector.
  entries_[collider.slot_].collider.reset();
  entries_[collider.slot_].usable = false;
  free_slots_.push_back(collider.slot_);
}

void PhysicsWorld2D::after_physics_step() {
  ++step_;
  for (Entry& e : entries_) {
    const Collider2D* c = e.collider.get();
    e.usable = c && !destroy_pending_in_chain(c->game_object());
    if (!e.usable) continue;
    e.rect = c->world_rect();
    if (c->is_body) {
      // Motion counts only across consecutive steps: last measured in step 4, a body sweeps in
      // step 5, but if it skips 5 it has zero motion in 6.
      const bool continues = e.last_step != 0 && e.last_step + 1 == step_;
      e.motion = continues ? e.rect.center - e.last_center : Vec2(0);
      e.last_center = e.rect.center;
      e.last_step = step_;
    } else {
      e.motion = Vec2(0);
    }
  }
  for (std::size_t sa = 0; sa < entries_.size(); ++sa) {
    const Entry& a = entries_[sa];
    if (!a.usable || !a.collider->is_body) continue;
    for (std::size_t sb = 0; sb < entries_.size(); ++sb) {
      const Entry& b = entries_[sb];
      if (sb == sa || !b.usable) continue;
      if (!a.collider->is_trigger && !b.collider->is_trigger) continue;
      // Two bodies: one pass per pair, from the side registered first.
      if (b.collider->is_body && b.id < a.id) continue;
      // Subtracting motions treats b as still: if a moved 3 and b moved 1 along x, the sweep
      // covers 2.
      if (const auto when = sweep_overlap_rects(a.rect.center, a.rect.half, b.rect.center,
                                                b.rect.half, a.motion - b.motion)) {
        contacts_.touched(a.collider, a.id, b.collider, b.id, *when);
      }
    }
  }
  contacts_.finish([](ContactKind kind, const Handle<Collider2D>& a, const Handle<Collider2D>& b) {
    auto call = [kind](TriggerListener2D& listener, Collider2D& other) {
      switch (kind) {
        case ContactKind::enter:
          listener.on_trigger_enter_2d(other);
          break;
        case ContactKind::stay:
          listener.on_trigger_stay_2d(other);
          break;
        case ContactKind::exit:
          listener.on_trigger_exit_2d(other);
          break;
      }
    };
    auto notify = [&call](const Handle<Collider2D>& self, const Handle<Collider2D>& other) {
      // The first notification may destroy either collider, so the handle is resolved again for
      // each side.
      if (Collider2D* c = self.get()) {
        call_listeners<TriggerListener2D>(Handle<GameObject>(c->game_object()), other, call);
      }
    };
    notify(a, b);
    notify(b, a);
  });
}

}  // namespace engine
