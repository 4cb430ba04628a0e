#pragma once

// Servers on 127.0.0.1 for the tests of HTTP requests: a real one (cpp-httplib, on its own
// threads, which belong to the test and not to the game) and a listener that never answers.

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <thread>

namespace httplib {
class Server;
}

namespace pondrix::testing_support {

// Listens on a free port of 127.0.0.1 from construction to destruction. `routes` adds the
// handlers before the server starts.
class LocalHttpServer {
 public:
  explicit LocalHttpServer(const std::function<void(httplib::Server&)>& routes);
  ~LocalHttpServer();
  LocalHttpServer(const LocalHttpServer&) = delete;
  LocalHttpServer& operator=(const LocalHttpServer&) = delete;

  [[nodiscard]] int port() const { return port_; }
  // "http://127.0.0.1:PORT" followed by `path`.
  [[nodiscard]] std::string url(std::string_view path = "/") const;
  // Set while the server is being stopped: slow handlers poll it to end early.
  [[nodiscard]] const std::atomic<bool>& stopping() const { return stopping_; }

 private:
  std::unique_ptr<httplib::Server> server_;
  std::thread thread_;
  std::atomic<bool> stopping_{false};
  int port_ = 0;
};

// A socket on a free port of 127.0.0.1 that listens and never answers: the kernel completes
// every connection and takes in the request, and nothing more ever happens.
class SilentListener {
 public:
  SilentListener();
  ~SilentListener();
  SilentListener(const SilentListener&) = delete;
  SilentListener& operator=(const SilentListener&) = delete;

  [[nodiscard]] int port() const { return port_; }
  [[nodiscard]] std::string url(std::string_view path = "/") const;

 private:
  int fd_ = -1;
  int port_ = 0;
};

// A port of 127.0.0.1 that nothing listens on (bound and closed again): connections are refused.
[[nodiscard]] int refused_port();

// Routes used by more than one test: "/slow" sends one byte a second, for as long as the client
// stays; "/huge" and "/huge-chunked" send `huge_bytes` bytes, with and without announcing the
// size. `sent` counts the bytes that the huge answers handed to the network.
void add_misbehaving_routes(httplib::Server& server, const LocalHttpServer* owner,
                            std::size_t huge_bytes, std::atomic<std::size_t>* sent);

}  // namespace pondrix::testing_support
