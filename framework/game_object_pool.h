#pragma once

#include <cstddef>
#include <memory>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/math.h"
#include "framework/object_pool.h"

namespace pondrix {

// One configured entry of the pool: a template and the copies made of it at initialisation.
struct pool {
  // The template object ("template" itself is a keyword).
  engine::Handle<engine::GameObject> template_;
  int count = 0;
};

// Copies of templates made in advance and handed out on request. The hub initialises it once;
// the asset registry obtains every level item and effect through it. Copies that are not handed
// out wait inactive under `root`; a copy handed out belongs to the caller, who gives it back or
// destroys it instead (a retired board gives its items back, effects end themselves). A copy
// given back is handed out again as it is: the caller puts it back in its template's state. A
// destroyed copy's slot is free again and gets a fresh copy on its turn.
//
// Every operation has a static form that forwards to the singleton and an instance form with
// the suffix NonStatic.
class GameObjectPool : public engine::Component {
 public:
  using Pool = ObjectPool<engine::Handle<engine::GameObject>>;

  [[nodiscard]] static GameObjectPool* Instance() { return instance; }

  // Parent of every copy the pool makes and of every object given back; a live, active scene
  // object (copies are kept inactive by their own flag). Unset: the scene's top level.
  engine::Handle<engine::GameObject> root;
  // The configured entries, in scene order.
  std::vector<::pondrix::pool> pool;

  void Init();

  static void WarmPool(engine::GameObject& prefab, int size, bool isActive);
  void WarmPoolNonStatic(engine::GameObject& prefab, int size, bool isActive);

  // A copy of `prefab` placed at the world position and rotation given (the first form: origin,
  // no rotation) and activated. nullptr only when no copy can be made (the template is gone).
  static engine::GameObject* CreateObject(engine::GameObject& prefab);
  static engine::GameObject* CreateObject(engine::GameObject& prefab, const engine::Vec3& position,
                                          const engine::Quat& rotation);
  engine::GameObject* CreateObjectNonStatic(engine::GameObject& prefab);
  engine::GameObject* CreateObjectNonStatic(engine::GameObject& prefab,
                                            const engine::Vec3& position,
                                            const engine::Quat& rotation);
  // A copy of `prefab` made the last child of `parent` and activated there, with the local place
  // it had in the pool: for a caller that places it itself. nullptr as above.
  static engine::GameObject* CreateObject(engine::GameObject& prefab, engine::GameObject& parent);
  engine::GameObject* CreateObjectNonStatic(engine::GameObject& prefab, engine::GameObject& parent);
  // The same for the first configured entry whose template is named `name`; nullptr (logged)
  // when there is none.
  static engine::GameObject* CreateObject(std::string_view name);
  static engine::GameObject* CreateObject(std::string_view name, const engine::Vec3& position,
                                          const engine::Quat& rotation);
  engine::GameObject* CreateObjectNonStatic(std::string_view name);
  engine::GameObject* CreateObjectNonStatic(std::string_view name, const engine::Vec3& position,
                                            const engine::Quat& rotation);

  // Takes an object back under `root`, inactive, keeping its local place (a copy handed out
  // again is placed anew). One the pool never handed out is only moved and deactivated.
  static void ReleaseObject(engine::GameObject& object);
  void ReleaseObjectNonStatic(engine::GameObject& object);
  // Takes back a copy the pool handed out, as ReleaseObject does, and returns its template; any
  // other object is left where and as it is, and null returned.
  [[nodiscard]] const engine::GameObject* take_back(engine::GameObject& copy);

  // Copies of `prefab` made ahead of need, at most `most` of them, until its pool holds `free`
  // that are not handed out; returns how many it made. They wait under `root` as copies given
  // back do, inactive, their hooks not yet run: for a caller that has time to spare now and
  // will soon ask for that many at once.
  int make_spares(engine::GameObject& prefab, int free, int most);
  // Lets every copy of `prefab` go when none is handed out: they are destroyed (at the frame's
  // sweep) and its pool starts empty again, as before its first request. Returns how many went.
  int drop_copies(const engine::GameObject& prefab);
  // The template of a copy the pool handed out and has not had back; null for any other object.
  [[nodiscard]] engine::Handle<engine::GameObject> template_of(
      const engine::GameObject& copy) const;

  // One log line per pool: template name, copies in use, copies in all.
  static void ShowLog();
  void ShowLogNonStatic() const;

  // The pool of `prefab`, if it has one.
  [[nodiscard]] const Pool* pool_of(const engine::GameObject& prefab) const;
  // How many handed-out copies the pool keeps track of: those alive and not given back.
  [[nodiscard]] std::size_t tracked_copies() const;
  // How many copies the pool keeps in all, handed out or waiting: what its memory follows.
  [[nodiscard]] std::size_t kept_copies() const;

  [[nodiscard]] const char* type_name() const override { return "GameObjectPool"; }

 protected:
  void on_destroy() override;

 private:
  using Key = const engine::ObjectControl*;
  struct TemplateEntry {
    engine::Handle<engine::GameObject> prefab;
    std::shared_ptr<Pool> items;
  };

  [[nodiscard]] engine::Handle<engine::GameObject> InstantiateTemplate(engine::GameObject& prefab,
                                                                       bool isActive);
  void put_under_root(engine::GameObject& object);
  // The pool of `prefab`, made empty (with the factory a first request would give it) when it
  // has none yet.
  Pool& pool_for(engine::GameObject& prefab);
  // A free copy of `prefab` (made if need be), given its place by `place(copy)`, then activated.
  template <typename Place>
  engine::GameObject* hand_out(engine::GameObject& prefab, const Place& place);
  // The entry whose pool holds `copy`, or is `items`, among the current and the replaced ones;
  // null if none.
  [[nodiscard]] const TemplateEntry* holder_of(const engine::GameObject& copy) const;
  [[nodiscard]] const TemplateEntry* entry_of(const Pool* items) const;
  // `count(pool)` summed over the current and the replaced pools.
  template <typename Count>
  [[nodiscard]] std::size_t sum_over_pools(const Count& count) const {
    std::size_t sum = 0;
    for (const std::vector<TemplateEntry>* entries : {&templates_, &replaced_}) {
      for (const TemplateEntry& entry : *entries) {
        sum += static_cast<std::size_t>(count(*entry.items));
      }
    }
    return sum;
  }

  static inline GameObjectPool* instance = nullptr;

  // Template -> its pool, in the order templates were first warmed (for ShowLog). A copy handed
  // out carries its pool's note, so giving it back looks at the few pools instead of a table of
  // every copy.
  std::vector<TemplateEntry> templates_;
  std::unordered_map<Key, std::size_t> templateLookup;
  // Pools replaced by a second warming of their template: copies they handed out still come
  // back to them.
  std::vector<TemplateEntry> replaced_;
  // Copies are built here, outside the live scene, so that their hooks first run when they
  // reach `root` active.
  engine::Handle<engine::GameObject> staging_;
};

}  // namespace pondrix
