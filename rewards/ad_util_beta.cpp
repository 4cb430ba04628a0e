/*
 * Fetches a remote switch once at start and raises IsOpen only on a good answer; a failure or
 * another body leaves the flag as it was.
 */
#include "rewards/ad_util_beta.h"

#include "engine/core/log.h"
#include "rewards/remote_request.h"

namespace pondrix {

void ADUtilBeta::on_start() {
  if (URL.empty()) {
    engine::log("ADUtilBeta: no server URL is configured; the switch stays off");
    return;
  }
  request_ =
      request_for(*this, URL, request_connect_timeout, request_total_timeout, &ADUtilBeta::take);
}

void ADUtilBeta::on_destroy() {
  request_.cancel();
}

void ADUtilBeta::take(const engine::HttpResponse& response) {
  request_.done();
  if (!response.ok()) {
    engine::log(" 网络连接错误：" + response.error);
    return;
  }
  // The match is exact: "1" followed by a newline counts as off.
  const bool open = response.body == "1";
  engine::log(std::string("是否开启") + (open ? "True" : "False"));
  if (open) IsOpen = true;
}

}  // namespace pondrix
