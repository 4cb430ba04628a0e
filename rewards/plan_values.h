#pragma once

// The reward-panel manager's designer values and deployment data: assets/design/plan_manager.json,
// read with the other designer files at start (framework/design_values.h).

#include <string>
#include <string_view>
#include <vector>

#include "engine/platform/json_fields.h"

namespace pondrix {

// Distribution channel type: decides which panels open and how their buttons appear.
enum class ADTYPE : int { 抖音 = 0, Google = 1, 微信 = 2, IOS国内 = 3 };

// One day of the seven-day sign-in.
struct Day7RewardType {
  // A skin number, or 10086 for none.
  int _PropID = 10086;
  // Currency; 0 or less: none, and no coin burst.
  int _Gold = 0;
};

struct PlanValues {
  ADTYPE AdType = ADTYPE::抖音;
  // Application id: a path segment of the caps request.
  std::string PlanAPP_ID;
  // Server base URL, its path ending in "/Byte/class/"; empty: no server is configured, and the
  // caps request is skipped.
  std::string URL;
  // Deadlines of the remote requests, in seconds: to connect, and for the whole answer.
  double request_connect_timeout = 5;
  double request_total_timeout = 10;
  std::vector<int> GoldArr = std::vector<int>(9, 0);
  std::vector<Day7RewardType> _RewardTypes = std::vector<Day7RewardType>(7);
  std::vector<int> _FlopGoldArr;
  std::vector<int> _RewardData = std::vector<int>(8, 0);
  std::vector<int> CustomLuck;
  int _StarReward = 0;
  int _AddReward = 0;
  float _AddTime = 1;
  int _QClickReward = 0;
};

// Reads plan_manager.json's top-level object; every key is required.
void read_plan_values(engine::json::FieldReader& reader, PlanValues& out);

}  // namespace pondrix
