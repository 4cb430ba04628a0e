// The caps request against real servers on 127.0.0.1 that answer well, badly or not at all: in
// every case the game carries on, and a cap that was not received stays 0.

#include <array>
#include <atomic>
#include <chrono>
#include <string>
#include <thread>

#include <gtest/gtest.h>
#include <httplib.h>

#include "engine/core/component.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/platform/http_client.h"
#include "engine/platform/native_bridge.h"
#include "engine/platform/settings_store.h"
#include "rewards/plan_manager.h"
#include "rewards/tolvani_ads_manager.h"
#include "tests/support/local_http_server.h"

namespace pondrix {
namespace {

using Caps = std::array<int, kCapsSlots>;
using testing_support::LocalHttpServer;
using testing_support::SilentListener;

// Far above the 4096 bytes the client accepts, so a download that was cut short is easy to tell
// from a complete one.
constexpr std::size_t kHuge = 10 * 1024 * 1024;

// Counts the frames the game runs, to show it kept going while the request was out.
class FrameCounter : public engine::Component {
 public:
  int frames = 0;

 protected:
  void on_update() override { ++frames; }
};

// Fills the slots from the front and leaves the rest at 0, so caps({2, 3}) is 2, 3 and then zeros.
// The list must not be longer than kCapsSlots, as the loop does not check.
Caps caps(std::initializer_list<int> first) {
  Caps c{};
  std::size_t i = 0;
  for (const int v : first) c[i++] = v;
  return c;
}

// Counts from 1, not 0, so that every slot filled from this body differs from one that was never
// received.
std::string twenty_parts() {
  std::string body;
  for (int i = 0; i < 20; ++i) body += (i ? "-" : "") + std::to_string(i + 1);
  return body;
}

// One server behaviour with the caps and the log text it must lead to.
struct Row {
  const char* name;
  // The app id, which picks the server's answer; "silent" and "refused" pick a server.
  std::string app_id;
  Caps expected;
  const char* logged;  // a part of the line the answer leaves in the log
};

TEST(CapsServerAnswers, TheGameCarriesOnAndCapsNotReceivedStayZero) {
  // Atomic because the server counts the bytes on its own threads while the test reads the total
  // at the end.
  std::atomic<std::size_t> huge_sent{0};
  LocalHttpServer server([&](httplib::Server& s) {
    // "/Byte/class/<id>/OpenInfo.php": the answer named by the id.
    s.Get(R"(/Byte/class/([^/]+)/OpenInfo\.php)",
          [](const httplib::Request& req, httplib::Response& res) {
            const std::string id = req.matches[1];
            const std::pair<const char*, std::string> bodies[] = {
                {"good", "0-1-2-3"},        {"empty", ""},        {"letters", "1-x-3"},
                {"spaces", " 2 - 3 "},      {"negative", "1--3"}, {"huge-number", "99999999999"},
                {"twenty", twenty_parts()},
            };
            // An id found in the table ends the handler here. One that matches nothing, such as
            // "missing", falls through to the 404.
            for (const auto& [name, body] : bodies) {
              if (id == name) return res.set_content(body, "text/plain");
            }
            // The body would parse as good caps, so a client that ignored the status would fill
            // three slots with 9 and fail the row.
            if (id == "server-error") {
              res.status = 500;
              return res.set_content("0-9-9-9", "text/plain");
            }
            // The huge and slow answers live on routes of their own, so the client has to follow a
            // redirect before it meets them.
            if (id == "huge") return res.set_redirect("/huge-chunked");
            if (id == "slow") return res.set_redirect("/slow");
            res.status = 404;
          });
    testing_support::add_misbehaving_routes(s, &server, kHuge, &huge_sent);
  });
  SilentListener silent;
  const int refused = testing_support::refused_port();

  // The log texts are fragments, and "imed out" matches with either a capital or a small t.
  const Row rows[] = {
      {"a good answer", "good", caps({0, 1, 2, 3}), "Web=0-1-2-3"},
      {"connection refused", "refused", caps({}), " 连接错误："},
      {"accepts and never answers", "silent", caps({}), "imed out"},
      {"HTTP 404", "missing", caps({}), " 连接错误：HTTP 404"},
      {"HTTP 500 (its body is not taken)", "server-error", caps({}), " 连接错误：HTTP 500"},
      {"an empty body", "empty", caps({}), "is empty"},
      {"a part that is not an integer", "letters", caps({}), "not a whole number"},
      {"white space around parts", "spaces", caps({2, 3}), "Web= 2 - 3 "},
      {"a negative part", "negative", caps({}), "is empty"},
      {"out of range", "huge-number", caps({}), "is larger than"},
      {"twenty parts", "twenty", caps({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}),
       "Web=1-2-3"},
      {"a 10 MB body", "huge", caps({}), "larger than 4096 bytes"},
      {"a byte a second", "slow", caps({}), "imed out"},
  };
  // Each row gets its own client, bridge, store and log, so no counter or line from one row can
  // satisfy the next.
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const engine::ScopedHttpClient client(std::make_unique<engine::CurlHttpClient>());
    const engine::ScopedNativeBridge bridge(std::make_unique<engine::ScriptedNativeBridge>());
    engine::MemorySettingsStore store;
    const engine::ScopedSettingsStore scoped(store);
    engine::LogCapture log;
    {
      // The inner block destroys the scene before the client, bridge, store and log that its
      // components use.
      engine::Scene scene;
      auto& counter = scene.create_object("Counter").add_component<FrameCounter>();
      auto& plan = scene.create_object("PlanManager").add_component<PlanManager>();
      const std::string host = row.app_id == "silent" ? silent.url("")
                               : row.app_id == "refused"
                                   ? "http://127.0.0.1:" + std::to_string(refused)
                                   : server.url("");
      // The route on the server expects the app id and "/OpenInfo.php" after this prefix.
      plan.URL = host + "/Byte/class/";
      plan.PlanAPP_ID = row.app_id;
      // The slow and silent servers both accept the connection, so only the total limit of 2 s can
      // end those two rows.
      plan.request_connect_timeout = 1;
      plan.request_total_timeout = 2;
      scene.load();
      scene.run_frame(1.0 / 60);
      // Frames keep coming while the answer is out: the loop never waits on the network.
      const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(15);
      while (plan.caps_pending() && std::chrono::steady_clock::now() < give_up) {
        scene.run_frame(1.0 / 60);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
      }
      ASSERT_FALSE(plan.caps_pending()) << "the deadline did not end the request";
      // The count is taken after the request has ended, so the next frame shows that the outcome,
      // good or bad, did not stop the loop.
      const int before = counter.frames;
      scene.run_frame(1.0 / 60);
      EXPECT_EQ(counter.frames, before + 1) << "the game carries on";
      EXPECT_EQ(plan.MoreAD, row.expected);
      EXPECT_TRUE(log.contains(row.logged)) << "no line with '" << row.logged << "'";
      // What the caps do not allow stays refused.
      for (int id = 0; id < static_cast<int>(kCapsSlots); ++id) {
        if (row.expected[static_cast<std::size_t>(id)] == 0) {
          EXPECT_FALSE(plan.GetMoreAd(id, true)) << "id " << id;
        }
      }
    }
    // The ads manager has state that outlives the scene, so it is reset once the scene is gone and
    // before the next row builds its own.
    TolvaniAdsManager::reset_for_tests();
  }
  // A total below the full size proves that the client dropped the connection early instead of
  // reading everything and then refusing it.
  EXPECT_LT(huge_sent.load(), kHuge) << "the 10 MB answer was read to its end";
}

// The first frame does not wait for a server that never answers.
TEST(CapsServerAnswers, AServerThatNeverAnswersLeavesTheFirstFrameAlone) {
  // Declared first and so destroyed last, which keeps the listener open for as long as the client
  // may hold a connection to it.
  SilentListener silent;
  const engine::ScopedHttpClient client(std::make_unique<engine::CurlHttpClient>());
  engine::MemorySettingsStore store;
  const engine::ScopedSettingsStore scoped(store);
  engine::Scene scene;
  auto& counter = scene.create_object("Counter").add_component<FrameCounter>();
  auto& plan = scene.create_object("PlanManager").add_component<PlanManager>();
  plan.URL = silent.url("/Byte/class/");
  plan.PlanAPP_ID = "p";
  scene.load();
  for (int i = 0; i < 3; ++i) scene.run_frame(1.0 / 60);
  EXPECT_EQ(counter.frames, 3);
  EXPECT_TRUE(plan.caps_pending()) << "three frames ran while the request was still out";
  // Exactly one request is out after three frames, so the manager does not send a new one each
  // frame.
  EXPECT_EQ(engine::http_client().in_flight(), 1u);
}

}  // namespace
}  // namespace pondrix
