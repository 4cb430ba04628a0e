#pragma once

#include <array>
#include <functional>
#include <string_view>

#include "engine/core/component.h"
#include "engine/core/object.h"

namespace engine {
class GameObject;
}

namespace pondrix {

// The content component of a layer that opens with an action to run once the player is done
// with it (the stamina window runs it when the player takes one of its offers).
class LayerActionContent {
 public:
  virtual ~LayerActionContent() = default;
  virtual void init(std::function<void()> action) = 0;
};

// The one place that shows and hides the interface's full-screen layers by a short key. The ten
// layers are children of this component's object, found once by name at creation; they start
// inactive. Keys match exactly and case-sensitively, and differ from the child names for "Load"
// ("Loading"), "Skip" ("SkipGame"), "AddStar" ("GetStar") and "Set" ("SetLayer"). A key that is
// not in the table is ignored without a message.
class LayerGroup : public engine::Component {
 public:
  [[nodiscard]] static LayerGroup* Instance() { return instance.get(); }

  // Activates the layer of the key: "Set", "Step", "Failed", "Load", "Success", "Store",
  // "AddStar", "Door", "Skip". "PH" is not opened this way.
  void open_layer(std::string_view name);
  // "Load": activates the loading curtain and hands it `action`, which it runs once after it
  // has covered the screen for 2 seconds and faded out. "PH": the stamina window takes `action`
  // and shows itself. Any other key does nothing.
  void open_layer(std::string_view name, std::function<void()> action);
  // Deactivates "Skip" or "AddStar"; the other layers close themselves.
  void close_layer(std::string_view name);
  // Asks the native side for banner 100; a scene button may be bound to it.
  void SetYingsi();

  // The layer object of a key, or null (tests, and scene code that wires the layers).
  [[nodiscard]] engine::GameObject* layer(std::string_view key) const;
  // The child names of the ten layers, in table order: what the layout must provide.
  [[nodiscard]] static std::array<std::string_view, 10> layer_children();

  [[nodiscard]] const char* type_name() const override { return "LayerGroup"; }

 protected:
  void on_create() override;
  void on_destroy() override;

 private:
  struct Entry {
    std::string_view key;
    std::string_view child;
    engine::Handle<engine::GameObject> LayerGroup::*field;
  };
  static const std::array<Entry, 10> kLayers;

  static inline engine::Handle<LayerGroup> instance;

  engine::Handle<engine::GameObject> store_layer;
  engine::Handle<engine::GameObject> load;
  engine::Handle<engine::GameObject> success;
  engine::Handle<engine::GameObject> failed;
  engine::Handle<engine::GameObject> skip_tips;
  engine::Handle<engine::GameObject> add_star;
  engine::Handle<engine::GameObject> set;
  engine::Handle<engine::GameObject> door;
  engine::Handle<engine::GameObject> ph;
  engine::Handle<engine::GameObject> step;
};

}  // namespace pondrix
