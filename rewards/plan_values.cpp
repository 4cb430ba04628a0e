/*
 * Reads the designer values from JSON into PlanValues and checks what a plain field read does not:
 * list lengths, whole numbers, the form of the id and URL, and distinct sectors. A failed check is
 * reported on the reader, and later checks look at r.ok() first so that they do not judge values
 * that were never read. Fields are filled one by one, so after a failure the output may be partly
 * updated and the caller has to consult the reader.
 */
#include "rewards/plan_values.h"

#include <cmath>
#include <set>
#include <utility>

namespace pondrix {
namespace {

using engine::json::FieldReader;

// Lists are read through float, which holds whole numbers exactly up to 16,777,216; a limit above
// that could let amounts be rounded.
constexpr int kMaxAmount = 1'000'000;

// A list of whole numbers in min..max; `size` 0: any length of at least `min_size`.
void integers(FieldReader& r, const char* key, std::vector<int>& field, int min, int max,
              std::size_t size, std::size_t min_size = 0) {
  std::vector<float> read;
  if (!r.numbers(key, read, static_cast<float>(min), static_cast<float>(max), true)) return;
  const std::string name = std::string("field \"") + key + "\": ";
  if (size && read.size() != size) {
    r.fail(name + "needs " + std::to_string(size) + " numbers, not " + std::to_string(read.size()));
    return;
  }
  if (read.size() < min_size) {
    r.fail(name + "needs at least " + std::to_string(min_size) + " numbers");
    return;
  }
  std::vector<int> out;
  for (const float v : read) {
    // 3.0 equals its floor and is stored as 3; 3.5 does not and fails the whole list.
    if (v != std::floor(v)) {
      r.fail(name + "needs whole numbers, not " + engine::json::describe_number(v));
      return;
    }
    out.push_back(static_cast<int>(v));
  }
  // Replaced only after each number has passed, so a bad list leaves the field as it was.
  field = std::move(out);
}

void seconds(FieldReader& r, const char* key, double& field) {
  // The reader works on a float, so the double goes through a copy and changes only when a value
  // from 0.1 to 600 was read.
  float value = static_cast<float>(field);
  if (r.number(key, value, 0.1f, 600, true)) field = value;
}

}  // namespace

void read_plan_values(FieldReader& r, PlanValues& v) {
  int channel = static_cast<int>(v.AdType);
  // The position of a name in this list becomes the ADTYPE value, so the order must match the
  // enum: "微信" is at index 2, and ADTYPE::微信 is 2.
  r.choice("AdType", channel, {"抖音", "Google", "微信", "IOS国内"}, true);
  v.AdType = static_cast<ADTYPE>(channel);
  r.string("PlanAPP_ID", v.PlanAPP_ID, true);
  // It becomes one segment of the request's path.
  if (r.ok() &&
      (v.PlanAPP_ID.empty() || v.PlanAPP_ID.find_first_of("/?#% ") != std::string::npos)) {
    r.fail("field \"PlanAPP_ID\": needs a path segment (no '/', '?', '#', '%' or space)");
  }
  r.string("URL", v.URL, true);
  if (r.ok() && !v.URL.empty() && !v.URL.starts_with("http://") && !v.URL.starts_with("https://")) {
    r.fail("field \"URL\": needs to be empty (no server) or start with http:// or https://");
  }
  seconds(r, "request_connect_timeout", v.request_connect_timeout);
  seconds(r, "request_total_timeout", v.request_total_timeout);
  integers(r, "GoldArr", v.GoldArr, 0, kMaxAmount, 9);
  std::vector<Day7RewardType> days;
  r.objects(
      "_RewardTypes",
      [&days](FieldReader& day, std::size_t) {
        Day7RewardType d;
        day.integer("_PropID", d._PropID, 0, 10086, true);
        day.integer("_Gold", d._Gold, -kMaxAmount, kMaxAmount, true);
        days.push_back(d);
      },
      true);
  if (r.ok() && days.size() != 7) {
    r.fail("field \"_RewardTypes\": needs 7 days, not " + std::to_string(days.size()));
  }
  // The days are collected apart and moved in only when there are exactly 7, so a short list does
  // not replace the defaults.
  if (r.ok()) v._RewardTypes = std::move(days);
  // The flop shows three cards drawn from its table.
  integers(r, "_FlopGoldArr", v._FlopGoldArr, 0, kMaxAmount, 0, 3);
  integers(r, "_RewardData", v._RewardData, 0, kMaxAmount, 8);
  // Sectors kept out of the wheel's random draw: distinct, or the draw can run out of sectors.
  integers(r, "CustomLuck", v.CustomLuck, 0, 7, 0);
  // A set drops repeats: {2, 5, 2} gives 2 entries against 3 in the list and is refused.
  if (r.ok() &&
      std::set<int>(v.CustomLuck.begin(), v.CustomLuck.end()).size() != v.CustomLuck.size()) {
    r.fail("field \"CustomLuck\": needs distinct sector numbers");
  }
  r.integer("_StarReward", v._StarReward, 0, kMaxAmount, true);
  r.integer("_AddReward", v._AddReward, 0, kMaxAmount, true);
  r.number("_AddTime", v._AddTime, 0.1f, 86400, true);
  r.integer("_QClickReward", v._QClickReward, 0, kMaxAmount, true);
}

}  // namespace pondrix
