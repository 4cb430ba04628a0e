/*
 * Passes button events straight on to the static ad bridge calls and keeps no state; the video's
 * empty failure action means a failed one logs nothing here.
 */
#include "rewards/tolvani_test.h"

#include "engine/core/log.h"
#include "rewards/tolvani_ads_manager.h"

namespace pondrix {

void TolvaniTest::BtnEvent_ShowBanner(int num) {
  TolvaniAdsManager::ShowBanner(num);
}

void TolvaniTest::BtnEvent_CloseBanner(int num) {
  TolvaniAdsManager::CloseBanner(num);
}

void TolvaniTest::BtnEvent_ShowChaPing() {
  TolvaniAdsManager::ShowChaPing();
}

void TolvaniTest::BtnEvent_ShowVideo() {
  TolvaniAdsManager::ShowVideo([] { engine::log("获取视频奖励"); }, nullptr);
}

}  // namespace pondrix
