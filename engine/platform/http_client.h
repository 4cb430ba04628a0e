#pragma once

// HTTP GET for the frame loop. A request is started at once and answered later, on the main
// thread, from the client's poll(), which the scene's HttpPump calls once per frame. Nothing here
// ever blocks the frame: transfers run on libcurl's multi interface, advanced without waiting
// (its resolver is asynchronous), and the game owns no thread for them.
//
// Every request has a connect deadline, a total deadline and a cap on the body: an answer larger
// than the cap is cut off as it arrives (never held whole in memory) and reported as an error.
//
// Implementations: CurlHttpClient is the live one; ScriptedHttpClient records requests and
// answers as a test tells it to.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/scene.h"

namespace engine {

struct HttpRequest {
  std::string url;
  // Seconds to get a connection, and for the whole transfer; both must be positive.
  double connect_timeout = 5;
  double total_timeout = 10;
  std::size_t max_body_bytes = 64 * 1024;
};

struct HttpResponse {
  // The HTTP status; 0 when no HTTP answer came (refused, timed out, cut off before a status).
  long status = 0;
  // What arrived, at most the request's max_body_bytes; empty when `error` is set.
  std::string body;
  // Empty on success (a 2xx or 3xx answer received whole). Otherwise a short text for the log:
  // "HTTP 404", a transport error, "the answer is larger than N bytes".
  std::string error;

  [[nodiscard]] bool ok() const { return error.empty(); }
};

using HttpRequestId = std::uint64_t;
using HttpCallback = std::function<void(const HttpResponse&)>;

class HttpClient {
 public:
  HttpClient() = default;
  HttpClient(const HttpClient&) = delete;
  HttpClient& operator=(const HttpClient&) = delete;
  virtual ~HttpClient() = default;

  // Starts a GET of `request.url`. `done` runs exactly once, from a later poll(), never inside
  // this call, unless the request is cancelled first. Ids start at 1; 0 is never an id.
  virtual HttpRequestId get(HttpRequest request, HttpCallback done) = 0;
  // Drops a request that has not been answered: its callback never runs. Unknown ids are fine.
  virtual void cancel(HttpRequestId id) = 0;
  // Main thread: advances the transfers without waiting and runs the callbacks of those that
  // ended, in the order they ended. Callbacks may start and cancel requests.
  virtual void poll() = 0;
  // Requests started and neither answered nor cancelled.
  [[nodiscard]] virtual std::size_t in_flight() const = 0;
};

// The live client, over libcurl. Only http and https URLs are fetched (redirects included, at
// most three); no proxy from the environment is ever used for 127.0.0.1.
class CurlHttpClient final : public HttpClient {
 public:
  CurlHttpClient();
  ~CurlHttpClient() override;

  HttpRequestId get(HttpRequest request, HttpCallback done) override;
  void cancel(HttpRequestId id) override;
  void poll() override;
  [[nodiscard]] std::size_t in_flight() const override;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// Records every request; answers only when told to, on the next poll().
class ScriptedHttpClient final : public HttpClient {
 public:
  struct Sent {
    HttpRequestId id = 0;
    HttpRequest request;
  };

  HttpRequestId get(HttpRequest request, HttpCallback done) override;
  void cancel(HttpRequestId id) override;
  void poll() override;
  [[nodiscard]] std::size_t in_flight() const override { return pending_.size(); }

  // Every request made so far, in order, answered or not.
  [[nodiscard]] const std::vector<Sent>& requests() const { return requests_; }
  // Answers request `id` on the next poll(); false when it is not in flight.
  bool answer(HttpRequestId id, HttpResponse response);
  // Answers the most recent request still in flight; false when there is none.
  bool answer_last(HttpResponse response);

  // When set, every request is answered with this on the next poll().
  std::optional<HttpResponse> auto_answer;

 private:
  struct Pending {
    HttpRequestId id;
    HttpCallback done;
    std::optional<HttpResponse> response;
  };
  std::vector<Sent> requests_;
  std::vector<Pending> pending_;
  HttpRequestId next_id_ = 1;
};

// The process's client. Starts as a CurlHttpClient, made on first use.
[[nodiscard]] HttpClient& http_client();
// Replaces the process's client and returns the previous one (requests in flight on it are
// dropped with it, their callbacks unrun).
std::unique_ptr<HttpClient> set_http_client(std::unique_ptr<HttpClient> client);

// Installs a client for its lifetime and puts the previous one back afterwards (tests).
class ScopedHttpClient {
 public:
  explicit ScopedHttpClient(std::unique_ptr<HttpClient> client)
      : previous_(set_http_client(std::move(client))) {}
  ScopedHttpClient(const ScopedHttpClient&) = delete;
  ScopedHttpClient& operator=(const ScopedHttpClient&) = delete;
  ~ScopedHttpClient() { set_http_client(std::move(previous_)); }

 private:
  std::unique_ptr<HttpClient> previous_;
};

// Polls the process's client once per frame, in the tween phase (so also while the game is
// paused): answers reach their callbacks there. Created on first use by whoever requests.
class HttpPump final : public SceneService {
 public:
  using SceneService::SceneService;

  void update_tweens() override { http_client().poll(); }
};

}  // namespace engine
