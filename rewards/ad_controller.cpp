#include "rewards/ad_controller.h"

#include <string>
#include <utility>

#include "engine/core/log.h"
#include "rewards/tolvani_ads_manager.h"

namespace pondrix {
namespace {

std::vector<int>& requests() {
  static std::vector<int> list;
  return list;
}

}  // namespace

void ADController::get_more_ad(int id) {
  requests().push_back(id);
  // The remote caps that decide whether a video plays arrive with the reward-panel manager;
  // until then no extra video is ever shown.
  engine::log("extra video requested for placement " + std::to_string(id));
}

void ADController::show_video(std::function<void()> callback, std::function<void()> failed) {
  if (test_mode) {
    if (callback) callback();
    return;
  }
  TolvaniAdsManager::ShowVideo(std::move(callback), std::move(failed));
}

const std::vector<int>& ADController::more_ad_requests() {
  return requests();
}

void ADController::reset_for_tests() {
  requests().clear();
  test_mode = false;
}

}  // namespace pondrix
