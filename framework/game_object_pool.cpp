#include "framework/game_object_pool.h"

#include <algorithm>
#include <string>

#include "engine/core/log.h"
#include "engine/core/scene.h"

namespace pondrix {

using engine::GameObject;
using engine::Handle;

namespace {

GameObjectPool* singleton(const char* operation) {
  GameObjectPool* p = GameObjectPool::Instance();
  if (!p)
    engine::log_error(std::string("GameObjectPool.") + operation + ": the pool is not initialised");
  return p;
}

}  // namespace

void GameObjectPool::Init() {
  instance = this;
  templates_.clear();
  templateLookup.clear();
  replaced_.clear();
  for (const ::pondrix::pool& entry : pool) {
    if (!entry.template_) {
      engine::log_error("GameObjectPool: a configured entry has no template; skipped");
      continue;
    }
    WarmPoolNonStatic(*entry.template_, entry.count, false);
  }
}

void GameObjectPool::on_destroy() {
  // Another pool may have taken over the singleton through a later Init; its pointer must survive
  // this one's end.
  if (instance == this) instance = nullptr;
}

Handle<GameObject> GameObjectPool::InstantiateTemplate(GameObject& prefab, bool isActive) {
  engine::Scene& scene = prefab.scene();
  if (!staging_) staging_ = scene.create_store("GameObjectPool staging");
  GameObject& copy = scene.instantiate(prefab, staging_.get());
  // Has to come before the move to `root`: a copy still active on arrival would run its hooks
  // although it was meant to wait.
  copy.set_active(isActive);
  copy.set_parent(root.get(), /*keep_world=*/false);
  return copy;
}

void GameObjectPool::WarmPool(GameObject& prefab, int size, bool isActive) {
  if (GameObjectPool* p = singleton("WarmPool")) p->WarmPoolNonStatic(prefab, size, isActive);
}

void GameObjectPool::WarmPoolNonStatic(GameObject& prefab, int size, bool isActive) {
  const Handle<GameObject> source(prefab);
  auto factory = [this, source, isActive]() -> Handle<GameObject> {
    if (!source) return {};
    return InstantiateTemplate(*source, isActive);
  };
  auto made = std::make_shared<Pool>(std::move(factory), size);
  const Key key = prefab.control().get();
  // A template configured twice keeps its first place; its earlier copies stay where they are
  // and are never handed out.
  if (const auto it = templateLookup.find(key); it != templateLookup.end()) {
    TemplateEntry& entry = templates_[it->second];
    if (entry.items->CountUsedItems() > 0) replaced_.push_back(entry);
    entry.items = std::move(made);
  } else {
    templateLookup.emplace(key, templates_.size());
    templates_.push_back({source, std::move(made)});
  }
}

GameObject* GameObjectPool::CreateObject(GameObject& prefab) {
  GameObjectPool* p = singleton("CreateObject");
  return p ? p->CreateObjectNonStatic(prefab) : nullptr;
}

GameObject* GameObjectPool::CreateObject(GameObject& prefab, const engine::Vec3& position,
                                         const engine::Quat& rotation) {
  GameObjectPool* p = singleton("CreateObject");
  return p ? p->CreateObjectNonStatic(prefab, position, rotation) : nullptr;
}

GameObject* GameObjectPool::CreateObject(GameObject& prefab, GameObject& parent) {
  GameObjectPool* p = singleton("CreateObject");
  return p ? p->CreateObjectNonStatic(prefab, parent) : nullptr;
}

GameObject* GameObjectPool::CreateObject(std::string_view name) {
  GameObjectPool* p = singleton("CreateObject");
  return p ? p->CreateObjectNonStatic(name) : nullptr;
}

GameObject* GameObjectPool::CreateObject(std::string_view name, const engine::Vec3& position,
                                         const engine::Quat& rotation) {
  GameObjectPool* p = singleton("CreateObject");
  return p ? p->CreateObjectNonStatic(name, position, rotation) : nullptr;
}

GameObject* GameObjectPool::CreateObjectNonStatic(GameObject& prefab) {
  return CreateObjectNonStatic(prefab, engine::Vec3(0), engine::Quat(1, 0, 0, 0));
}

GameObject* GameObjectPool::CreateObjectNonStatic(GameObject& prefab, const engine::Vec3& position,
                                                  const engine::Quat& rotation) {
  return hand_out(prefab, [&position, &rotation](GameObject& item) {
    item.transform().set_position(position);
    item.transform().set_rotation(rotation);
  });
}

GameObject* GameObjectPool::CreateObjectNonStatic(GameObject& prefab, GameObject& parent) {
  return hand_out(prefab,
                  [&parent](GameObject& item) { item.set_parent(&parent, /*keep_world=*/false); });
}

GameObjectPool::Pool& GameObjectPool::pool_for(GameObject& prefab) {
  const Key key = prefab.control().get();
  auto found = templateLookup.find(key);
  if (found == templateLookup.end()) {
    WarmPoolNonStatic(prefab, 0, true);
    found = templateLookup.find(key);
  }
  return *templates_[found->second].items;
}

template <typename Place>
GameObject* GameObjectPool::hand_out(GameObject& prefab, const Place& place) {
  // The pool itself, not the entry: the hooks below may warm other templates, and a pool
  // replaced meanwhile lives on among the replaced ones.
  Pool& items = pool_for(prefab);
  const Handle<GameObject> item = items.GetItem();
  if (!item) {
    engine::log_error("GameObjectPool: cannot make a copy of '" + prefab.name() + "'");
    return nullptr;
  }
  place(*item);
  item->set_active(true);
  return item.get();
}

GameObject* GameObjectPool::CreateObjectNonStatic(std::string_view name) {
  return CreateObjectNonStatic(name, engine::Vec3(0), engine::Quat(1, 0, 0, 0));
}

GameObject* GameObjectPool::CreateObjectNonStatic(std::string_view name,
                                                  const engine::Vec3& position,
                                                  const engine::Quat& rotation) {
  // Searches the configured entries alone, so a template warmed on demand cannot be found by name.
  // Unset or destroyed templates are skipped.
  for (const ::pondrix::pool& entry : pool) {
    if (entry.template_ && entry.template_->name() == name) {
      return CreateObjectNonStatic(*entry.template_, position, rotation);
    }
  }
  engine::log_error("GameObjectPool: no configured template is named '" + std::string(name) + "'");
  return nullptr;
}

void GameObjectPool::ReleaseObject(GameObject& object) {
  if (GameObjectPool* p = singleton("ReleaseObject")) p->ReleaseObjectNonStatic(object);
}

void GameObjectPool::put_under_root(GameObject& object) {
  // Inactive first, so that its hooks run where it was; its world place is of no use to anyone
  // while it waits.
  object.set_active(false);
  object.set_parent(root.get(), /*keep_world=*/false);
}

void GameObjectPool::ReleaseObjectNonStatic(GameObject& object) {
  if (take_back(object)) return;
  put_under_root(object);
}

const GameObjectPool::TemplateEntry* GameObjectPool::holder_of(const GameObject& copy) const {
  // A copy handed out names its pool as its watcher: the entries are told apart by that pointer,
  // without reaching into each pool (a board gives some 240 copies back, and there are as many
  // pools as templates).
  const engine::DeathWatcher* const watcher = copy.control()->watcher;
  if (!watcher) return nullptr;
  for (const std::vector<TemplateEntry>* entries : {&templates_, &replaced_}) {
    for (const TemplateEntry& entry : *entries) {
      if (entry.items->IsWatcher(watcher)) return entry.items->Holds(copy) ? &entry : nullptr;
    }
  }
  return nullptr;
}

const GameObjectPool::TemplateEntry* GameObjectPool::entry_of(const Pool* items) const {
  for (const std::vector<TemplateEntry>* entries : {&templates_, &replaced_}) {
    for (const TemplateEntry& entry : *entries) {
      if (entry.items.get() == items) return &entry;
    }
  }
  return nullptr;
}

const GameObject* GameObjectPool::take_back(GameObject& copy) {
  const TemplateEntry* holder = holder_of(copy);
  if (!holder) return nullptr;
  // Withdrawn before any hook runs: a hook may ask the pool for copies meanwhile, and must
  // neither be handed this one nor give it back a second time.
  Pool* const items = holder->items.get();
  const std::size_t slot = items->Withdraw(copy);
  put_under_root(copy);
  // The hooks may also have warmed templates (which moves the entries) or started the pool
  // afresh (which lets its pools go): the entry is found again, if it is still there.
  const TemplateEntry* entry = entry_of(items);
  if (!entry) return nullptr;
  items->FreeSlot(slot);
  return entry->prefab.get();
}

int GameObjectPool::make_spares(GameObject& prefab, int free, int most) {
  Pool& items = pool_for(prefab);
  int made = 0;
  // Made inactive, unlike the copies a request makes: nothing runs their hooks until one is
  // handed out and placed, as with a copy given back.
  for (; made < most && items.CountFreeItems() < free; ++made) {
    items.AddFree(InstantiateTemplate(prefab, /*isActive=*/false));
  }
  return made;
}

int GameObjectPool::drop_copies(const GameObject& prefab) {
  const auto it = templateLookup.find(prefab.control().get());
  if (it == templateLookup.end()) return 0;
  int dropped = 0;
  for (const Handle<GameObject>& copy : templates_[it->second].items->TakeAllFree()) {
    if (!copy) continue;
    copy->scene().destroy(*copy);
    ++dropped;
  }
  return dropped;
}

Handle<GameObject> GameObjectPool::template_of(const GameObject& copy) const {
  const TemplateEntry* holder = holder_of(copy);
  return holder ? holder->prefab : Handle<GameObject>();
}

std::size_t GameObjectPool::tracked_copies() const {
  return sum_over_pools([](const Pool& items) { return items.CountUsedItems(); });
}

std::size_t GameObjectPool::kept_copies() const {
  return sum_over_pools([](const Pool& items) { return items.Count(); });
}

void GameObjectPool::ShowLog() {
  if (const GameObjectPool* p = singleton("ShowLog")) p->ShowLogNonStatic();
}

void GameObjectPool::ShowLogNonStatic() const {
  for (const TemplateEntry& entry : templates_) {
    // A pool outlives its template in the table, so the name may no longer be available.
    const std::string name = entry.prefab ? entry.prefab->name() : "(destroyed)";
    engine::log("“游戏对象池”  预制体名称：" + name + "  " +
                std::to_string(entry.items->CountUsedItems()) + "个在被使用，共有" +
                std::to_string(entry.items->Count()) + "个");
  }
}

// Never warms a pool. Don't keep the pointer: warming the template again or rerunning Init can
// free the pool behind it.
const GameObjectPool::Pool* GameObjectPool::pool_of(const GameObject& prefab) const {
  const auto it = templateLookup.find(prefab.control().get());
  return it == templateLookup.end() ? nullptr : templates_[it->second].items.get();
}

}  // namespace pondrix
