#pragma once

#include "engine/core/component.h"

namespace pondrix {

// For test scenes only: buttons bound to these try the ad bridge's calls by hand.
class TolvaniTest : public engine::Cloneable<TolvaniTest> {
 public:
  void BtnEvent_ShowBanner(int num);
  void BtnEvent_CloseBanner(int num);
  void BtnEvent_ShowChaPing();
  // A video whose reward writes "获取视频奖励" to the log.
  void BtnEvent_ShowVideo();

  [[nodiscard]] const char* type_name() const override { return "TolvaniTest"; }
};

}  // namespace pondrix
