// A small server for designers: answers the game's two remote requests on 127.0.0.1 so that the
// extra-ad caps can be tried on the desktop.
//
//   pondrix-caps-server --port 8080 --body "0-1-2-3"
//   pondrix --caps-url http://127.0.0.1:8080/Byte/class/
//
// Every path ending in "/OpenInfo.php" gets the caps body, except "/googleCo/OpenInfo.php",
// which gets the switch (--switch, "1" unless given). Anything else is 404.

#include <httplib.h>
#include <signal.h>

#include <charconv>
#include <cstdio>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace {

constexpr const char* kSwitchPath = "/googleCo/OpenInfo.php";

struct Settings {
  int port = 8080;
  std::string body = "0-0-0-0";
  std::string open_switch = "1";
};

const char* usage() {
  return "usage: pondrix-caps-server [--port P] [--body TEXT] [--switch TEXT]\n"
         "  --port P       listen on 127.0.0.1:P (default 8080; 0 picks a free port)\n"
         "  --body TEXT    the caps answer: whole numbers joined by '-', the i-th the number\n"
         "                 of extra videos of feature id i (default \"0-0-0-0\")\n"
         "  --switch TEXT  the answer of /googleCo/OpenInfo.php (default \"1\")\n";
}

bool parse(const std::vector<std::string>& args, Settings& s, std::string& error) {
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--help" || a == "-h") {
      error.clear();
      return false;
    }
    if (i + 1 >= args.size()) {
      error = a + (a.starts_with("--") ? " needs a value" : ": unknown argument");
      return false;
    }
    const std::string& v = args[++i];
    if (a == "--port") {
      const auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), s.port);
      if (ec != std::errc() || end != v.data() + v.size() || s.port < 0 || s.port > 65535) {
        error = "--port takes a port number 0 to 65535, not '" + v + "'";
        return false;
      }
    } else if (a == "--body") {
      s.body = v;
    } else if (a == "--switch") {
      s.open_switch = v;
    } else {
      error = "unknown option '" + a + "'";
      return false;
    }
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  Settings settings;
  std::string error = "?";
  if (!parse(std::vector<std::string>(argv + 1, argv + argc), settings, error)) {
    if (error.empty()) {
      std::fputs(usage(), stdout);
      return 0;
    }
    std::fprintf(stderr, "pondrix-caps-server: %s\n%s", error.c_str(), usage());
    return 2;
  }

  // Ctrl-C and kill end the server cleanly: the signals are taken by sigwait below, never by a
  // handler in the middle of a request.
  sigset_t stop_signals;
  sigemptyset(&stop_signals);
  sigaddset(&stop_signals, SIGINT);
  sigaddset(&stop_signals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &stop_signals, nullptr);

  httplib::Server server;
  server.Get(R"(.*/OpenInfo\.php)",
             [&settings](const httplib::Request& req, httplib::Response& res) {
               const bool is_switch = req.path == kSwitchPath;
               res.set_content(is_switch ? settings.open_switch : settings.body, "text/plain");
             });
  server.set_logger([](const httplib::Request& req, const httplib::Response& res) {
    std::printf("%s %s -> %d %s\n", req.method.c_str(), req.path.c_str(), res.status,
                res.body.c_str());
    std::fflush(stdout);
  });

  // Loopback only: this is a designer's tool, not a service for the network.
  int port = settings.port;
  if (port == 0) {
    port = server.bind_to_any_port("127.0.0.1");
  } else if (!server.bind_to_port("127.0.0.1", port)) {
    port = -1;
  }
  if (port <= 0) {
    std::fprintf(stderr, "pondrix-caps-server: cannot listen on 127.0.0.1:%d\n", settings.port);
    return 1;
  }
  std::printf(
      "pondrix-caps-server: listening on http://127.0.0.1:%d (caps \"%s\", switch \"%s\")\n", port,
      settings.body.c_str(), settings.open_switch.c_str());
  std::printf("  try: pondrix --caps-url http://127.0.0.1:%d/Byte/class/\n", port);
  std::fflush(stdout);

  std::thread listener([&server] { server.listen_after_bind(); });
  int received = 0;
  sigwait(&stop_signals, &received);
  server.stop();
  listener.join();
  std::printf("pondrix-caps-server: stopped\n");
  return 0;
}
