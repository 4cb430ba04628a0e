#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/platform/http_client.h"

namespace pondrix {

// The largest answer the remote switches accept: the caps are fifteen short numbers.
inline constexpr std::size_t kRemoteAnswerLimit = 4096;

// A request in flight, to be cancelled by its owner when it goes.
class RemoteRequest {
 public:
  RemoteRequest() = default;
  RemoteRequest(engine::HttpClient& client, engine::HttpRequestId id) : client_(&client), id_(id) {}

  [[nodiscard]] bool pending() const { return id_ != 0; }
  // The answer has come.
  void done() { id_ = 0; }
  // Drops the request unless its answer has come. A request made on a client that has since
  // been replaced (tests) is gone with that client.
  void cancel() {
    if (id_ != 0 && client_ == &engine::http_client()) client_->cancel(id_);
    id_ = 0;
  }

 private:
  engine::HttpClient* client_ = nullptr;
  engine::HttpRequestId id_ = 0;
};

// Starts a GET of `url` for `owner`, answered on a later frame by `owner.*take`. The owner is
// held by handle (the answer may come after it is gone); it should also cancel the returned
// request when destroyed.
template <typename C>
[[nodiscard]] RemoteRequest request_for(C& owner, std::string url, double connect_timeout,
                                        double total_timeout,
                                        void (C::*take)(const engine::HttpResponse&)) {
  engine::HttpRequest request;
  request.url = std::move(url);
  request.connect_timeout = connect_timeout;
  request.total_timeout = total_timeout;
  request.max_body_bytes = kRemoteAnswerLimit;
  owner.scene().template service<engine::HttpPump>();
  const engine::Handle<C> self(owner);
  engine::HttpClient& client = engine::http_client();
  return {client, client.get(request, [self, take](const engine::HttpResponse& r) {
            if (C* o = self.get()) (o->*take)(r);
          })};
}

}  // namespace pondrix
