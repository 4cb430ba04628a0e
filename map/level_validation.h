#pragma once

// Checks of level assets shared by the game, the level toolkit and the tests. The game refuses a
// level it cannot build sanely (level_build_problem); the toolkit also wants every tile
// paintable, the fewest moves within the budget and every auto-tiled ground cell that sees a
// slideway tile dressed by the tiling table (one that gets none leaves a hole in the walls).

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "map/asset_file.h"
#include "map/board_grid.h"
#include "map/level_message.h"
#include "map/level_solver.h"

namespace pondrix {

// An auto-tiled ground cell that will be left without a mesh.
struct UntiledGround {
  Cell cell;
  // The neighbour key its tiling pass builds, which the table does not hold; empty when the
  // cell is turned so that its rays leave the cell grid and its key cannot be foreseen.
  std::string key;
};

// Every auto-tiled cell of the board, in record order, that sees a slideway tile in some
// direction but whose key has no mesh in the tiling table, or whose key cannot be foreseen.
// Cells that see no tile at all are left bare by the table on purpose and are not listed.
[[nodiscard]] std::vector<UntiledGround> untiled_ground(const BoardGrid& board);

// "(x, z) key K" for each cell, or "(x, z) turned off the cell grid".
[[nodiscard]] std::string describe_untiled(const UntiledGround& cell);

// Why the game cannot build `level` as it stands, or empty when it can: a number that is not
// finite; a field of view outside 0..180 degrees; a colour component outside 0..1; a scale with
// a component of 0 or less; an item tipped off the vertical; an item naming no template; an item
// off the cell grid or sharing a cell; no slideway tile to start on. A zero field of view, a
// zero root scale and a zero rotation are a record's "not set" and pass: the camera keeps its
// own, the board scale 1, the item no turn.
[[nodiscard]] std::string level_build_problem(const LevelMessage& level);

// A level asset's text as the game reads it: the record when it parses and passes
// level_build_problem, otherwise nothing and the reason in `problem`. The writer leaves "not
// set" values out, so a zero field of view or root scale stated in the text is refused too.
[[nodiscard]] std::optional<LevelMessage> read_buildable_level(std::string_view text,
                                                               std::string* problem);

struct LevelReport {
  std::string name;  // asset name (Level17) or the file name
  std::string file;  // the file checked, when read from one
  bool ok = false;
  std::string problem;  // why not, when not ok
  int budget = -1;      // −1 when the level has none (a file outside the numbering)
  int fewest = -1;      // fewest moves, when solved
  int tiles = 0;
  std::vector<Direction> moves;
  std::size_t states = 0;
  std::vector<UntiledGround> untiled;  // any makes the level invalid
};

// `budget` −1 checks solvability only.
[[nodiscard]] LevelReport check_level(const LevelMessage& level, int budget,
                                      const SolveOptions& options = {});
[[nodiscard]] LevelReport check_level_text(std::string_view text, int budget,
                                           const SolveOptions& options = {});
// Reads and checks one file; a missing or unreadable file is a failed report naming it.
[[nodiscard]] LevelReport check_level_file(const std::filesystem::path& file, int budget,
                                           const SolveOptions& options = {});

// The level number of an asset file name "LevelN.json" (N decimal, no sign or leading zeros),
// or −1.
[[nodiscard]] int level_number_of(std::string_view file_name);

// Every "*.json" file of a level folder, in level order, each against the budget of its number.
// The assets must be Level0 .. Level(N−1) without gaps: a gap, a stray name or a missing or
// empty folder is reported as a failed entry of its own.
[[nodiscard]] std::vector<LevelReport> check_level_directory(const std::filesystem::path& folder,
                                                             const SolveOptions& options = {});

}  // namespace pondrix
