#pragma once

#include <string>

#include "engine/core/component.h"

namespace pondrix {

// The only code that talks to the Android side (banners, interstitials, rewarded videos).
// So far: the banner calls the flow makes.
class TolvaniAdsManager : public engine::Component {
 public:
  [[nodiscard]] static TolvaniAdsManager* Instance() { return _instance; }

  static void ShowBanner(int num);
  static void CloseBanner(int num);

  [[nodiscard]] const char* type_name() const override { return "TolvaniAdsManager"; }

 protected:
  void on_create() override;
  void on_destroy() override;

 private:
  static inline TolvaniAdsManager* _instance = nullptr;
};

}  // namespace pondrix
