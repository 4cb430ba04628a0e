#include "rewards/tolvani_ads_manager.h"

#include "engine/core/log.h"

namespace pondrix {

void TolvaniAdsManager::on_create() {
  if (!_instance) _instance = this;
}

void TolvaniAdsManager::on_destroy() {
  if (_instance == this) _instance = nullptr;
}

void TolvaniAdsManager::ShowBanner(int num) {
  engine::log("横幅展示..........." + std::to_string(num));
}

void TolvaniAdsManager::CloseBanner(int num) {
  engine::log("横幅关闭..........." + std::to_string(num));
}

}  // namespace pondrix
