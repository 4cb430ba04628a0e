/*
 * Checks the strict reader for the plan values against the shipped JSON file. One test loads the
 * file as it is and pins the sizes of its tables; the other damages a fresh copy in one place per
 * case and expects a refusal that names the field. Both go through the same two helpers, so a case
 * differs from the shipped data by its single edit.
 */
#include "rewards/plan_values.h"

#include <string>

#include <gtest/gtest.h>

#include "engine/platform/json.h"
#include "engine/platform/json_fields.h"
#include "map/asset_file.h"

namespace pondrix {
namespace {

using engine::json::Json;

const std::string kShippedFile =
    (pondrix::default_asset_dir() / "design" / "plan_manager.json").string();

// An unreadable file is reported as a test failure, yet an empty object is returned so that the
// caller can go on without a crash.
Json shipped() {
  std::string error;
  const std::optional<std::string> text = engine::json::read_file(kShippedFile, &error);
  EXPECT_TRUE(text) << error;
  return Json::parse(text.value_or("{}"));
}

// Writes the value back to text so that edited copies take the same strict path as a file; the
// name passed here becomes the prefix of the error.
bool read(const Json& value, PlanValues& out, std::string& error) {
  return engine::json::read_strict(
      value.dump(), "plan_manager.json",
      [&out](engine::json::FieldReader& r) { read_plan_values(r, out); }, &error);
}

TEST(PlanValues, TheShippedFileLoadsWithNoServerConfigured) {
  PlanValues v;
  std::string error;
  ASSERT_TRUE(read(shipped(), v, error)) << error;
  EXPECT_TRUE(v.URL.empty()) << "no server is deployed: the caps request is skipped";
  EXPECT_FALSE(v.PlanAPP_ID.empty());
  EXPECT_EQ(v.GoldArr.size(), 9u);
  EXPECT_EQ(v._RewardTypes.size(), 7u);
  EXPECT_EQ(v._RewardData.size(), 8u);
  EXPECT_GE(v._FlopGoldArr.size(), 3u);
  EXPECT_GT(v.request_total_timeout, 0);
}

TEST(PlanValues, EachBrokenValueIsOneErrorNamingItsField) {
  struct Case {
    const char* name;
    const char* pointer;  // the JSON pointer of the value to change
    Json value;           // null with `remove`: the key goes
    bool remove;
    const char* error_part;
  };
  // Several rows sit just outside a limit: eight boxes where nine are needed, two flop cards where
  // three are the minimum, sector 8 on a wheel numbered 0 to 7.
  const Case cases[] = {
      {"unknown channel", "/AdType", "Oppo", false, "\"AdType\""},
      {"channel as a number", "/AdType", 1, false, "\"AdType\""},
      {"missing app id", "/PlanAPP_ID", nullptr, true, "\"PlanAPP_ID\""},
      {"app id with a slash", "/PlanAPP_ID", "a/b", false, "\"PlanAPP_ID\""},
      {"URL of another scheme", "/URL", "ftp://x/Byte/class/", false, "\"URL\""},
      {"a zero deadline", "/request_total_timeout", 0, false, "\"request_total_timeout\""},
      {"eight boxes", "/GoldArr", Json::array({1, 2, 3, 4, 5, 6, 7, 8}), false, "\"GoldArr\""},
      {"a fractional amount", "/GoldArr/0", 1.5, false, "\"GoldArr\""},
      {"six days", "/_RewardTypes/6", nullptr, true, "\"_RewardTypes\""},
      {"a day with a misspelt key", "/_RewardTypes/0/_Glod", 5, false, "_Glod"},
      {"two cards to flop", "/_FlopGoldArr", Json::array({1, 2}), false, "\"_FlopGoldArr\""},
      {"a steering sector past the wheel", "/CustomLuck", Json::array({8}), false, "CustomLuck"},
      {"a steering sector twice", "/CustomLuck", Json::array({1, 1}), false, "CustomLuck"},
      {"no online period", "/_AddTime", 0, false, "\"_AddTime\""},
      {"an unknown key", "/Url", "http://x/", false, "\"Url\""},
  };
  for (const Case& c : cases) {
    Json j = shipped();
    const Json::json_pointer at(c.pointer);
    if (c.remove) {
      // Erasing goes through the parent, by index in an array and by key in an object:
      // "/_RewardTypes/6" erases index 6 and leaves six days.
      Json& parent = j[at.parent_pointer()];
      if (parent.is_array()) {
        parent.erase(static_cast<std::size_t>(std::stoul(at.back())));
      } else {
        parent.erase(at.back());
      }
    } else {
      // Assigning through the pointer creates a key that doesn't exist, which is how the misspelt
      // and unknown keys get in.
      j[at] = c.value;
    }
    PlanValues v;
    std::string error;
    EXPECT_FALSE(read(j, v, error)) << c.name;
    EXPECT_TRUE(error.starts_with("plan_manager.json: ")) << c.name << ": " << error;
    EXPECT_NE(error.find(c.error_part), std::string::npos) << c.name << ": " << error;
  }
}

}  // namespace
}  // namespace pondrix
