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

// Neighbour keys as numbers: the characters '0', '1', '2' are digits in base 3, the first one
// the most significant.
constexpr int kKeyCount = 6561;

// Whether the table turns a wall's end (mesh "0", one side open to the track) toward that side.
// A few entries do not; such a wall shows a seam where it meets the next wall and its rounded
// edge away from the track, so the generator treats those keys as missing too.
bool faces_its_track(const GroundTile& tile) {
  if (tile.mesh != "0") return true;
  static constexpr int kFacing[4] = {0, 90, 180, -90};  // N, E, S, W open
  int open = -1;
  for (int side = 0; side < 4; ++side) {
    if (tile.key[static_cast<std::size_t>(side * 2)] != '1') continue;
    if (open >= 0) return true;  // not a wall's end
    open = side;
  }
  return open < 0 || tile.angle == kFacing[open];
}

// For every key and every set of its rays (bit i for position i), whether giving some of those
// rays ground ('2') instead of nothing ('0') can make it a key of the tiling table that
// faces_its_track(). With no rays given, that is whether the key itself is such a key.
class KeyOptions {
 public:
  static const KeyOptions& get() {
    static const KeyOptions options;
    return options;
  }
  [[nodiscard]] bool can_reach(int key, unsigned rays) const {
    return bits_[static_cast<std::size_t>(key) * 256 + rays];
  }
  [[nodiscard]] bool listed(int key) const { return can_reach(key, 0); }

 private:
  KeyOptions() : bits_(static_cast<std::size_t>(kKeyCount) * 256, false) {
    for (const GroundTile& tile : ground_tiling_table()) {
      if (!faces_its_track(tile)) continue;
      unsigned free = 0;  // positions the tile's key holds '0' or '2' at
      for (int i = 0; i < 8; ++i) {
        if (tile.key[static_cast<std::size_t>(i)] != '1') free |= 1u << i;
      }
      // Each subset of them read as '0' is a key that reaches this one.
      for (unsigned rays = free;; rays = (rays - 1) & free) {
        int key = 0;
        for (int i = 0; i < 8; ++i) {
          const char c = rays & (1u << i) ? '0' : tile.key[static_cast<std::size_t>(i)];
          key = key * 3 + (c - '0');
        }
        bits_[static_cast<std::size_t>(key) * 256 + rays] = true;
        if (rays == 0) break;
      }
    }
  }
  std::vector<bool> bits_;
};

// The walls a block of track stands in. Every square that touches a track cell, diagonals
// included, is a wall: an auto-tiled ground cell that sees a tile, so it needs a mesh from the
// tiling table. Its key also depends on what its rays meet beyond empty squares, and a ray that
// meets nothing reads differently from one that meets ground, so the board may also hold filler:
// auto-tiled ground cells two squares or more from the track. A filler sees no tile (a ray can
// only reach a tile through one of the tile's walls), so the table leaves it bare and it shows
// as the empty square it stands on; the walls' rays stop at it all the same.
class Walls {
 public:
  // Rings around the inner block: the walls' and the filler's.
  static constexpr int kMargin = 2;

  Walls(int width, int height)
      : width_(width + 2 * kMargin),
        height_(height + 2 * kMargin),
        base_(static_cast<std::size_t>(width_ * height_)),
        kinds_(base_.size()),
        stamp_(base_.size(), 0u),
        reached_(base_.size()) {}

  // Turns squares of the inner block into track for good, with their walls.
  void carve(const std::vector<Cell>& cells) {
    for (const Cell& c : cells) set_track(base_, c.x + kMargin, c.z + kMargin, nullptr);
  }

  // Whether, after carving `cells` too, filler could still give every wall a mesh, taking each
  // wall on its own (dress() may still fail). It is the test for boards on the way: later
  // carving changes them anyway, so a pit among their walls is allowed until the end. Only the
  // walls whose rays reach a changed square are looked at again.
  [[nodiscard]] bool promising_with(const std::vector<Cell>& cells) {
    kinds_ = base_;
    changed_.clear();
    for (const Cell& c : cells) set_track(kinds_, c.x + kMargin, c.z + kMargin, &changed_);
    start_affected();
    for (const Cell& c : changed_) {
      if (kind(c.x, c.z) == Kind::wall) add_affected(c);
      add_walls_seeing(c);
    }
    const KeyOptions& options = KeyOptions::get();
    for (const Cell& w : affected_) {
      const Sight sight = look(w);
      if (!options.can_reach(sight.key, sight.open)) return false;
    }
    return true;
  }

  // Whole walls for the finished board: no empty square shut in among them, where it would show
  // as a pit, and filler added (or taken back) one square at a time, each time the change that
  // leaves the fewest walls without a mesh, until none is left. False when that fails.
  [[nodiscard]] bool dress() {
    kinds_ = base_;
    walls_.clear();
    for (int z = 0; z < height_; ++z) {
      for (int x = 0; x < width_; ++x) {
        if (kind(x, z) == Kind::wall) walls_.push_back({x, z});
      }
    }
    if (has_pit()) return false;
    const KeyOptions& options = KeyOptions::get();
    int bad = 0;
    for (const Cell& w : walls_) bad += options.listed(look(w).key) ? 0 : 1;
    std::vector<Cell> changes;
    while (bad > 0) {
      // Squares whose change may help: the first empty square along a ray of a wall without a
      // mesh, and the filler such a ray meets.
      changes.clear();
      start_affected();
      for (const Cell& w : walls_) {
        const Sight sight = look(w);
        if (options.listed(sight.key)) continue;
        for (int i = 0; i < 8; ++i) {
          if (sight.first_empty[i].x >= 0) add_affected(sight.first_empty[i]);
          if (sight.filler[i].x >= 0) add_affected(sight.filler[i]);
        }
      }
      changes.swap(affected_);
      int best = 0;
      Cell chosen{-1, -1};
      for (const Cell& c : changes) {
        // Only the walls whose rays reach the square can change.
        start_affected();
        add_walls_seeing(c);
        int gain = 0;
        for (const Cell& w : affected_) gain += options.listed(look(w).key) ? 0 : 1;
        toggle(c);
        for (const Cell& w : affected_) gain -= options.listed(look(w).key) ? 0 : 1;
        toggle(c);
        if (gain > best) {
          best = gain;
          chosen = c;
        }
      }
      if (chosen.x < 0) return false;
      toggle(chosen);
      bad -= best;
    }
    return true;
  }

  // Whether `c` (in the inner block's coordinates, −kMargin .. size + kMargin − 1) holds filler.
  [[nodiscard]] bool filler(Cell c) const {
    return kinds_[static_cast<std::size_t>((c.z + kMargin) * width_ + c.x + kMargin)] ==
           Kind::filler;
  }

 private:
  enum class Kind : std::uint8_t { empty, wall, track, filler };

  static constexpr int kSteps[8][2] = {{0, 1},  {1, 1},   {1, 0},  {1, -1},
                                       {0, -1}, {-1, -1}, {-1, 0}, {-1, 1}};

  // What a wall's eight rays meet.
  struct Sight {
    int key = 0;          // its neighbour key as a number
    unsigned open = 0;    // rays that meet nothing
    Cell first_empty[8];  // the first empty square along each ray, or (−1, −1)
    Cell filler[8];       // the filler each ray meets, or (−1, −1)
  };

  [[nodiscard]] bool inside(int x, int z) const {
    return x >= 0 && z >= 0 && x < width_ && z < height_;
  }
  Kind& kind(int x, int z) { return kinds_[static_cast<std::size_t>(z * width_ + x)]; }

  // Makes (x, z) of the box track and every empty square round it a wall, noting each square
  // that changes.
  void set_track(std::vector<Kind>& kinds, int x, int z, std::vector<Cell>* changed) {
    const auto at = [&](int cx, int cz) -> Kind& {
      return kinds[static_cast<std::size_t>(cz * width_ + cx)];
    };
    if (at(x, z) == Kind::track) return;
    at(x, z) = Kind::track;
    if (changed) changed->push_back({x, z});
    for (int dz = -1; dz <= 1; ++dz) {
      for (int dx = -1; dx <= 1; ++dx) {
        if (at(x + dx, z + dz) != Kind::empty) continue;
        at(x + dx, z + dz) = Kind::wall;
        if (changed) changed->push_back({x + dx, z + dz});
      }
    }
  }

  // The key as the board's model works it out from the level; the box is small enough that the
  // rays' reach never matters.
  Sight look(Cell w) {
    Sight sight;
    for (int i = 0; i < 8; ++i) {
      int digit = 0;
      sight.first_empty[i] = {-1, -1};
      sight.filler[i] = {-1, -1};
      int x = w.x + kSteps[i][0];
      int z = w.z + kSteps[i][1];
      for (; inside(x, z); x += kSteps[i][0], z += kSteps[i][1]) {
        const Kind k = kind(x, z);
        if (k == Kind::empty) {
          if (sight.first_empty[i].x < 0) sight.first_empty[i] = {x, z};
          continue;
        }
        digit = k == Kind::track ? 1 : 2;
        if (k == Kind::filler) sight.filler[i] = {x, z};
        break;
      }
      if (!inside(x, z)) sight.open |= 1u << i;
      sight.key = sight.key * 3 + digit;
    }
    return sight;
  }

  void start_affected() {
    affected_.clear();
    if (++generation_ == 0) {
      std::fill(stamp_.begin(), stamp_.end(), 0u);
      generation_ = 1;
    }
  }
  void add_affected(Cell c) {
    unsigned& seen = stamp_[static_cast<std::size_t>(c.z * width_ + c.x)];
    if (seen == generation_) return;
    seen = generation_;
    affected_.push_back(c);
  }
  // Adds each wall whose rays reach square `c`: from `c` outward, the first square in each
  // direction that is not empty, when it is a wall.
  void add_walls_seeing(Cell c) {
    for (const auto& step : kSteps) {
      int x = c.x + step[0];
      int z = c.z + step[1];
      while (inside(x, z) && kind(x, z) == Kind::empty) {
        x += step[0];
        z += step[1];
      }
      if (inside(x, z) && kind(x, z) == Kind::wall) add_affected({x, z});
    }
  }

  void toggle(Cell c) {
    Kind& k = kind(c.x, c.z);
    k = k == Kind::filler ? Kind::empty : Kind::filler;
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

  int width_;
  int height_;
  std::vector<Kind> base_;   // the board carved so far
  std::vector<Kind> kinds_;  // the board being looked at: a slide tried on it, or dressed
  std::vector<Cell> walls_;
  std::vector<Cell> changed_;
  std::vector<Cell> affected_;  // squares gathered once each, by stamp
  std::vector<unsigned> stamp_;
  unsigned generation_ = 0;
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
        walls_(width, height) {
    at(start) = Rock::track;
    walls_.carve({start});
    pos_ = start;
    tiles_ = 1;
    start_ = start;
  }

  struct Option {
    Direction direction;
    int length;
    int fresh;  // rock cells the slide turns into track
  };

  // Every slide the walk may make next, before the look at its walls (allows()).
  [[nodiscard]] std::vector<Option> options() const {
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
        list.push_back({d, length, fresh});
      }
    }
    return list;
  }

  // Whether the walls could still be dressed whole after `option`. Over old track only, the
  // board stays as it is.
  [[nodiscard]] bool allows(const Option& option) {
    if (option.fresh == 0) return true;
    slide_.clear();
    for (int k = 1; k <= option.length; ++k) slide_.push_back(step(pos_, option.direction, k));
    return walls_.promising_with(slide_);
  }

  void apply(const Option& option) {
    slide_.clear();
    for (int k = 1; k <= option.length; ++k) {
      const Cell c = step(pos_, option.direction, k);
      Rock& cell = at(c);
      if (cell == Rock::rock) ++tiles_;
      cell = Rock::track;
      slide_.push_back(c);
    }
    walls_.carve(slide_);
    const Cell stop = step(pos_, option.direction, option.length + 1);
    if (inside(stop)) at(stop) = Rock::wall;
    pos_ = step(pos_, option.direction, option.length);
    last_ = option.direction;
    ++moves_;
  }

  // Adds the filler the finished walk's walls need; false when their walls cannot be made whole.
  // level() then writes the filler too.
  [[nodiscard]] bool dress() { return walls_.dress(); }

  [[nodiscard]] int tiles() const { return tiles_; }
  [[nodiscard]] int moves() const { return moves_; }
  [[nodiscard]] Direction last() const { return last_; }

  // The board: track tiles (the start first), a ground cell on every square that touches a
  // tile, diagonals included, so each tile is boxed in and the walls stand around and between
  // the paths, and the filler of the last dress().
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
    for (int z = height_ - 1 + Walls::kMargin; z >= -Walls::kMargin; --z) {
      for (int x = -Walls::kMargin; x < width_ + Walls::kMargin; ++x) {
        const Cell c{x, z};
        if (c == start_) continue;
        if (inside(c) && at(c) == Rock::track) {
          out.message.emplace_back(tile_name, place(c), identity, unit, Group::Alpha, type, false);
        } else if (touches_track(c) || walls_.filler(c)) {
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

  int width_;
  int height_;
  std::vector<Rock> cells_;
  Walls walls_;              // the walls of the track carved so far
  std::vector<Cell> slide_;  // cells of a slide being tried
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
  // A straight corridor's walls are whole without filler; dressing keeps level() in step.
  [[maybe_unused]] const bool whole = walk.dress();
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
      auto options = walk.options();
      const int left = walk_moves - walk.moves();
      const double want = std::max(1.0, static_cast<double>(plan.tiles - walk.tiles()) / left);
      std::vector<double> weight(options.size());
      for (std::size_t i = 0; i < options.size(); ++i) {
        const auto& o = options[i];
        // A rational falloff rather than exp(): choices must not hang on a libm's last bit, or
        // the shipped levels would not regenerate the same everywhere.
        const double off = (o.fresh - want) / 1.5;
        double w = 1.0 / (1.0 + off * off);
        if (o.fresh == 0) w *= 0.15;
        if (walk.moves() > 0 && o.direction == reverse(walk.last())) w *= 1.5;
        weight[i] = w + 1e-6;
      }
      // Drawn by weight among the slides the walls allow: a drawn slide they refuse is dropped
      // and another drawn, so only the slides drawn are ever looked at.
      bool moved = false;
      while (!options.empty() && !moved) {
        double total = 0;
        for (const double w : weight) total += w;
        double pick = rng.unit() * total;
        std::size_t chosen = 0;
        while (chosen + 1 < options.size() && pick >= weight[chosen]) pick -= weight[chosen++];
        if (walk.allows(options[chosen])) {
          walk.apply(options[chosen]);
          moved = true;
        } else {
          options.erase(options.begin() + static_cast<std::ptrdiff_t>(chosen));
          weight.erase(weight.begin() + static_cast<std::ptrdiff_t>(chosen));
        }
      }
      if (!moved) break;
    }
    if (walk.moves() < plan.lowest || walk.tiles() < plan.tiles * 0.75) continue;
    if (!walk.dress()) continue;
    LevelMessage level = walk.level(index, type);
    const auto board = BoardGrid::build(level);
    // The board's own model of the tiling has the last word on the dressed walls.
    if (!board || !untiled_ground(*board).empty()) continue;
    SolveOptions options;
    options.max_moves = walk.moves();
    // A board that takes the search longer than this is dropped: the toolkit and the tests
    // solve every shipped level, and no level needs to be that costly to check.
    options.max_states = 150'000;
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
