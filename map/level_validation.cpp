#include "map/level_validation.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <map>
#include <system_error>

#include "framework/step_table.h"
#include "map/board_grid.h"
#include "map/ground_tiling.h"
#include "map/template_names.h"

namespace pondrix {

namespace {

// The other fields keep their defaults, so ok stays false and budget stays −1 until a caller fills
// them in.
LevelReport failed(std::string problem) {
  LevelReport report;
  report.problem = std::move(problem);
  return report;
}

std::string where(Cell c) {
  std::string text = "(";
  text += std::to_string(c.x);
  text += ", ";
  text += std::to_string(c.z);
  text += ')';
  return text;
}

// `cells` must not be empty, since the first one is quoted.
std::string untiled_problem(const std::vector<UntiledGround>& cells) {
  return std::to_string(cells.size()) + " ground cell(s) would have no wall mesh, the first at " +
         describe_untiled(cells.front());
}

bool finite(const glm::vec3& v) {
  return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

bool finite(const glm::quat& q) {
  return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w);
}

// Why a placement cannot be built: `zero_scale_unset` lets a scale of all zeros stand for "not
// set", as it does for the board's root. A zero rotation is always "not set".
std::string placement_problem(const level_item_message& item, bool zero_scale_unset) {
  // Finiteness has to be settled first: comparisons with NaN are false, so a NaN scale would slip
  // past the `<= 0` test and a NaN rotation would count as "not set".
  if (!finite(item.position)) return "its position is not finite";
  if (!finite(item.rotation)) return "its rotation is not finite";
  if (!finite(item.scale)) return "its scale is not finite";
  // All three components must be zero to count as unset. A root scale of (1, 0, 1) is still
  // refused.
  const bool scale_unset = zero_scale_unset && item.scale == glm::vec3(0.0f);
  if (!scale_unset && (item.scale.x <= 0 || item.scale.y <= 0 || item.scale.z <= 0)) {
    return "its scale has a component of 0 or less";
  }
  const glm::quat& q = item.rotation;
  // The length serves twice: near zero it means no rotation was given, and otherwise it normalises
  // the quaternion, so a record need not hold a unit one.
  const float length = std::sqrt(q.w * q.w + q.x * q.x + q.y * q.y + q.z * q.z);
  if (length > 1e-6f) {
    // Every item stands on the floor: only turns about the vertical keep it there.
    const glm::vec3 up = (q / length) * glm::vec3(0.0f, 1.0f, 0.0f);
    // `up.y` is the cosine of the tilt, so the tolerance lets through about 2.5 degrees of
    // rounding. An item turned upside down gives −1, a difference of 2, and is refused.
    if (std::abs(up.y - 1.0f) > 1e-3f) return "it is tilted off the vertical";
  }
  return {};
}

// A value stated in the text where the writer would have left the key out.
std::string stated_unset_problem(const engine::json::Json& json) {
  // Looks at the raw JSON because the parsed record cannot tell a stated 0 from a key left out,
  // and level_build_problem accepts both.
  if (const auto camera = json.find("camera_size");
      camera != json.end() && camera->is_number() && camera->get<double>() == 0) {
    return "camera_size 0 is no field of view (leave the key out to keep the camera's)";
  }
  if (const auto root = json.find("root"); root != json.end() && root->is_object()) {
    if (const auto scale = root->find("scale"); scale != root->end() && scale->is_object()) {
      // A root scale stated as (0, 0, 0) would later pass as "not set", so a single zero axis is
      // enough to refuse it here.
      for (const char* axis : {"x", "y", "z"}) {
        const auto c = scale->find(axis);
        if (c != scale->end() && c->is_number() && c->get<double>() == 0) {
          return "root: its scale has a component of 0 (leave the key out for scale 1)";
        }
      }
    }
  }
  return {};
}

}  // namespace

std::string level_build_problem(const LevelMessage& level) {
  if (!std::isfinite(level.camera_size) || level.camera_size < 0 || level.camera_size >= 180) {
    return "camera_size " + std::to_string(level.camera_size) +
           " is no field of view (degrees, above 0 and below 180)";
  }
  const glm::vec4& c = level.player_color;
  for (const float component : {c.r, c.g, c.b, c.a}) {
    if (!(component >= 0 && component <= 1)) {
      return "player_color has a component outside 0..1";
    }
  }
  if (std::string why = placement_problem(level.root, true); !why.empty()) return "root: " + why;
  for (std::size_t i = 0; i < level.message.size(); ++i) {
    const level_item_message& item = level.message[i];
    if (!is_known_template_name(item.item_name)) {
      return "item " + std::to_string(i) + " names no template: \"" + item.item_name + "\"";
    }
    // Named only once it has a problem: building the name for each of some 23,000 items took
    // a tenth of the checks.
    if (std::string why = placement_problem(item, false); !why.empty()) {
      return "item " + std::to_string(i) + " (\"" + item.item_name + "\"): " + why;
    }
  }
  std::string reason;
  if (!BoardGrid::build(level, &reason)) return reason;
  return {};
}

std::optional<LevelMessage> read_buildable_level(std::string_view text, std::string* problem) {
  std::string reason;
  const std::optional<engine::json::Json> json = engine::json::parse(text, &reason);
  LevelMessage level;
  // A failed parse skips read_json, so `reason` still holds the parser's message. It is a local
  // string because `problem` may be null.
  if (!json || !read_json(*json, level, &reason)) {
    if (problem) *problem = "not a level record: " + reason;
    return std::nullopt;
  }
  reason = stated_unset_problem(*json);
  if (reason.empty()) reason = level_build_problem(level);
  if (!reason.empty()) {
    if (problem) *problem = std::move(reason);
    return std::nullopt;
  }
  return level;
}

std::vector<UntiledGround> untiled_ground(const BoardGrid& board) {
  std::vector<UntiledGround> found;
  for (const Cell& c : board.auto_tiled()) {
    // Three outcomes: no key is recorded with an empty one, a key without a '1' is skipped even
    // when the table lacks it, and a key with a '1' is recorded only when the table has no tile
    // for it.
    std::optional<std::string> key = board.neighbour_key(c);
    if (!key) {
      found.push_back({c, {}});
    } else if (key->find('1') != std::string::npos && !ground_tile(*key)) {
      found.push_back({c, std::move(*key)});
    }
  }
  return found;
}

std::string describe_untiled(const UntiledGround& cell) {
  return where(cell.cell) + (cell.key.empty() ? " turned off the cell grid" : " key " + cell.key);
}

LevelReport check_level(const LevelMessage& level, int budget, const SolveOptions& options) {
  if (std::string problem = level_build_problem(level); !problem.empty()) return failed(problem);
  std::string reason;
  // Built again because level_build_problem returns a reason and not its board.
  const auto board = BoardGrid::build(level, &reason);
  if (!board) return failed(reason);

  LevelReport report;
  report.budget = budget;
  report.tiles = static_cast<int>(board->tiles().size());
  // Gathered before the solver runs, so a level that cannot be solved still reports its wall gaps.
  report.untiled = untiled_ground(*board);
  SolveOptions limited = options;
  // A budget replaces the caller's move limit, even a tighter one; a negative budget leaves that
  // limit in force.
  if (budget >= 0) limited.max_moves = budget;
  const SolveResult solved = solve_board(*board, limited);
  report.states = solved.states;
  switch (solved.status) {
    case SolveStatus::solved:
      report.ok = true;
      report.fewest = static_cast<int>(solved.moves.size());
      report.moves = solved.moves;
      break;
    case SolveStatus::unreachable: {
      // The solver names tiles by their index in `tiles()`, which is turned back into a cell for
      // the message.
      const Cell c = board->tiles()[static_cast<std::size_t>(solved.unreachable.front())];
      report.problem = std::to_string(solved.unreachable.size()) +
                       " tile(s) can never be painted, the first at " + where(c);
      break;
    }
    case SolveStatus::unsolvable:
      report.problem = "no sequence of moves paints every tile";
      break;
    case SolveStatus::over_limit:
      report.problem = "needs more than its budget of " + std::to_string(budget) + " moves";
      break;
    case SolveStatus::too_large:
      report.problem = "the search gave up after " + std::to_string(solved.states) + " states";
      break;
  }
  if (!report.untiled.empty()) {
    // `ok` is read before it is cleared: a solved level has no earlier problem and needs no
    // separator. Such a level ends up not ok but keeps its moves and fewest count.
    report.problem += (report.ok ? "" : "; ") + untiled_problem(report.untiled);
    report.ok = false;
  }
  return report;
}

LevelReport check_level_text(std::string_view text, int budget, const SolveOptions& options) {
  std::string reason;
  const auto level = read_buildable_level(text, &reason);
  if (!level) return failed(reason);
  return check_level(*level, budget, options);
}

LevelReport check_level_file(const std::filesystem::path& file, int budget,
                             const SolveOptions& options) {
  std::string text;
  std::string reason;
  LevelReport report = read_text_file(file, text, &reason) ? check_level_text(text, budget, options)
                                                           : failed(reason);
  // Set after the check, since the report comes back without a name on success and failure alike.
  report.name = file.filename().string();
  report.file = file.string();
  if (const int n = level_number_of(report.name); n >= 0) report.name = "Level" + std::to_string(n);
  // Reports that failed early carry −1, so the budget asked for is put back.
  if (report.budget < 0) report.budget = budget;
  return report;
}

int level_number_of(std::string_view file_name) {
  constexpr std::string_view prefix = "Level";
  constexpr std::string_view suffix = ".json";
  // The strict size test leaves at least one character between prefix and suffix: "Level.json" has
  // 10 and is refused, while "Level17.json" has 12 and leaves "17".
  if (file_name.size() <= prefix.size() + suffix.size() || !file_name.starts_with(prefix) ||
      !file_name.ends_with(suffix)) {
    return -1;
  }
  const std::string_view digits =
      file_name.substr(prefix.size(), file_name.size() - prefix.size() - suffix.size());
  // One spelling per number: "Level07.json" would otherwise claim the same place as "Level7.json".
  if (digits.size() > 1 && digits.front() == '0') return -1;
  int n = -1;
  const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), n);
  // Text after the digits, as in "17b", stops the parse short of the end, and a number too large
  // for int sets `ec`.
  if (ec != std::errc() || end != digits.data() + digits.size() || n < 0) return -1;
  return n;
}

std::vector<LevelReport> check_level_directory(const std::filesystem::path& folder,
                                               const SolveOptions& options) {
  std::vector<LevelReport> reports;
  std::error_code ec;
  if (!std::filesystem::is_directory(folder, ec)) {
    LevelReport report = failed(folder.string() + ": no such folder");
    report.name = folder.string();
    reports.push_back(std::move(report));
    return reports;
  }
  // Directory order is unspecified. Keying by number also puts Level10 after Level9, which sorting
  // by name would not.
  std::map<int, std::filesystem::path> numbered;
  std::vector<std::string> strays;
  // If the folder cannot be opened the loop has nothing to visit, and the "no level files" report
  // below covers it.
  for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
    if (entry.path().extension() != ".json") continue;
    const std::string name = entry.path().filename().string();
    const int n = level_number_of(name);
    if (n < 0) {
      strays.push_back(name);
    } else {
      numbered.emplace(n, entry.path());
    }
  }
  std::sort(strays.begin(), strays.end());
  if (numbered.empty() && strays.empty()) {
    LevelReport report = failed(folder.string() + ": no level files");
    report.name = folder.string();
    reports.push_back(std::move(report));
    return reports;
  }
  int expected = 0;
  for (const auto& [n, path] : numbered) {
    // With files 0, 1 and 4, `expected` is 2 on reaching 4, so Level2 and Level3 are reported
    // missing before Level4 is checked, and it then moves to 5.
    for (; expected < n; ++expected) {
      LevelReport gap = failed("missing: levels are numbered from Level0 without gaps");
      gap.name = "Level" + std::to_string(expected);
      reports.push_back(std::move(gap));
    }
    reports.push_back(check_level_file(path, step_budget(n), options));
    expected = n + 1;
  }
  // Strays are listed without being opened, after all the numbered levels.
  for (const auto& name : strays) {
    LevelReport stray = failed("not named LevelN.json, so the game never loads it");
    stray.name = name;
    stray.file = (folder / name).string();
    reports.push_back(std::move(stray));
  }
  return reports;
}

}  // namespace pondrix
