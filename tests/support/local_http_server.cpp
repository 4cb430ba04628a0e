/*
 * Runs small servers on the loopback address so that HTTP code can be tested against slow, huge,
 * silent and refused answers without a network. Ports are picked by the system and read back, so
 * tests running side by side do not collide on a fixed number. The real server binds in its
 * constructor and serves from its own thread until the destructor stops and joins it; the silent
 * listener needs no thread because it never accepts.
 */
#include "tests/support/local_http_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <stdexcept>

#include <httplib.h>

namespace pondrix::testing_support {
namespace {

std::string loopback_url(int port, std::string_view path) {
  return "http://127.0.0.1:" + std::to_string(port) + std::string(path);
}

// A TCP socket bound to a free port of 127.0.0.1; returns the descriptor and sets `port`.
int bound_socket(int& port) {
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  if (fd < 0) throw std::runtime_error("socket() failed");
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // Port 0 asks the kernel for a free one; getsockname then reads back which it chose. The caller
  // owns the returned descriptor.
  addr.sin_port = 0;
  socklen_t len = sizeof addr;
  if (bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
      getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
    close(fd);
    throw std::runtime_error("bind() on 127.0.0.1 failed");
  }
  port = ntohs(addr.sin_port);
  return fd;
}

}  // namespace

LocalHttpServer::LocalHttpServer(const std::function<void(httplib::Server&)>& routes)
    : server_(std::make_unique<httplib::Server>()) {
  // Handlers are added before the thread starts, so registration cannot race with a request.
  routes(*server_);
  port_ = server_->bind_to_any_port("127.0.0.1");
  if (port_ <= 0) throw std::runtime_error("cannot bind a test server on 127.0.0.1");
  // The socket already listens: connections made before the thread runs wait in its queue.
  thread_ = std::thread([this] { server_->listen_after_bind(); });
}

LocalHttpServer::~LocalHttpServer() {
  // Set before stop() so that a handler in the middle of "/slow" sees it at its next nap and
  // join() does not wait for a client to leave.
  stopping_ = true;
  server_->stop();
  if (thread_.joinable()) thread_.join();
}

std::string LocalHttpServer::url(std::string_view path) const {
  return loopback_url(port_, path);
}

SilentListener::SilentListener() {
  fd_ = bound_socket(port_);
  if (listen(fd_, 16) != 0) {
    // A constructor that throws gets no destructor call, so the descriptor is closed here.
    close(fd_);
    throw std::runtime_error("listen() failed");
  }
}

SilentListener::~SilentListener() {
  close(fd_);
}

std::string SilentListener::url(std::string_view path) const {
  return loopback_url(port_, path);
}

int refused_port() {
  int port = 0;
  close(bound_socket(port));
  return port;
}

void add_misbehaving_routes(httplib::Server& server, const LocalHttpServer* owner,
                            std::size_t huge_bytes, std::atomic<std::size_t>* sent) {
  server.Get("/slow", [owner](const httplib::Request&, httplib::Response& res) {
    res.set_chunked_content_provider("text/plain", [owner](std::size_t, httplib::DataSink& sink) {
      // One byte a second, in short naps so that stopping the server does not wait long.
      for (int nap = 0; nap < 20; ++nap) {
        // Returning false ends the answer. With a null owner, the loop just naps 20 times 50 ms,
        // one second per byte, until a write fails.
        if (owner && owner->stopping()) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
      }
      return sink.write("1", 1);
    });
  });
  constexpr std::size_t kPiece = 64 * 1024;
  auto piece = std::make_shared<std::string>(kPiece, '7');
  server.Get("/huge", [huge_bytes, piece, sent](const httplib::Request&, httplib::Response& res) {
    res.set_content_provider(
        huge_bytes, "text/plain",
        [piece, sent](std::size_t offset, std::size_t length, httplib::DataSink& sink) {
          // The provider is called again for the remainder: 100000 bytes go out as 65536 and then
          // 34464.
          const std::size_t n = std::min(length, piece->size());
          if (!sink.write(piece->data(), n)) return false;
          if (sent) *sent += n;
          (void)offset;
          return true;
        });
  });
  server.Get(
      "/huge-chunked", [huge_bytes, piece, sent](const httplib::Request&, httplib::Response& res) {
        res.set_chunked_content_provider(
            "text/plain", [huge_bytes, piece, sent](std::size_t offset, httplib::DataSink& sink) {
              // With no announced size, done() is what ends the answer. The test also keeps the
              // subtraction below from wrapping around.
              if (offset >= huge_bytes) {
                sink.done();
                return true;
              }
              const std::size_t n = std::min(huge_bytes - offset, piece->size());
              if (!sink.write(piece->data(), n)) return false;
              if (sent) *sent += n;
              return true;
            });
      });
}

}  // namespace pondrix::testing_support
