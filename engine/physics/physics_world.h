#pragma once

#include <cstdint>
#include <limits>
#include <optional>
#include <span>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/physics/collider.h"
#include "engine/physics/contact_tracker.h"
#include "engine/physics/geometry.h"
#include "engine/physics/spatial_grid.h"

namespace engine {

class Rigidbody;

// One bit per layer (0-31).
using LayerMask = std::uint32_t;
inline constexpr LayerMask kAllLayers = 0xFFFFFFFFu;
[[nodiscard]] constexpr LayerMask layer_bit(int layer) {
  return layer >= 0 && layer < 32 ? LayerMask{1} << layer : 0;
}

// Whether a ray cast sees trigger colliders.
enum class Triggers { ignore, include };

struct Ray {
  Vec3 origin{0};
  Vec3 direction{0, 0, 1};  // any length; casts normalise it
};

struct RaycastHit {
  float distance = 0;
  Vec3 point{0};
  Vec3 normal{0};  // outward, at the point where the ray enters the collider
  Handle<Collider> collider;
};

// The scene's 3D physics: ray casts, and trigger contacts after each physics step. Reach it with
// `scene.service<PhysicsWorld>()`; colliders and bodies register themselves when enabled.
//
// Queries always see the scene as it stands: the world keeps each collider's world shape and
// checks, on every query, that the transforms of the collider's parent chain (by their change
// counters) and its designer values are unchanged, rebuilding the shape where they are not. Nothing needs syncing by hand.
// The shapes' bounds sit in a grid, so that a ray tests only the colliders in the cells it
// crosses and a moving body only those in the cells it sweeps.
//
// Contacts (after the physics-step hooks of each step, before the routines that wait for the
// step): each body collider is swept from where it stood after the previous step to where it
// stands now, against every collider it may touch (a trigger, or, when the body's collider is
// itself a trigger, any collider); a pair needs a body on at least one side and a trigger on at
// least one side, and two colliders of one body never pair. When both sides are bodies the
// sweep follows their relative motion. A collider that has just started to take part, or whose
// body teleported, is taken where it stands. Callbacks go to TriggerListener components; the
// order and pairing rules are those of ContactTracker. Solid colliders do not push each other.
class PhysicsWorld : public SceneService {
 public:
  explicit PhysicsWorld(Scene& scene) : SceneService(scene) {}
  ~PhysicsWorld() override;

  // The nearest collider on a layer of `mask` that the ray enters within `max_distance`. A
  // collider that contains the ray's origin is never reported; a zero or non-finite direction
  // hits nothing. Equal distances go to the collider that registered first.
  [[nodiscard]] std::optional<RaycastHit> raycast(
      const Ray& ray, float max_distance = std::numeric_limits<float>::infinity(),
      LayerMask mask = kAllLayers, Triggers triggers = Triggers::ignore);
  // Every such collider, nearest first.
  [[nodiscard]] std::vector<RaycastHit> raycast_all(
      const Ray& ray, float max_distance = std::numeric_limits<float>::infinity(),
      LayerMask mask = kAllLayers, Triggers triggers = Triggers::ignore);
  // Rays from one origin, such as a board cell's look in eight directions: `hits[i]` becomes the
  // collider raycast would report for `directions[i]` (null for none). The colliders within a
  // cell of the origin are gathered once for all the rays, so a ray that hits one of them costs
  // a few exact tests instead of a walk through the grid; a ray that meets none of them is cast
  // on its own. The pointers are for use at once: they do not outlive a change to the scene.
  void raycast_fan(const Vec3& origin, std::span<const Vec3> directions, float max_distance,
                   LayerMask mask, Triggers triggers, std::span<const Collider*> hits);

  // A run of queries over a scene that does not change in between, such as the auto-tiling pass
  // that casts eight rays from every ground cell of a fresh board. While a Batch lives, the
  // world checks each collider once (when the batch begins, or when the collider first shows up)
  // instead of on every query, which makes each ray several times cheaper. Moving, re-parenting,
  // re-layering or destroying colliders while a batch is open is a mistake: the batch does not see
  // it (a collider disabled or destroyed at once still drops out safely). Batches nest.
  class Batch {
   public:
    explicit Batch(PhysicsWorld& world);
    ~Batch();
    Batch(const Batch&) = delete;
    Batch& operator=(const Batch&) = delete;

   private:
    PhysicsWorld* world_;
  };

  void after_physics_step() override;

  // Room for `colliders` more colliders than the world holds now, made at once: a scene that is
  // about to add many together (a board built while the one it replaces still stands) grows the
  // world where it has time instead of in the frame that adds them. Colliders then take the
  // slots they would have taken anyway: those freed before, then the new ones in order.
  void make_room(std::size_t colliders);

  // Colliders taking part now, and trigger contacts currently held (for tests and tools).
  [[nodiscard]] std::size_t collider_count() const;
  [[nodiscard]] std::size_t contact_count() const { return contacts_.size(); }

 private:
  friend class Collider;
  friend class Rigidbody;

  // One link of a collider's parent chain as it was when the shape was built: the object and
  // the version of its transform then.
  struct Link {
    const GameObject* object = nullptr;
    std::uint64_t version = 0;
    bool operator==(const Link&) const = default;
  };
  // Parent chains up to this deep are checked link by link; deeper ones are rebuilt every time.
  static constexpr std::size_t kChainDepth = 6;
  // Laid out so that a query's walk over every entry touches as few cache lines as it can.
  struct Entry {
    // The collider and its object, null in a free slot: a collider leaves the world
    // (on_disable, or its destructor) before it goes. Handles to it are made when a query
    // hands one out, not kept here: a board's hundreds of colliders come and go with each build.
    Collider* raw = nullptr;
    const GameObject* object = nullptr;
    // Read at each refresh.
    bool usable = false;
    bool trigger = false;
    LayerMask layer = 0;
    // Cached shape and what it was built from.
    bool cached = false;
    std::uint64_t checked_in = 0;  // the batch in which it was last checked
    std::size_t depth = 0;
    Collider::ShapeParams params;
    Bounds bounds;
    Link chain[kChainDepth];
    WorldShape shape;
    std::uint64_t id = 0;
    // Sweep state: the body this collider moved with in the current step (kNoBody: none), its
    // motion during the step, and where it stood at the end of the last step it moved with one.
    std::size_t body = kNoBody;
    Vec3 motion{0};
    Vec3 last_center{0};
    std::uint64_t last_step = 0;
  };

  static constexpr std::size_t kNoBody = static_cast<std::size_t>(-1);

  void add(Collider& collider);
  void remove(Collider& collider);
  void add_body(Rigidbody& body);
  void remove_body(Rigidbody& body);

  // Brings the entry's shape (and its place in the grid) up to date; false when it takes no part
  // now.
  bool refresh(Entry& e);
  // The world matrix of an entry whose chain was just noted: its parent's from `parent_place_`
  // when the last shape built hung from the same chain, times its own local matrix.
  [[nodiscard]] Mat4 world_matrix(const Entry& e);
  // Whether the entry passes a query's filter, on its values as they stand or, inside a batch,
  // as they were when the batch checked them.
  [[nodiscard]] static bool passes(const Entry& e, LayerMask mask, Triggers triggers, bool batched);
  // Brings every shape a query with this filter may report up to date (inside a batch, only
  // those that came after its start); true inside a batch.
  bool prepare(LayerMask mask, Triggers triggers);
  // The colliders the ray from `origin` along the unit `direction` enters within `max_distance`,
  // handed to `visit(entry, hit, reach)` as the grid finds them; `visit` returns the reach from
  // then on. Shapes must be prepared for the filter.
  template <typename Visit>
  void cast(const Vec3& origin, const Vec3& direction, float max_distance, LayerMask mask,
            Triggers triggers, bool batched, Visit visit);
  // The first of them, with equal distances going to the collider that registered first.
  struct Nearest {
    const Entry* entry = nullptr;
    RayEntry hit;
  };
  [[nodiscard]] Nearest nearest(const Vec3& origin, const Vec3& direction, float max_distance,
                                LayerMask mask, Triggers triggers, bool batched);
  [[nodiscard]] static bool nearer(const Entry& e, const RayEntry& hit, const Nearest& best) {
    return !best.entry || hit.distance < best.hit.distance ||
           (hit.distance == best.hit.distance && e.id < best.entry->id);
  }
  void gather_body(Rigidbody& body, std::size_t index, GameObject& object, bool jumped);
  void deliver(ContactKind kind, const Handle<Collider>& a, const Handle<Collider>& b);

  std::vector<Entry> entries_;
  std::vector<std::size_t> free_slots_;
  std::vector<Handle<Rigidbody>> bodies_;
  std::vector<std::size_t> body_slots_;  // slots of this step's body colliders
  std::vector<std::size_t> candidates_;  // scratch: the colliders one body may touch
  // Scratch: the colliders around a fan's origin, with their bounds less the origin and the
  // origin in each one's frame, side by side for the fan's rays.
  struct NearCollider {
    Vec3 min_offset;
    Vec3 max_offset;
    Vec3 local_origin;
    const Entry* entry;
  };
  std::vector<NearCollider> near_;
  // Slots that entered the world while a batch was open, for the batch's next query to check.
  std::vector<std::size_t> late_slots_;
  // The parent chain (links above the collider's own object, up to the root) of the last shape
  // built, and that parent's world matrix. A board's cells hang from one parent, so a new board
  // works out that parent's place once instead of once per cell.
  struct ParentPlace {
    Link chain[kChainDepth];
    std::size_t depth = 0;  // 0: nothing noted
    Mat4 world{1};
  };
  ParentPlace parent_place_;
  // Cells of one unit, a board cell's size: a ray from a board cell to its neighbour looks at the
  // few boxes around the two (half as many as in cells of two units).
  SpatialGrid grid_{1.0f};
  ContactTracker<Collider> contacts_;
  std::uint64_t next_id_ = 0;
  std::uint64_t step_ = 0;
  int batch_depth_ = 0;
  std::uint64_t batch_ = 0;  // the open batch's number, counted from 1
};

}  // namespace engine
