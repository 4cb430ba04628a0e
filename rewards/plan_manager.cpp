#include "rewards/plan_manager.h"

#include "engine/core/scene.h"
#include "engine/render/screen_capture.h"

namespace pondrix {
namespace {

// The request is made at the end of the frame, so the picture holds everything that frame drew.
engine::Routine capture_at_end_of_frame(engine::Scene* scene, engine::TexturePtr* kept,
                                        int* taken) {
  co_await engine::end_of_frame();
  *kept = scene->service<engine::ScreenCapture>().request();
  ++*taken;
}

}  // namespace

void PlanManager::on_create() {
  instance = this;
}

void PlanManager::on_destroy() {
  if (instance == this) instance = nullptr;
}

void PlanManager::SetCapture() {
  start_routine(capture_at_end_of_frame(&scene(), &capture_, &captures_taken_));
}

}  // namespace pondrix
