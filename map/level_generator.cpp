#include "map/level_generator.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string_view>
#include <vector>

#include "map/board_grid.h"
#include "map/ground_tiling.h"
#include "map/level_solver.h"
#include "map/level_validation.h"
#include "map/template_names.h"

namespace pondrix {

namespace {

// Framing: the main camera stands still above the board centre looking straight down, at
// kCameraHeight, on a portrait screen of kScreenAspect (width / height); camera_size is the
// vertical field of view that shows the whole board with half a cell to spare.
constexpr float kCameraHeight = 20.0f;
constexpr float kScreenAspect = 750.0f / 1334.0f;

// The last level of the step table: board sizes grow from level 0 up to it.
constexpr int kLastPlannedLevel = 194;

// splitmix64: tiny, fast and the same everywhere (the standard distributions are not).
class Rng {
 public:
  explicit Rng(std::uint64_t seed) : state_(seed) {}
  std::uint64_t next() {
    std::uint64_t z = (state_ += 0x9e3779b97f4a7c15ULL);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
  }
  // Uniform in [0, n), n > 0.
  int below(int n) { return static_cast<int>(next() % static_cast<std::uint64_t>(n)); }
  double unit() { return static_cast<double>(next() >> 11) * (1.0 / 9007199254740992.0); }

 private:
  std::uint64_t state_;
};

struct Plan {
  int budget = 1;
  int lowest = 1;
  double ratio = 0.9;  // fewest moves / budget aimed at
  int tiles = 4;
  int width = 3;  // inner block the walk may carve, without the surrounding wall
  int height = 4;
};

Plan plan_for(int index, int budget) {
  const double t = std::clamp(static_cast<double>(index) / kLastPlannedLevel, 0.0, 1.0);
  Plan plan;
  plan.budget = budget;
  plan.lowest = lowest_fewest_moves(budget);
  // Early levels leave a few moves to spare; late ones ask for nearly the best route.
  plan.ratio = 0.72 + 0.2 * t;
  // Later levels carry more track per move and a larger floor, so boards grow through the list
  // even where a budget is small.
  const double per_move = 1.9 + 1.5 * t;
  const double floor_tiles = 5.0 + 25.0 * t;
  plan.tiles = static_cast<int>(
      std::lround(std::clamp(std::max(floor_tiles, budget * per_move), 4.0, 100.0)));
  const double area = plan.tiles / 0.5;
  plan.width = std::clamp(static_cast<int>(std::lround(std::sqrt(area / 1.55))), 3, 11);
  plan.height = std::clamp(static_cast<int>(std::lround(area / plan.width)), 4, 17);
  return plan;
}

enum class Rock : std::uint8_t { rock, track, wall };

// Whether the board that a block of track makes has whole walls: every ground cell (each square
// that touches a track cell, diagonals included) finds its neighbour key in the tiling table, so
// it gets a mesh, and no square without an item lies shut in among the walls, where it would
// show as a pit. `track` is the inner block, width × height, row by row.
class WallCheck {
 public:
  WallCheck(int width, int height)
      : inner_width_(width),
        inner_height_(height),
        width_(width + 2),
        height_(height + 2),
        kinds_(static_cast<std::size_t>(width_ * height_)),
        reached_(kinds_.size()) {}

  [[nodiscard]] bool whole(const std::vector<bool>& track) {
    // The board: the inner block and the ring of walls around it, in the box's own coordinates.
    std::fill(kinds_.begin(), kinds_.end(), Kind::empty);
    for (int z = 0; z < inner_height_; ++z) {
      for (int x = 0; x < inner_width_; ++x) {
        if (!track[static_cast<std::size_t>(z * inner_width_ + x)]) continue;
        for (int dz = 0; dz <= 2; ++dz) {
          for (int dx = 0; dx <= 2; ++dx) {
            Kind& k = kind(x + dx, z + dz);
            if (k == Kind::empty) k = Kind::ground;
          }
        }
        kind(x + 1, z + 1) = Kind::track;
      }
    }
    for (int z = 0; z < height_; ++z) {
      for (int x = 0; x < width_; ++x) {
        if (kind(x, z) == Kind::ground && !listed(x, z)) return false;
      }
    }
    return !has_pit();
  }

 private:
  enum class Kind : std::uint8_t { empty, ground, track };

  [[nodiscard]] bool inside(int x, int z) const {
    return x >= 0 && z >= 0 && x < width_ && z < height_;
  }
  Kind& kind(int x, int z) { return kinds_[static_cast<std::size_t>(z * width_ + x)]; }

  // The key the cell's rays build, exactly as the board's model works it out; the box is small
  // enough that the rays' reach never matters.
  bool listed(int x, int z) {
    static constexpr int kSteps[8][2] = {{0, 1},  {1, 1},   {1, 0},  {1, -1},
                                         {0, -1}, {-1, -1}, {-1, 0}, {-1, 1}};
    char key[8];
    for (std::size_t i = 0; i < 8; ++i) {
      const int sx = kSteps[i][0];
      const int sz = kSteps[i][1];
      key[i] = '0';
      for (int cx = x + sx, cz = z + sz; inside(cx, cz); cx += sx, cz += sz) {
        const Kind k = kind(cx, cz);
        if (k == Kind::empty) continue;
        key[i] = k == Kind::track ? '1' : '2';
        break;
      }
    }
    return ground_tile(std::string_view(key, 8)).has_value();
  }

  // An empty square that no path of empty squares, side by side, joins to the outside.
  bool has_pit() {
    std::fill(reached_.begin(), reached_.end(), false);
    stack_.clear();
    const auto reach = [&](int x, int z) {
      const std::size_t at = static_cast<std::size_t>(z * width_ + x);
      if (kind(x, z) != Kind::empty || reached_[at]) return;
      reached_[at] = true;
      stack_.push_back({x, z});
    };
    for (int x = 0; x < width_; ++x) {
      reach(x, 0);
      reach(x, height_ - 1);
    }
    for (int z = 0; z < height_; ++z) {
      reach(0, z);
      reach(width_ - 1, z);
    }
    while (!stack_.empty()) {
      const Cell c = stack_.back();
      stack_.pop_back();
      if (c.x > 0) reach(c.x - 1, c.z);
      if (c.z > 0) reach(c.x, c.z - 1);
      if (c.x + 1 < width_) reach(c.x + 1, c.z);
      if (c.z + 1 < height_) reach(c.x, c.z + 1);
    }
    for (std::size_t i = 0; i < kinds_.size(); ++i) {
      if (kinds_[i] == Kind::empty && !reached_[i]) return true;
    }
    return false;
  }

  int inner_width_;
  int inner_height_;
  int width_;
  int height_;
  std::vector<Kind> kinds_;
  std::vector<bool> reached_;
  std::vector<Cell> stack_;
};

Direction reverse(Direction d) {
  switch (d) {
    case Direction::up:
      return Direction::down;
    case Direction::down:
      return Direction::up;
    case Direction::left:
      return Direction::right;
    case Direction::right:
      return Direction::left;
  }
  return d;
}

// The carving walk. Track cells never turn back into rock or wall, and a wall never becomes
// track, so every move made earlier still ends where it ended: the walk stays a solution.
class Walk {
 public:
  Walk(int width, int height, Cell start)
      : width_(width),
        height_(height),
        cells_(static_cast<std::size_t>(width * height)),
        scratch_(cells_.size()),
        check_(width, height) {
    at(start) = Rock::track;
    pos_ = start;
    tiles_ = 1;
    start_ = start;
  }

  struct Option {
    Direction direction;
    int length;
    int fresh;  // rock cells the slide turns into track
  };

  // Every slide the walk may make next. A slide that would leave a wall without a mesh or a pit
  // among the walls is left out: checking after each move keeps every board the walk passes
  // through whole, the last one included.
  [[nodiscard]] std::vector<Option> options() {
    std::vector<Option> list;
    for (const Direction d : kDirections) {
      int fresh = 0;
      for (int length = 1;; ++length) {
        const Cell c = step(pos_, d, length);
        if (!inside(c) || at(c) == Rock::wall) break;
        if (at(c) == Rock::rock) {
          if (makes_square(c, d, length)) break;
          ++fresh;
        }
        const Cell stop = step(pos_, d, length + 1);
        if (inside(stop) && at(stop) == Rock::track) continue;
        // Over old track only, the board stays as it is.
        if (fresh > 0 && !whole_after(d, length)) continue;
        list.push_back({d, length, fresh});
      }
    }
    return list;
  }

  void apply(const Option& option) {
    for (int k = 1; k <= option.length; ++k) {
      Rock& cell = at(step(pos_, option.direction, k));
      if (cell == Rock::rock) ++tiles_;
      cell = Rock::track;
    }
    const Cell stop = step(pos_, option.direction, option.length + 1);
    if (inside(stop)) at(stop) = Rock::wall;
    pos_ = step(pos_, option.direction, option.length);
    last_ = option.direction;
    ++moves_;
  }

  [[nodiscard]] int tiles() const { return tiles_; }
  [[nodiscard]] int moves() const { return moves_; }
  [[nodiscard]] Direction last() const { return last_; }

  // The board: track tiles (the start first) and a ground cell on every square that touches a
  // tile, diagonals included, so each tile is boxed in and the walls stand around and between
  // the paths.
  [[nodiscard]] LevelMessage level(int index, Type type) const {
    LevelMessage out;
    const int ox = (width_ - 1) / 2;
    const int oz = (height_ - 1) / 2;
    const glm::quat identity(1.0f, 0.0f, 0.0f, 0.0f);
    const glm::vec3 unit(1.0f);
    const auto place = [&](Cell c) {
      return glm::vec3(static_cast<float>(c.x - ox), 0.0f, static_cast<float>(c.z - oz));
    };
    const std::string tile_name = slideway_template_name(static_cast<int>(type));
    out.message.emplace_back(tile_name, place(start_), identity, unit, Group::Alpha, type, false);
    for (int z = height_; z >= -1; --z) {
      for (int x = -1; x <= width_; ++x) {
        const Cell c{x, z};
        if (c == start_) continue;
        if (inside(c) && at(c) == Rock::track) {
          out.message.emplace_back(tile_name, place(c), identity, unit, Group::Alpha, type, false);
        } else if (touches_track(c)) {
          out.message.emplace_back(std::string(kGroundTriggerName), place(c), identity, unit,
                                   Group::Alpha, Type::Alpha, true);
        }
      }
    }
    out.root = level_item_message("Map", glm::vec3(0.0f), identity, unit);
    const float half_height = (height_ + 2) * 0.5f + 0.5f;
    const float half_width = (width_ + 2) * 0.5f + 0.5f;
    const float half = std::max(half_height, half_width / kScreenAspect);
    out.camera_size =
        std::round(2.0f * std::atan(half / kCameraHeight) * 57.2957795f * 10.0f) / 10.0f;
    static constexpr std::array<glm::vec4, 10> kColors = {
        glm::vec4(0.98f, 0.45f, 0.36f, 1.0f), glm::vec4(0.24f, 0.62f, 0.96f, 1.0f),
        glm::vec4(0.99f, 0.76f, 0.20f, 1.0f), glm::vec4(0.40f, 0.80f, 0.47f, 1.0f),
        glm::vec4(0.70f, 0.47f, 0.95f, 1.0f), glm::vec4(0.98f, 0.52f, 0.75f, 1.0f),
        glm::vec4(0.20f, 0.80f, 0.80f, 1.0f), glm::vec4(1.00f, 0.60f, 0.25f, 1.0f),
        glm::vec4(0.55f, 0.70f, 0.30f, 1.0f), glm::vec4(0.35f, 0.45f, 0.90f, 1.0f)};
    out.player_color = kColors[static_cast<std::size_t>(index) % kColors.size()];
    return out;
  }

 private:
  [[nodiscard]] bool inside(Cell c) const {
    return c.x >= 0 && c.z >= 0 && c.x < width_ && c.z < height_;
  }
  [[nodiscard]] Rock at(Cell c) const {
    return cells_[static_cast<std::size_t>(c.z * width_ + c.x)];
  }
  Rock& at(Cell c) { return cells_[static_cast<std::size_t>(c.z * width_ + c.x)]; }
  [[nodiscard]] bool track(Cell c) const { return inside(c) && at(c) == Rock::track; }

  [[nodiscard]] bool touches_track(Cell c) const {
    for (int dz = -1; dz <= 1; ++dz) {
      for (int dx = -1; dx <= 1; ++dx) {
        if (track({c.x + dx, c.z + dz})) return true;
      }
    }
    return false;
  }

  // Whether turning `c` into track closes a 2 × 2 block of track, counting the slide's earlier
  // cells (1 .. length − 1 along d) as track already. Open blocks read as rooms, not a maze.
  [[nodiscard]] bool makes_square(Cell c, Direction d, int length) const {
    const auto will_be_track = [&](Cell q) {
      if (track(q)) return true;
      for (int k = 1; k < length; ++k) {
        if (step(pos_, d, k) == q) return true;
      }
      return false;
    };
    for (int dz = -1; dz <= 0; ++dz) {
      for (int dx = -1; dx <= 0; ++dx) {
        int count = 0;
        for (int qz = 0; qz < 2; ++qz) {
          for (int qx = 0; qx < 2; ++qx) {
            const Cell q{c.x + dx + qx, c.z + dz + qz};
            if (q == c || will_be_track(q)) ++count;
          }
        }
        if (count == 4) return true;
      }
    }
    return false;
  }

  [[nodiscard]] bool whole_after(Direction d, int length) {
    for (std::size_t i = 0; i < cells_.size(); ++i) scratch_[i] = cells_[i] == Rock::track;
    for (int k = 1; k <= length; ++k) {
      const Cell c = step(pos_, d, k);
      scratch_[static_cast<std::size_t>(c.z * width_ + c.x)] = true;
    }
    return check_.whole(scratch_);
  }

  int width_;
  int height_;
  std::vector<Rock> cells_;
  std::vector<bool> scratch_;  // track cells of a board being checked
  WallCheck check_;
  Cell pos_;
  Cell start_;
  int tiles_ = 0;
  int moves_ = 0;
  Direction last_ = Direction::up;
};

struct Candidate {
  LevelMessage level;
  int fewest = 0;
  int tiles = 0;
  double score = 1e9;
};

// Lower is better: fewest moves near the planned share of the budget, tile count near the plan.
double score_of(const Plan& plan, int fewest, int tiles) {
  const double ratio = static_cast<double>(fewest) / plan.budget;
  return 2.0 * std::abs(ratio - plan.ratio) +
         std::abs(tiles - plan.tiles) / static_cast<double>(plan.tiles);
}

// One-move levels: a straight corridor, started at one end.
Candidate corridor(int index, const Plan& plan) {
  const int length = std::max(3, plan.tiles);
  const bool upright = index % 2 == 0;
  Walk walk(upright ? 1 : length, upright ? length : 1, {0, 0});
  walk.apply({upright ? Direction::up : Direction::right, length - 1, length - 1});
  Candidate c;
  c.level = walk.level(index, Type::Alpha);
  c.fewest = 1;
  c.tiles = walk.tiles();
  c.score = 0;
  return c;
}

}  // namespace

int lowest_fewest_moves(int budget) {
  return std::max(1, static_cast<int>(std::ceil(0.6 * budget - 1e-9)));
}

std::optional<GeneratedLevel> generate_level(int index, int budget, std::uint64_t seed,
                                             std::string* error) {
  if (budget < 1) {
    if (error) *error = "a level needs a budget of at least one move";
    return std::nullopt;
  }
  const Plan plan = plan_for(index, budget);
  const Type type = static_cast<Type>((std::max(index, 0) / 10) % 5);
  if (budget == 1) {
    Candidate c = corridor(index, plan);
    return GeneratedLevel{std::move(c.level), c.fewest, c.tiles, 1};
  }

  Rng rng(seed ^ (0x51ed2701ULL * static_cast<std::uint64_t>(index + 1)));
  Candidate best;
  constexpr int kAttempts = 4000;
  constexpr double kGoodEnough = 0.3;
  int attempt = 0;
  for (; attempt < kAttempts && best.score > kGoodEnough; ++attempt) {
    Walk walk(plan.width, plan.height, {rng.below(plan.width), rng.below(plan.height)});
    const int walk_moves = plan.lowest + rng.below(budget - plan.lowest + 1);
    while (walk.moves() < walk_moves) {
      const auto options = walk.options();
      if (options.empty()) break;
      const int left = walk_moves - walk.moves();
      const double want = std::max(1.0, static_cast<double>(plan.tiles - walk.tiles()) / left);
      std::vector<double> weight(options.size());
      double total = 0;
      for (std::size_t i = 0; i < options.size(); ++i) {
        const auto& o = options[i];
        // A rational falloff rather than exp(): choices must not hang on a libm's last bit, or
        // the shipped levels would not regenerate the same everywhere.
        const double off = (o.fresh - want) / 1.5;
        double w = 1.0 / (1.0 + off * off);
        if (o.fresh == 0) w *= 0.15;
        if (walk.moves() > 0 && o.direction == reverse(walk.last())) w *= 1.5;
        weight[i] = w + 1e-6;
        total += weight[i];
      }
      double pick = rng.unit() * total;
      std::size_t chosen = 0;
      while (chosen + 1 < options.size() && pick >= weight[chosen]) pick -= weight[chosen++];
      walk.apply(options[chosen]);
    }
    if (walk.moves() < plan.lowest || walk.tiles() < plan.tiles * 0.75) continue;
    LevelMessage level = walk.level(index, type);
    const auto board = BoardGrid::build(level);
    // The walk kept its walls whole; the board's own model of the tiling has the last word.
    if (!board || !untiled_ground(*board).empty()) continue;
    SolveOptions options;
    options.max_moves = walk.moves();
    options.max_states = 2'000'000;
    const auto solved = solve_board(*board, options);
    if (solved.status != SolveStatus::solved) continue;
    const int fewest = static_cast<int>(solved.moves.size());
    if (fewest < plan.lowest || fewest > budget) continue;
    const double score = score_of(plan, fewest, walk.tiles());
    if (score < best.score) {
      best.level = std::move(level);
      best.fewest = fewest;
      best.tiles = walk.tiles();
      best.score = score;
    }
  }
  if (best.fewest == 0) {
    if (error) {
      *error = "no walk of " + std::to_string(kAttempts) + " reached " +
               std::to_string(plan.lowest) + " fewest moves within the budget of " +
               std::to_string(budget);
    }
    return std::nullopt;
  }
  return GeneratedLevel{std::move(best.level), best.fewest, best.tiles, attempt};
}

}  // namespace pondrix
