#pragma once

#include <optional>
#include <string>

#include "engine/core/game_object.h"
#include "engine/platform/settings_store.h"
#include "engine/platform/system_language.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "framework/game_object_pool.h"
#include "framework/zorvane.h"
#include "tests/support/scene_fixture.h"

namespace pondrix::testing_support {

// A scene with the hub (and its pool) on a scratch settings store, in English unless a test
// says otherwise, and an interface canvas.
class UiFixture : public SceneFixture {
 protected:
  void SetUp() override {
    engine::platform::set_locales_for_tests(std::vector<engine::platform::Locale>{{"en", "US"}});
    engine::GameObject& hub_object = scene->create_object("Zorvane");
    auto& pool = hub_object.add_component<GameObjectPool>();
    pool.root = hub_object;
    hub = &hub_object.add_component<Zorvane>();
    hub->pool = pool;
    canvas = &scene->create_object("Canvas");
    canvas->add_component<engine::Canvas>();
    hub->canvas = *canvas;
  }
  void TearDown() override {
    SceneFixture::TearDown();
    engine::platform::set_locales_for_tests(std::nullopt);
  }

  [[nodiscard]] PlayerData& record() const { return hub->player_data; }
  // The record as the store holds it now.
  [[nodiscard]] std::string saved() const { return store.get_string(record().key()); }

  // A child of the canvas (or of `parent`) with a rectangle of `size` centred at `at`, in
  // canvas units from the bottom left.
  static engine::GameObject& element(engine::GameObject& parent, const char* name, engine::Vec2 at,
                                     engine::Vec2 size = {80, 80}) {
    engine::GameObject& e = parent.create_child(name);
    auto& r = e.add_component<engine::RectTransform>();
    r.anchor_min = r.anchor_max = {0, 0};
    r.anchored_position = at;
    r.size_delta = size;
    return e;
  }

  engine::MemorySettingsStore store;
  engine::ScopedSettingsStore scope{store};
  Zorvane* hub = nullptr;
  engine::GameObject* canvas = nullptr;
};

}  // namespace pondrix::testing_support
