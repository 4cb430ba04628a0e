#include "map/level_solver.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <map>

namespace pondrix {

namespace {

constexpr int kInfinity = std::numeric_limits<int>::max() / 4;

std::uint64_t mix(std::uint64_t h) {
  h ^= h >> 33;
  h *= 0xff51afd7ed558ccdULL;
  h ^= h >> 33;
  h *= 0xc4ceb9fe1a85ec53ULL;
  h ^= h >> 33;
  return h;
}

// The board reduced to what the search needs: the cells the piece can stand on after a move
// ("stops"), and for each stop and direction the stop it reaches and the tiles it paints. Tiles
// painted by exactly the same moves always change together, so they share one bit ("class").
struct Graph {
  int stops = 0;
  int classes = 0;
  int words = 0;
  std::vector<Cell> stop_cell;
  std::vector<int> next;                 // stop * 4 + direction -> stop, or −1 (no move)
  std::vector<std::uint64_t> edge_mask;  // (stop * 4 + direction) * words -> painted classes
  // Per stop, (cost, class) by decreasing cost: cost = moves needed from the stop before the
  // class is painted, at least 1. The first unpainted entry bounds the moves still needed.
  std::vector<std::vector<std::pair<int, int>>> cover;
  bool oversized = false;  // too many stops and classes for the bounds table: not searched
};

// Entries of the bounds table (stops × classes) at most; far beyond any real board.
constexpr long long kMaxCoverEntries = 16'000'000;

struct Search {
  const Graph& graph;
  std::vector<std::uint32_t> stop;
  std::vector<std::uint32_t> g;
  std::vector<std::uint32_t> parent;
  std::vector<std::uint8_t> via;
  std::vector<std::uint64_t> bits;
  std::vector<std::uint32_t> table;  // open addressing, node index + 1, 0 empty
  std::size_t mask = 0;

  explicit Search(const Graph& graph) : graph(graph) {
    table.assign(1 << 16, 0);
    mask = table.size() - 1;
  }

  [[nodiscard]] std::size_t size() const { return stop.size(); }
  [[nodiscard]] const std::uint64_t* painted(std::uint32_t node) const {
    return bits.data() + static_cast<std::size_t>(node) * graph.words;
  }

  [[nodiscard]] std::uint64_t hash(std::uint32_t at, const std::uint64_t* words) const {
    std::uint64_t h = mix(at + 0x9e3779b97f4a7c15ULL);
    for (int w = 0; w < graph.words; ++w) h = mix(h ^ words[w]);
    return h;
  }

  // The node holding (at, words), creating it when new; `created` tells which.
  std::uint32_t find_or_add(std::uint32_t at, const std::uint64_t* words, bool& created) {
    if (size() * 2 >= table.size()) grow();
    std::size_t slot = hash(at, words) & mask;
    while (table[slot] != 0) {
      const std::uint32_t node = table[slot] - 1;
      if (stop[node] == at && std::equal(words, words + graph.words, painted(node))) {
        created = false;
        return node;
      }
      slot = (slot + 1) & mask;
    }
    const auto node = static_cast<std::uint32_t>(size());
    stop.push_back(at);
    g.push_back(0);
    parent.push_back(0);
    via.push_back(0);
    bits.insert(bits.end(), words, words + graph.words);
    table[slot] = node + 1;
    created = true;
    return node;
  }

  void grow() {
    table.assign(table.size() * 2, 0);
    mask = table.size() - 1;
    for (std::uint32_t node = 0; node < size(); ++node) {
      std::size_t slot = hash(stop[node], painted(node)) & mask;
      while (table[slot] != 0) slot = (slot + 1) & mask;
      table[slot] = node + 1;
    }
  }

  // Lower bound on the moves still needed; kInfinity when an unpainted class cannot be painted
  // from here any more.
  [[nodiscard]] int bound(std::uint32_t at, const std::uint64_t* words) const {
    for (const auto& [cost, cls] : graph.cover[at]) {
      if ((words[cls >> 6] >> (cls & 63) & 1) == 0) return cost;
    }
    return 0;
  }
};

Graph build_graph(const BoardGrid& board, std::vector<int>& unreachable) {
  Graph graph;
  const int area = board.width() * board.height();
  std::vector<int> stop_at(static_cast<std::size_t>(area), -1);
  const auto index = [&](Cell c) {
    return (c.z - board.min_z()) * board.width() + c.x - board.min_x();
  };

  std::vector<std::vector<int>> entered;  // per edge
  graph.stop_cell.push_back(board.start());
  stop_at[index(board.start())] = 0;
  for (int s = 0; s < static_cast<int>(graph.stop_cell.size()); ++s) {
    for (const Direction d : kDirections) {
      const auto move = board.move(graph.stop_cell[s], d);
      int to = -1;
      if (move.moved) {
        int& slot = stop_at[index(move.to)];
        if (slot < 0) {
          slot = static_cast<int>(graph.stop_cell.size());
          graph.stop_cell.push_back(move.to);
        }
        to = slot;
      }
      graph.next.push_back(to);
      entered.push_back(move.entered);
    }
  }
  graph.stops = static_cast<int>(graph.stop_cell.size());
  const int edges = graph.stops * 4;

  // Signature of a tile: the edges that paint it. The start tile is painted before any move.
  const int tile_count = static_cast<int>(board.tiles().size());
  std::vector<std::vector<int>> signature(static_cast<std::size_t>(tile_count));
  for (int e = 0; e < edges; ++e) {
    for (const int tile : entered[e]) {
      auto& sig = signature[tile];
      if (sig.empty() || sig.back() != e) sig.push_back(e);
    }
  }
  std::map<std::vector<int>, int> class_of;
  std::vector<int> tile_class(static_cast<std::size_t>(tile_count), -1);
  for (int t = 1; t < tile_count; ++t) {
    if (signature[t].empty()) {
      unreachable.push_back(t);
      continue;
    }
    const auto [it, added] = class_of.try_emplace(signature[t], static_cast<int>(class_of.size()));
    tile_class[t] = it->second;
  }
  graph.classes = static_cast<int>(class_of.size());
  graph.words = std::max(1, (graph.classes + 63) / 64);
  graph.edge_mask.assign(static_cast<std::size_t>(edges) * graph.words, 0);
  std::vector<std::vector<int>> class_sources(static_cast<std::size_t>(graph.classes));
  for (int e = 0; e < edges; ++e) {
    for (const int tile : entered[e]) {
      const int c = tile_class[tile];
      if (c < 0) continue;
      graph.edge_mask[static_cast<std::size_t>(e) * graph.words + (c >> 6)] |= 1ULL << (c & 63);
      auto& sources = class_sources[c];
      if (sources.empty() || sources.back() != e / 4) sources.push_back(e / 4);
    }
  }

  if (static_cast<long long>(graph.stops) * graph.classes > kMaxCoverEntries) {
    graph.oversized = true;
    return graph;
  }
  // Moves between stops, then the moves needed from each stop to paint each class.
  graph.cover.resize(static_cast<std::size_t>(graph.stops));
  std::vector<int> dist(static_cast<std::size_t>(graph.stops));
  std::vector<int> queue;
  for (int from = 0; from < graph.stops; ++from) {
    std::fill(dist.begin(), dist.end(), kInfinity);
    dist[from] = 0;
    queue.assign(1, from);
    for (std::size_t q = 0; q < queue.size(); ++q) {
      const int s = queue[q];
      for (int d = 0; d < 4; ++d) {
        const int to = graph.next[s * 4 + d];
        if (to >= 0 && dist[to] == kInfinity) {
          dist[to] = dist[s] + 1;
          queue.push_back(to);
        }
      }
    }
    auto& cover = graph.cover[from];
    for (int c = 0; c < graph.classes; ++c) {
      int best = kInfinity;
      for (const int source : class_sources[c]) best = std::min(best, dist[source]);
      cover.emplace_back(best == kInfinity ? kInfinity : best + 1, c);
    }
    std::sort(cover.begin(), cover.end(), std::greater<>());
  }
  return graph;
}

}  // namespace

const char* solve_status_name(SolveStatus status) {
  switch (status) {
    case SolveStatus::solved:
      return "solved";
    case SolveStatus::unreachable:
      return "a tile lies on no move's path";
    case SolveStatus::unsolvable:
      return "no sequence of moves paints every tile";
    case SolveStatus::over_limit:
      return "more moves needed than allowed";
    case SolveStatus::too_large:
      return "search too large";
  }
  return "?";
}

SolveResult solve_board(const BoardGrid& board, const SolveOptions& options) {
  SolveResult result;
  const Graph graph = build_graph(board, result.unreachable);
  if (!result.unreachable.empty()) {
    result.status = SolveStatus::unreachable;
    return result;
  }
  if (graph.oversized) {
    result.status = SolveStatus::too_large;
    return result;
  }
  const int words = graph.words;
  std::vector<std::uint64_t> full(static_cast<std::size_t>(words), 0);
  for (int c = 0; c < graph.classes; ++c) full[c >> 6] |= 1ULL << (c & 63);

  Search search(graph);
  std::vector<std::uint64_t> scratch(static_cast<std::size_t>(words), 0);
  bool created = false;
  const std::uint32_t root = search.find_or_add(0, scratch.data(), created);

  const auto finish = [&](std::uint32_t node) {
    result.status = SolveStatus::solved;
    for (std::uint32_t n = node; n != root; n = search.parent[n]) {
      result.moves.push_back(static_cast<Direction>(search.via[n]));
    }
    std::reverse(result.moves.begin(), result.moves.end());
    result.states = search.size();
    return result;
  };
  if (graph.classes == 0) return finish(root);

  const int start_bound = search.bound(0, scratch.data());
  if (start_bound >= kInfinity) {
    result.status = SolveStatus::unsolvable;
    return result;
  }
  // Buckets by moves-so-far + bound; within a bucket the newest node first, which goes deep and
  // meets complete states early.
  std::vector<std::vector<std::pair<std::uint32_t, std::uint32_t>>> buckets;
  const auto push = [&](int f, std::uint32_t node, std::uint32_t g) {
    if (static_cast<int>(buckets.size()) <= f) buckets.resize(static_cast<std::size_t>(f) + 1);
    buckets[f].emplace_back(node, g);
  };
  push(start_bound, root, 0);
  bool limited = false;

  for (int f = 0; f < static_cast<int>(buckets.size()); ++f) {
    while (!buckets[f].empty()) {
      const auto [node, g] = buckets[f].back();
      buckets[f].pop_back();
      if (search.g[node] != g) continue;  // reached again with fewer moves since
      if (std::equal(full.begin(), full.end(), search.painted(node))) return finish(node);
      const std::uint32_t at = search.stop[node];
      for (int d = 0; d < 4; ++d) {
        const int edge = static_cast<int>(at) * 4 + d;
        const int to = graph.next[edge];
        if (to < 0) continue;
        const std::uint64_t* from_bits = search.painted(node);
        const std::uint64_t* add = graph.edge_mask.data() + static_cast<std::size_t>(edge) * words;
        bool complete = true;
        for (int w = 0; w < words; ++w) {
          scratch[w] = from_bits[w] | add[w];
          complete = complete && scratch[w] == full[w];
        }
        const int child_g = g + 1;
        const int h = complete ? 0 : search.bound(static_cast<std::uint32_t>(to), scratch.data());
        if (h >= kInfinity) continue;
        const int child_f = child_g + h;
        if (options.max_moves >= 0 && child_f > options.max_moves) {
          limited = true;
          continue;
        }
        if (search.size() >= options.max_states) {
          result.status = SolveStatus::too_large;
          result.states = search.size();
          return result;
        }
        const std::uint32_t child =
            search.find_or_add(static_cast<std::uint32_t>(to), scratch.data(), created);
        if (!created && static_cast<int>(search.g[child]) <= child_g) continue;
        search.g[child] = static_cast<std::uint32_t>(child_g);
        search.parent[child] = node;
        search.via[child] = static_cast<std::uint8_t>(d);
        // Nothing left in the queue can finish in fewer than f moves, so a complete state at f
        // is a shortest solution.
        if (complete && child_f == f) return finish(child);
        push(child_f, child, static_cast<std::uint32_t>(child_g));
      }
    }
  }
  result.states = search.size();
  result.status = limited ? SolveStatus::over_limit : SolveStatus::unsolvable;
  return result;
}

}  // namespace pondrix
