/*
 * Maps short keys to child objects and switches them on or off. Creation looks up the child named
 * in each kLayers entry and stores a handle in the member that the entry points to. layer() walks
 * the same table to turn a key into an object, and the open and close methods go through it. A
 * layer that needs an action gets it through its LayerActionContent, which decides when to run it.
 */
#include "ui/layer_group.h"

#include <string>
#include <utility>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "rewards/tolvani_ads_manager.h"

namespace pondrix {
namespace {

// LayerActionContent does not derive from a component type, so each component is tested with
// dynamic_cast, which can cross over to a second base class. The first match wins.
template <typename T>
T* find_content(engine::GameObject& object) {
  for (const auto& c : object.components()) {
    if (auto* found = dynamic_cast<T*>(c.get())) return found;
  }
  return nullptr;
}

}  // namespace

// A new layer needs an entry here, a handle member for it, and a larger array size here and in
// layer_children.
const std::array<LayerGroup::Entry, 10> LayerGroup::kLayers = {{
    {"Store", "Store", &LayerGroup::store_layer},
    {"Load", "Loading", &LayerGroup::load},
    {"Success", "Success", &LayerGroup::success},
    {"Failed", "Failed", &LayerGroup::failed},
    {"Skip", "SkipGame", &LayerGroup::skip_tips},
    {"AddStar", "GetStar", &LayerGroup::add_star},
    {"Set", "SetLayer", &LayerGroup::set},
    {"Door", "Door", &LayerGroup::door},
    {"PH", "PH", &LayerGroup::ph},
    {"Step", "Step", &LayerGroup::step},
}};

std::array<std::string_view, 10> LayerGroup::layer_children() {
  std::array<std::string_view, 10> out;
  for (std::size_t i = 0; i < kLayers.size(); ++i) out[i] = kLayers[i].child;
  return out;
}

void LayerGroup::on_create() {
  instance = engine::Handle<LayerGroup>(this);
  for (const Entry& e : kLayers) {
    engine::GameObject* child = game_object().find(e.child);
    if (!child) engine::log_error("layer \"" + std::string(e.child) + "\" is missing");
    // A missing child leaves an empty handle, so layer() returns null for its key and opening or
    // closing it does nothing.
    this->*e.field = engine::Handle<engine::GameObject>(child);
  }
}

void LayerGroup::on_destroy() {
  if (instance.get() == this) instance.reset();
}

engine::GameObject* LayerGroup::layer(std::string_view key) const {
  for (const Entry& e : kLayers) {
    if (e.key == key) return (this->*e.field).get();
  }
  return nullptr;
}

void LayerGroup::open_layer(std::string_view name) {
  if (name == "PH") return;  // the stamina window needs the action that starts the level
  if (engine::GameObject* target = layer(name)) target->set_active(true);
}

void LayerGroup::open_layer(std::string_view name, std::function<void()> action) {
  if (name != "Load" && name != "PH") return;
  engine::GameObject* target = layer(name);
  if (!target) return;
  // The curtain starts its fade when it is enabled and takes the action after; opening it again
  // while it shows replaces the action without restarting the fade. The stamina window shows
  // itself in init.
  if (name == "Load") target->set_active(true);
  if (auto* content = find_content<LayerActionContent>(*target)) {
    content->init(std::move(action));
  } else {
    engine::log_error("layer \"" + std::string(name) + "\" has nothing to take its action");
  }
}

void LayerGroup::close_layer(std::string_view name) {
  if (name != "Skip" && name != "AddStar") return;
  if (engine::GameObject* target = layer(name)) target->set_active(false);
}

void LayerGroup::SetYingsi() {
  TolvaniAdsManager::ShowBanner(100);
}

}  // namespace pondrix
