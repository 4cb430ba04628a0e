#include "engine/platform/http_client.h"

#include <atomic>
#include <chrono>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <httplib.h>

#include "engine/core/scene.h"
#include "engine/platform/network_reachability.h"
#include "engine/platform/shared_library.h"
#include "tests/support/local_http_server.h"

namespace engine {
namespace {

using pondrix::testing_support::LocalHttpServer;
using pondrix::testing_support::SilentListener;

// 10,485,760 bytes, 2560 times the 4096-byte cap that request() sets. The gap lets the huge_sent
// check tell a client that stops at its cap from one that reads to the end.
constexpr std::size_t kHuge = 10 * 1024 * 1024;

// Polls `client` as a frame loop would until nothing is in flight (or a generous limit passes,
// which fails the test instead of hanging it).
void poll_until_idle(HttpClient& client) {
  const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (client.in_flight() > 0 && std::chrono::steady_clock::now() < give_up) {
    client.poll();
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  // An ASSERT in a void helper leaves only this helper, so the calling test carries on after a
  // failure here.
  ASSERT_EQ(client.in_flight(), 0u) << "a request outlived every deadline";
}

// Member order matters: members are destroyed in reverse, so the client goes first, then the
// server, and the counter its handlers write to goes last.
class HttpClientTest : public ::testing::Test {
 protected:
  // One GET, run to its answer.
  HttpResponse fetch(HttpRequest request) {
    std::optional<HttpResponse> got;
    client.get(std::move(request), [&](const HttpResponse& r) { got = r; });
    poll_until_idle(client);
    EXPECT_TRUE(got.has_value()) << "the callback never ran";
    return got.value_or(HttpResponse{});
  }
  // Tight limits keep failing cases short. The cap leaves ample room for the 7-byte /caps body yet
  // is far below the huge ones.
  HttpRequest request(std::string url) {
    HttpRequest r;
    r.url = std::move(url);
    r.connect_timeout = 1;
    r.total_timeout = 1.5;
    r.max_body_bytes = 4096;
    return r;
  }

  // Atomic because httplib runs handlers on its own threads while the test thread reads the total.
  std::atomic<std::size_t> huge_sent{0};
  LocalHttpServer server{[this](httplib::Server& s) {
    s.Get("/caps", [](const httplib::Request&, httplib::Response& res) {
      res.set_content("0-1-2-3", "text/plain");
    });
    s.Get("/fail", [](const httplib::Request&, httplib::Response& res) { res.status = 500; });
    s.Get("/moved",
          [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/caps"); });
    s.Get("/elsewhere", [](const httplib::Request&, httplib::Response& res) {
      res.set_redirect("file:///etc/passwd");
    });
    pondrix::testing_support::add_misbehaving_routes(s, &server, kHuge, &huge_sent);
  }};
  CurlHttpClient client;
};

TEST_F(HttpClientTest, AnswersComeFromPollNeverFromGet) {
  bool answered = false;
  client.get(request(server.url("/caps")), [&](const HttpResponse&) { answered = true; });
  EXPECT_FALSE(answered) << "get() must return before any answer";
  EXPECT_EQ(client.in_flight(), 1u);
  poll_until_idle(client);
  EXPECT_TRUE(answered);
}

TEST_F(HttpClientTest, EachKindOfAnswerGivesItsStatusBodyOrError) {
  // error_part is searched for as a substring. Leaving off the first letter, as in "onnect",
  // matches both "Connect" and "connect".
  struct Case {
    const char* name;
    std::string url;
    long status;
    std::string body;
    std::string error_part;  // empty: success
  };
  const std::string refused =
      "http://127.0.0.1:" + std::to_string(pondrix::testing_support::refused_port()) + "/";
  // Status and error are independent: 0 means no HTTP response arrived, while a redirect that is
  // not followed keeps its 302 and an oversized answer its 200. The body is empty in every failing
  // case.
  const Case cases[] = {
      {"a good answer", server.url("/caps"), 200, "0-1-2-3", ""},
      {"a redirect is followed", server.url("/moved"), 200, "0-1-2-3", ""},
      {"not found", server.url("/nothing"), 404, "", "HTTP 404"},
      {"a server error", server.url("/fail"), 500, "", "HTTP 500"},
      {"refused", refused, 0, "", "onnect"},
      {"not http", "file:///etc/passwd", 0, "", "rotocol"},
      {"a redirect away from http", server.url("/elsewhere"), 302, "", "rotocol"},
      {"a huge answer that says its size", server.url("/huge"), 200, "", "larger than 4096"},
      {"a huge answer in chunks", server.url("/huge-chunked"), 200, "", "larger than 4096"},
  };
  for (const Case& c : cases) {
    const HttpResponse r = fetch(request(c.url));
    EXPECT_EQ(r.status, c.status) << c.name;
    EXPECT_EQ(r.body, c.body) << c.name;
    if (c.error_part.empty()) {
      EXPECT_TRUE(r.ok()) << c.name << ": " << r.error;
    } else {
      EXPECT_NE(r.error.find(c.error_part), std::string::npos) << c.name << ": '" << r.error << "'";
    }
  }
  // Checked after both huge cases against a single kHuge, so reading either answer to its end
  // would fail it.
  EXPECT_LT(huge_sent.load(), kHuge) << "the huge answers were read to their end";
}

TEST_F(HttpClientTest, DeadlinesEndAnswersThatNeverComeOrCrawl) {
  SilentListener silent;
  std::vector<HttpResponse> got;
  // Both at once: the client carries any number of requests side by side.
  for (const std::string& url : {silent.url("/caps"), server.url("/slow")}) {
    HttpRequest r = request(url);
    // Both requests share this deadline and run side by side, so the wait is about one deadline
    // long, not two.
    r.total_timeout = 1.2;
    client.get(r, [&](const HttpResponse& response) { got.push_back(response); });
  }
  poll_until_idle(client);
  ASSERT_EQ(got.size(), 2u);
  for (const HttpResponse& r : got) {
    EXPECT_FALSE(r.ok());
    EXPECT_NE(r.error.find("imed out"), std::string::npos) << r.error;
    EXPECT_TRUE(r.body.empty()) << "a cut-off answer hands over nothing";
  }
}

TEST_F(HttpClientTest, CancelledRequestsNeverAnswerAndCallbacksMayRequestAgain) {
  bool cancelled_ran = false;
  const HttpRequestId dropped =
      client.get(request(server.url("/caps")), [&](const HttpResponse&) { cancelled_ran = true; });
  client.cancel(dropped);
  client.cancel(dropped);  // twice, and unknown ids, are fine
  client.cancel(12345);
  EXPECT_EQ(client.in_flight(), 0u);

  std::vector<std::string> bodies;
  client.get(request(server.url("/caps")), [&](const HttpResponse& first) {
    bodies.push_back(first.body);
    // This get() runs inside poll(), so the client must accept new work while it is delivering an
    // answer. poll_until_idle sees the new request in in_flight() and keeps looping until its
    // answer arrives as well.
    client.get(request(server.url("/moved")),
               [&](const HttpResponse& second) { bodies.push_back(second.body); });
  });
  poll_until_idle(client);
  EXPECT_FALSE(cancelled_ran);
  EXPECT_EQ(bodies, (std::vector<std::string>{"0-1-2-3", "0-1-2-3"}));
}

TEST(HttpPump, ScenesDeliverAnswersOncePerFrameEvenWhilePaused) {
  // Ownership moves into ScopedHttpClient through the unique_ptr; the raw pointer is kept only to
  // script answers. Declaring `installed` before the scene means the scene is destroyed first.
  auto* scripted = new ScriptedHttpClient;
  const ScopedHttpClient installed{std::unique_ptr<HttpClient>(scripted)};
  Scene scene;
  scene.load();
  scene.service<HttpPump>();
  scene.set_time_scale(0);
  std::vector<std::string> got;
  HttpRequest request;
  request.url = "http://127.0.0.1:9/x";
  http_client().get(request, [&](const HttpResponse& r) { got.push_back(r.body); });
  scene.run_frame(1.0 / 60);
  EXPECT_TRUE(got.empty()) << "not answered yet";
  HttpResponse five;
  five.status = 200;
  five.body = "5";
  // Supplying the answer does not run the callback; that waits for the next run_frame, even at
  // time scale 0.
  ASSERT_TRUE(scripted->answer_last(five));
  EXPECT_TRUE(got.empty()) << "answers wait for the frame";
  scene.run_frame(1.0 / 60);
  EXPECT_EQ(got, (std::vector<std::string>{"5"}));
  ASSERT_EQ(scripted->requests().size(), 1u);
  EXPECT_EQ(scripted->requests()[0].request.url, "http://127.0.0.1:9/x");
}

TEST(NetworkReachability, OnlyAnInterfaceBeyondLoopbackThatIsUpWithAnAddressCounts) {
  using platform::InterfaceEntry;
  struct Case {
    const char* name;
    std::vector<InterfaceEntry> entries;
    bool reachable;
  };
  const InterfaceEntry lo{.up = true, .loopback = true, .has_ip_address = true};
  const InterfaceEntry eth{.up = true, .loopback = false, .has_ip_address = true};
  const InterfaceEntry eth_down{.up = false, .loopback = false, .has_ip_address = true};
  const InterfaceEntry eth_link_only{.up = true, .loopback = false, .has_ip_address = false};
  // The last list holds both a link-only interface and a full one: one qualifying entry is enough,
  // whatever stands beside it.
  const Case cases[] = {
      {"nothing listed", {}, false},
      {"loopback only", {lo}, false},
      {"a cable unplugged", {lo, eth_down}, false},
      {"up without an address yet", {lo, eth_link_only}, false},
      {"up with an address", {lo, eth_link_only, eth}, true},
  };
  for (const Case& c : cases) EXPECT_EQ(platform::reachable_over(c.entries), c.reachable) << c.name;

  // Tests and tools put their own answer in place of the platform's, and take it out again.
  platform::set_network_probe([] { return false; });
  EXPECT_FALSE(platform::network_reachable());
  platform::set_network_probe([] { return true; });
  EXPECT_TRUE(platform::network_reachable());
  // An empty function brings back the platform's answer. The expected value is computed live,
  // because the machine running the test may or may not have a network.
  platform::set_network_probe({});
  EXPECT_EQ(platform::network_reachable(), platform::reachable_over(platform::list_interfaces()));
  EXPECT_FALSE(platform::list_interfaces().empty()) << "every Linux machine lists loopback";
}

// Libraries the game opens only when a run needs them: what is there is found, and what is
// not is an error naming it, for the caller to report, never a crash.
TEST(SharedLibrary, FindsWhatIsThereAndNamesWhatIsNot) {
  SharedLibrary libc("libc.so.6");
  std::size_t (*length)(const char*) = nullptr;
  libc.find("strlen", length);
  ASSERT_NE(length, nullptr);
  EXPECT_EQ(length("pondrix"), 7u);
  EXPECT_TRUE(libc.error().empty());
  void (*missing)() = nullptr;
  libc.find("pondrix_no_such_function", missing);
  EXPECT_EQ(missing, nullptr);
  EXPECT_NE(libc.error().find("has no pondrix_no_such_function"), std::string::npos);

  SharedLibrary absent("libpondrix-absent.so.9");
  absent.find("strlen", length);
  EXPECT_EQ(length, nullptr);
  EXPECT_NE(absent.error().find("cannot load libpondrix-absent.so.9"), std::string::npos);
}

}  // namespace
}  // namespace engine
