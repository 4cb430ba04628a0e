#include "engine/physics/physics_world.h"

#include <algorithm>
#include <cassert>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/trigger_listener.h"

namespace engine {
namespace {

bool finite(const Vec3& v) {
  return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

bool has_live_body(const GameObject& object) {
  for (const auto& c : object.components()) {
    auto* body = c ? detail::component_cast<Rigidbody>(c.get()) : nullptr;
    if (body && body->is_active_and_enabled()) return true;
  }
  return false;
}

}  // namespace

PhysicsWorld::~PhysicsWorld() {
  for (Entry& e : entries_) {
    if (Collider* c = e.raw) c->world_ = nullptr;
  }
}

void PhysicsWorld::add(Collider& collider) {
  if (collider.world_ == this) return;
  std::size_t slot = entries_.size();
  if (!free_slots_.empty()) {
    slot = free_slots_.back();
    free_slots_.pop_back();
    // Afresh, but for the shape and what it was built from, which only a cached entry reads and
    // its first refresh builds anew (a board's hundreds of copies come and go with every build).
    Entry& e = entries_[slot];
    e.usable = false;
    e.trigger = false;
    e.layer = 0;
    e.cached = false;
    e.checked_in = 0;
    e.depth = 0;
    e.body = kNoBody;
    e.motion = Vec3(0);
    e.last_center = Vec3(0);
    e.last_step = 0;
  } else {
    entries_.emplace_back();
  }
  Entry& e = entries_[slot];
  e.raw = &collider;
  e.object = &collider.game_object();
  e.id = ++next_id_;
  collider.world_ = this;
  collider.slot_ = slot;
  if (batch_depth_ > 0) late_slots_.push_back(slot);
}

void PhysicsWorld::make_room(std::size_t colliders) {
  if (free_slots_.size() >= colliders) return;
  const std::size_t first = entries_.size();
  const std::size_t more = colliders - free_slots_.size();
  entries_.resize(first + more);
  // Slots are taken from the back: the new ones go before those freed already, the lowest last.
  std::vector<std::size_t> slots(more);
  for (std::size_t i = 0; i < more; ++i) slots[i] = first + more - 1 - i;
  free_slots_.insert(free_slots_.begin(), slots.begin(), slots.end());
}

void PhysicsWorld::remove(Collider& collider) {
  if (collider.world_ != this) return;
  collider.world_ = nullptr;
  Entry& e = entries_[collider.slot_];
  e.raw = nullptr;
  e.object = nullptr;
  e.cached = false;
  e.usable = false;
  grid_.remove(static_cast<SpatialGrid::Item>(collider.slot_));
  free_slots_.push_back(collider.slot_);
}

PhysicsWorld::Batch::Batch(PhysicsWorld& world) : world_(&world) {
  // Only the outermost batch refreshes; nested ones share its shapes. Transforms changed while it
  // is open go unnoticed for entries already stamped, while a collider added meanwhile is
  // refreshed by the first ray that considers it.
  if (world_->batch_depth_++ > 0) return;
  ++world_->batch_;
  for (Entry& e : world_->entries_) {
    if (e.raw) {
      world_->refresh(e);
      e.checked_in = world_->batch_;
    }
  }
}

PhysicsWorld::Batch::~Batch() {
  if (--world_->batch_depth_ == 0) world_->late_slots_.clear();
}

void PhysicsWorld::add_body(Rigidbody& body) {
  for (const auto& h : bodies_) {
    if (h.get() == &body) return;
  }
  bodies_.emplace_back(body);
}

void PhysicsWorld::remove_body(Rigidbody& body) {
  // Handles whose body is gone are dropped on the same pass.
  std::erase_if(bodies_, [&body](const Handle<Rigidbody>& h) { return !h || h.get() == &body; });
}

std::size_t PhysicsWorld::collider_count() const {
  return static_cast<std::size_t>(std::count_if(entries_.begin(), entries_.end(),
                                                [](const Entry& e) { return e.raw != nullptr; }));
}

bool PhysicsWorld::refresh(Entry& e) {
  const Collider* c = e.raw;
  if (!c) return e.usable = false;
  const auto slot = static_cast<SpatialGrid::Item>(&e - entries_.data());
  auto leave = [&] {
    grid_.remove(slot);
    return e.usable = false;
  };
  // The world shape is a function of the designer values and of the local transforms along the
  // parent chain, so an unchanged chain means an unchanged shape.
  bool same = e.cached && c->shape_params() == e.params;
  std::size_t depth = 0;
  for (const GameObject* o = e.object; o; o = o->parent(), ++depth) {
    if (o->destroy_pending()) return leave();
    if (!same) continue;
    if (depth >= e.depth) {
      same = false;
      continue;
    }
    const Link& link = e.chain[depth];
    same = link.object == o && link.version == o->transform().version();
  }
  if (!same || depth != e.depth) {
    e.depth = 0;
    const GameObject* o = e.object;
    for (; o && e.depth < kChainDepth; o = o->parent(), ++e.depth) {
      e.chain[e.depth] = {o, o->transform().version()};
    }
    // A chain too deep to hold is never taken as unchanged.
    if (o) e.depth = kChainDepth + 1;
    e.params = c->shape_params();
    e.shape = c->make_shape(world_matrix(e));
    e.bounds = e.shape.bounds();
    e.cached = true;
    grid_.place(slot, e.bounds);
  } else if (!e.usable) {
    grid_.place(slot, e.bounds);
  }
  e.trigger = c->is_trigger;
  e.layer = layer_bit(e.object->layer());
  return e.usable = true;
}

Mat4 PhysicsWorld::world_matrix(const Entry& e) {
  const Transform& own = e.object->transform();
  // Without a parent, or with a chain too deep to have been noted whole, there is nothing to
  // share.
  if (e.depth < 2 || e.depth > kChainDepth) return own.local_to_world();
  const Link* above = e.chain + 1;
  const std::size_t links = e.depth - 1;
  ParentPlace& p = parent_place_;
  // Versions are never reused, so the same objects at the same versions up to the root mean the
  // same parent matrix.
  if (p.depth != links || !std::equal(above, above + links, p.chain)) {
    p.world = above->object->transform().local_to_world();
    std::copy(above, above + links, p.chain);
    p.depth = links;
  }
  return p.world * own.local_matrix();
}

bool PhysicsWorld::passes(const Entry& e, LayerMask mask, Triggers triggers, bool batched) {
  if (batched) return (e.layer & mask) && !(e.trigger && triggers == Triggers::ignore);
  return (layer_bit(e.object->layer()) & mask) &&
         !(e.raw->is_trigger && triggers == Triggers::ignore);
}

bool PhysicsWorld::prepare(LayerMask mask, Triggers triggers) {
  // Shapes first, so that the grid holds every collider a ray may report where it stands now.
  // Inside a batch only the colliders that came after its start need a look; otherwise each one
  // that passes the filter does.
  if (batch_depth_ > 0) {
    for (const std::size_t slot : late_slots_) {
      Entry& e = entries_[slot];
      if (e.raw && e.checked_in != batch_) {
        refresh(e);
        e.checked_in = batch_;
      }
    }
    late_slots_.clear();
    return true;
  }
  for (Entry& e : entries_) {
    if (e.raw && passes(e, mask, triggers, false)) refresh(e);
  }
  return false;
}

template <typename Visit>
void PhysicsWorld::cast(const Vec3& origin, const Vec3& direction, float max_distance,
                        LayerMask mask, Triggers triggers, bool batched, Visit visit) {
  const RaySlabs slabs(origin, direction);
  grid_.along_ray(origin, direction, max_distance, [&](SpatialGrid::Item slot, float reach) {
    Entry& e = entries_[slot];
    if (!e.raw || !e.usable || !passes(e, mask, triggers, batched)) return reach;
    if (!slabs.meets(e.bounds, reach)) return reach;
    const std::optional<RayEntry> entry = ray_entry(e.shape, origin, direction);
    if (!entry || entry->distance > reach) return reach;
    return visit(e, *entry, reach);
  });
}

PhysicsWorld::Nearest PhysicsWorld::nearest(const Vec3& origin, const Vec3& direction,
                                            float max_distance, LayerMask mask, Triggers triggers,
                                            bool batched) {
  Nearest best;
  cast(origin, direction, max_distance, mask, triggers, batched,
       [&](const Entry& e, const RayEntry& entry, float reach) {
         // Slots are reused, so equal distances are settled by registration order, not slot order.
         if (nearer(e, entry, best)) best = {&e, entry};
         return std::min(reach, best.hit.distance);
       });
  return best;
}

namespace {

// The unit direction of a ray that can hit anything.
bool usable_ray(const Vec3& origin, const Vec3& direction, float max_distance, Vec3& unit) {
  const float length = glm::length(direction);
  if (!(length > 0) || !std::isfinite(length) || !finite(origin) || !(max_distance >= 0)) {
    return false;
  }
  unit = direction / length;
  return true;
}

}  // namespace

std::optional<RaycastHit> PhysicsWorld::raycast(const Ray& ray, float max_distance, LayerMask mask,
                                                Triggers triggers) {
  Vec3 unit;
  if (!usable_ray(ray.origin, ray.direction, max_distance, unit)) return std::nullopt;
  const bool batched = prepare(mask, triggers);
  const Nearest best = nearest(ray.origin, unit, max_distance, mask, triggers, batched);
  if (!best.entry) return std::nullopt;
  return RaycastHit{best.hit.distance, ray.origin + unit * best.hit.distance, best.hit.normal,
                    Handle<Collider>(best.entry->raw)};
}

std::vector<RaycastHit> PhysicsWorld::raycast_all(const Ray& ray, float max_distance,
                                                  LayerMask mask, Triggers triggers) {
  Vec3 unit;
  if (!usable_ray(ray.origin, ray.direction, max_distance, unit)) return {};
  const bool batched = prepare(mask, triggers);
  std::vector<std::pair<std::uint64_t, RaycastHit>> found;
  cast(ray.origin, unit, max_distance, mask, triggers, batched,
       [&](const Entry& e, const RayEntry& entry, float reach) {
         found.push_back({e.id, RaycastHit{entry.distance, ray.origin + unit * entry.distance,
                                           entry.normal, Handle<Collider>(e.raw)}});
         return reach;
       });
  std::sort(found.begin(), found.end(), [](const auto& x, const auto& y) {
    return x.second.distance != y.second.distance ? x.second.distance < y.second.distance
                                                  : x.first < y.first;
  });
  std::vector<RaycastHit> hits;
  hits.reserve(found.size());
  for (auto& f : found) hits.push_back(std::move(f.second));
  return hits;
}

void PhysicsWorld::raycast_fan(const Vec3& origin, std::span<const Vec3> directions,
                               float max_distance, LayerMask mask, Triggers triggers,
                               std::span<const Collider*> hits) {
  assert(hits.size() >= directions.size());
  std::fill(hits.begin(), hits.end(), nullptr);
  if (!finite(origin) || !(max_distance >= 0)) return;
  const bool batched = prepare(mask, triggers);
  // Every collider the rays may enter while they are within `reach` of the origin on every axis
  // sits in a grid cell that box overlaps. One that holds the origin is never reported, whatever
  // the direction.
  const float reach = grid_.cell_size();
  const Bounds around{origin - Vec3(reach), origin + Vec3(reach)};
  near_.clear();
  grid_.within(around, [&](SpatialGrid::Item slot) {
    const Entry& e = entries_[slot];
    if (!e.raw || !e.usable || !passes(e, mask, triggers, batched)) return;
    const WorldShape& shape = e.shape;
    const Vec3 local = shape.to_local(origin - shape.center);
    const bool holds_origin =
        shape.kind == WorldShape::Kind::box ? shape.box_holds(local) : shape.contains(origin);
    if (!holds_origin) near_.push_back({e.bounds.min - origin, e.bounds.max - origin, local, &e});
  });
  for (std::size_t i = 0; i < directions.size(); ++i) {
    Vec3 unit;
    if (!usable_ray(origin, directions[i], max_distance, unit)) continue;
    // How far the ray stays within the gathered reach, less a margin for rounding.
    const float inside =
        0.999f * reach / std::max({std::abs(unit.x), std::abs(unit.y), std::abs(unit.z)});
    const RaySlabs slabs(origin, unit);
    Nearest best;
    for (const NearCollider& n : near_) {
      if (!slabs.meets_offset(n.min_offset, n.max_offset, max_distance)) continue;
      const WorldShape& shape = n.entry->shape;
      const std::optional<RayEntry> entry =
          shape.kind == WorldShape::Kind::box
              ? box_ray_entry(shape, n.local_origin, shape.to_local(unit))
              : ray_entry(shape, origin, unit);
      if (entry && entry->distance <= max_distance && nearer(*n.entry, *entry, best)) {
        best = {n.entry, *entry};
      }
    }
    // A hit before the ray leaves the gathered reach has nothing nearer beyond it, and a ray
    // that finds no filed collider beyond the gathered cells has seen all it can meet (those
    // filed everywhere are gathered too); otherwise the ray is walked through the grid like any
    // other.
    const bool settled = best.entry ? best.hit.distance < inside : max_distance < inside;
    if (!settled && !grid_.nothing_beyond(around, origin, unit)) {
      best = nearest(origin, unit, max_distance, mask, triggers, batched);
    }
    if (best.entry) hits[i] = best.entry->raw;
  }
}

void PhysicsWorld::gather_body(Rigidbody& body, std::size_t index, GameObject& object,
                               bool jumped) {
  for (const auto& component : object.components()) {
    auto* c = component ? detail::component_cast<Collider>(component.get()) : nullptr;
    if (!c || c->world_ != this) continue;
    Entry& e = entries_[c->slot_];
    if (!e.usable || e.body != kNoBody) continue;
    e.body = index;
    // Swept only from a place it held as part of a body at the end of the previous step.
    const bool continues = !jumped && e.last_step != 0 && e.last_step + 1 == step_;
    e.motion = continues ? e.shape.center - e.last_center : Vec3(0);
    e.last_center = e.shape.center;
    e.last_step = step_;
    body_slots_.push_back(c->slot_);
  }
  for (std::size_t i = 0; i < object.child_count(); ++i) {
    GameObject* child = object.child(i);
    // A nested body carries its own colliders.
    if (!child->active_self() || has_live_body(*child)) continue;
    gather_body(body, index, *child, jumped);
  }
}

void PhysicsWorld::after_physics_step() {
  ++step_;
  for (Entry& e : entries_) {
    if (e.raw) refresh(e);
    e.body = kNoBody;
  }
  body_slots_.clear();
  for (std::size_t i = 0; i < bodies_.size(); ++i) {
    Rigidbody* body = bodies_[i].get();
    if (!body || !body->is_active_and_enabled() || destroy_pending_in_chain(body->game_object())) {
      continue;
    }
    const bool jumped = body->jumped_;
    body->jumped_ = false;
    gather_body(*body, i, body->game_object(), jumped);
  }

  for (const std::size_t sa : body_slots_) {
    const Entry& a = entries_[sa];
    const Bounds a_swept = a.bounds.merged(a.bounds.moved(-a.motion));
    // Another body's collider is found where it stands now; its own sweep may reach further
    // back, so the search covers the longest motion of this step's bodies as well.
    Bounds search = a_swept;
    for (const std::size_t other : body_slots_) {
      const Vec3 back = glm::abs(entries_[other].motion);
      search = {glm::min(search.min, a_swept.min - back), glm::max(search.max, a_swept.max + back)};
    }
    candidates_.clear();
    grid_.within(search, [this](SpatialGrid::Item slot) { candidates_.push_back(slot); });
    // In slot order, as a walk over every collider would have found them: contacts of one
    // moment are delivered in the order they are found.
    std::sort(candidates_.begin(), candidates_.end());
    for (const std::size_t sb : candidates_) {
      const Entry& b = entries_[sb];
      if (sb == sa || !b.raw || !b.usable || (!a.trigger && !b.trigger)) continue;
      Vec3 motion = a.motion;
      if (b.body != kNoBody) {
        // Two bodies: one pass per pair (from the side registered first), on relative motion.
        if (b.body == a.body || b.id < a.id) continue;
        if (!a_swept.intersects(b.bounds.merged(b.bounds.moved(-b.motion)))) continue;
        motion -= b.motion;
      } else if (!a_swept.intersects(b.bounds)) {
        continue;
      }
      if (const auto when = sweep_overlap(a.shape, b.shape, motion)) {
        contacts_.touched(Handle<Collider>(a.raw), a.id, Handle<Collider>(b.raw), b.id, *when);
      }
    }
  }
  contacts_.finish([this](ContactKind kind, const Handle<Collider>& a, const Handle<Collider>& b) {
    deliver(kind, a, b);
  });
}

void PhysicsWorld::deliver(ContactKind kind, const Handle<Collider>& a, const Handle<Collider>& b) {
  auto call = [kind](TriggerListener& listener, Collider& other) {
    switch (kind) {
      case ContactKind::enter:
        listener.on_trigger_enter(other);
        break;
      case ContactKind::stay:
        listener.on_trigger_stay(other);
        break;
      case ContactKind::exit:
        listener.on_trigger_exit(other);
        break;
    }
  };
  // Tells one side: listeners on the collider's own object first, then those on its body's object.
  // Both handles are taken before any call, because a callback may destroy the collider.
  auto notify = [&call](const Handle<Collider>& self, const Handle<Collider>& other) {
    Collider* c = self.get();
    if (!c || !other) return;
    const Handle<GameObject> own(c->game_object());
    Handle<GameObject> body_object;
    // When the body sits on the collider's own object, the second round is left out so that no
    // listener hears the event twice.
    if (Rigidbody* body = c->attached_rigidbody(); body && &body->game_object() != own.get()) {
      body_object = Handle<GameObject>(body->game_object());
    }
    call_listeners<TriggerListener>(own, other, call);
    if (body_object) call_listeners<TriggerListener>(body_object, other, call);
  };
  notify(a, b);
  notify(b, a);
}

}  // namespace engine
