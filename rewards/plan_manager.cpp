#include "rewards/plan_manager.h"

namespace pondrix {
namespace {

engine::Routine capture_at_end_of_frame(int* taken) {
  co_await engine::end_of_frame();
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
  start_routine(capture_at_end_of_frame(&captures_taken_));
}

}  // namespace pondrix
