#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/platform/http_client.h"
#include "rewards/remote_request.h"

namespace pondrix {

// A stand-alone remote on/off switch: on its first frame it fetches URL once and sets IsOpen
// when the answer is exactly "1". Nothing else in the game reads IsOpen.
class ADUtilBeta : public engine::Component {
 public:
  static constexpr const char* kPath = "/googleCo/OpenInfo.php";

  bool IsOpen = false;
  // The server's base with kPath as its path; empty: no server configured, nothing is fetched.
  std::string URL;
  double request_connect_timeout = 5;
  double request_total_timeout = 10;

  [[nodiscard]] bool pending() const { return request_.pending(); }
  [[nodiscard]] const char* type_name() const override { return "ADUtilBeta"; }

 protected:
  void on_start() override;
  void on_destroy() override;

 private:
  void take(const engine::HttpResponse& response);

  RemoteRequest request_;
};

}  // namespace pondrix
