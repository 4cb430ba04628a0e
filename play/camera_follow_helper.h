#pragma once

#include <cstdint>
#include <random>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/render/material.h"
#include "framework/event_controller.h"

namespace pondrix {

// On the camera rig. The camera itself stands still (each level frames its board by its field of
// view); this component gives the background plane, the child "Plane", a look drawn at random
// from `Materials` at creation and on every return to the main screen.
class CameraFollowHelper : public engine::Cloneable<CameraFollowHelper> {
 public:
  [[nodiscard]] static CameraFollowHelper* Instance() { return instance.get(); }
  static void set_Instance(CameraFollowHelper* helper) {
    instance = engine::Handle<CameraFollowHelper>(helper);
  }

  // Designer-set looks of the background. Empty: the plane keeps the material it has.
  std::vector<engine::MaterialPtr> Materials;

  // Gives "Plane" a material drawn uniformly from Materials.
  void go_main();

  // Makes the draws repeatable (tests); otherwise each run draws differently.
  void seed(std::uint32_t value) { random_.seed(value); }

  [[nodiscard]] const char* type_name() const override { return "CameraFollowHelper"; }

 protected:
  void on_create() override;
  void on_enable() override;
  void on_disable() override;
  void on_destroy() override;

 private:
  static inline engine::Handle<CameraFollowHelper> instance;

  EventHandler enter_main_action;
  std::mt19937 random_{std::random_device{}()};
};

}  // namespace pondrix
