#include "map/ground_tiling.h"

#include <map>
#include <optional>
#include <set>
#include <string>

#include <gtest/gtest.h>

namespace pondrix {
namespace {

// The values are positions in the key, clockwise from N, so the order must match the one
// neighbour_key writes.
enum Dir { N, NE, E, SE, S, SW, W, NW };

struct Answer {
  std::string mesh;
  int angle = 0;
  friend bool operator==(const Answer&, const Answer&) = default;
};

// The tiling rule worked out from the open sides and the diagonals between closed sides, written
// independently of the table: the table must agree with it except for the seven keys the shipped
// boards were dressed with.
std::optional<Answer> rule(const std::string& key) {
  // Only '1', an item, counts as open; ground '2' and nil '0' are both closed, so keys differing
  // only in those digits get the same answer here.
  const auto open = [&](int d) { return key[static_cast<std::size_t>(d)] == '1'; };
  const int sides[] = {N, E, S, W};
  int open_count = 0;
  for (const int s : sides) open_count += open(s) ? 1 : 0;

  if (open_count == 4) return Answer{"4", 0};
  if (open_count == 3) {
    const std::map<int, int> by_closed = {{S, 0}, {W, 90}, {E, -90}, {N, 180}};
    for (const int s : sides) {
      if (!open(s)) return Answer{"1", by_closed.at(s)};
    }
  }
  if (open_count == 2) {
    if (open(N) && open(S)) return Answer{"2", 0};
    if (open(E) && open(W)) return Answer{"2", 90};
    // a and b are the open sides. For 11122222, N and E are open and the diagonal SW is '2', which
    // gives mesh 3 at 90; with SW at '1' it would be 201 at 180.
    struct Pair {
      int a, b, diagonal, angle_3, angle_201;
    };
    // The diagonal between the two closed sides decides between the corner and its notched form.
    const Pair pairs[] = {
        {N, W, SE, 0, 90}, {N, E, SW, 90, 180}, {E, S, NW, 180, -90}, {S, W, NE, -90, 0}};
    for (const Pair& p : pairs) {
      if (open(p.a) && open(p.b)) {
        return open(p.diagonal) ? Answer{"201", p.angle_201} : Answer{"3", p.angle_3};
      }
    }
  }
  if (open_count == 1) {
    struct One {
      // The rear diagonals are the two away from the open side; those beside it do not affect the
      // answer. With N open, SW alone gives 200 and SE alone gives 202, both at 180.
      int side, rear_left, rear_right, angle_0, angle_notched;
    };
    const One ones[] = {
        {N, SW, SE, 0, 180}, {E, NW, SW, 90, -90}, {S, NE, NW, 180, 0}, {W, SE, NE, -90, 90}};
    for (const One& o : ones) {
      if (!open(o.side)) continue;
      const bool l = open(o.rear_left);
      const bool r = open(o.rear_right);
      if (!l && !r) return Answer{"0", o.angle_0};
      if (l && r) return Answer{"203", o.angle_notched};
      return Answer{l ? "200" : "202", o.angle_notched};
    }
  }
  std::set<int> diagonals;
  for (const int d : {NE, SE, SW, NW}) {
    if (open(d)) diagonals.insert(d);
  }
  if (diagonals.size() == 1) {
    const std::map<int, int> by_diagonal = {{NE, 0}, {SE, 90}, {SW, 180}, {NW, -90}};
    return Answer{"100", by_diagonal.at(*diagonals.begin())};
  }
  // Only neighbouring diagonals have an entry. An opposite pair such as NE and SW falls through to
  // the empty result.
  if (diagonals.size() == 2) {
    const std::map<std::set<int>, int> by_pair = {
        {{NW, NE}, 0}, {{NE, SE}, 90}, {{SE, SW}, 180}, {{SW, NW}, -90}};
    if (const auto it = by_pair.find(diagonals); it != by_pair.end()) {
      return Answer{"101", it->second};
    }
  }
  // Three open diagonals are answered only when NE is the closed one; other triples, all four and
  // none give no answer.
  if (diagonals.size() == 3 && !open(NE)) return Answer{"102", 180};
  return std::nullopt;
}

TEST(GroundTilingTable, FollowsTheRuleExceptForItsSevenKeys) {
  // For 21212112 the rule sees W open with both rear diagonals open and gives 203 at 90, while the
  // table lists 202. The other six agree on mesh 0 but are listed unturned, where the rule turns
  // them by 180 or -90.
  const std::map<std::string, Answer> exceptions = {
      {"21212112", {"202", 90}}, {"22221120", {"0", 0}}, {"22221222", {"0", 0}},
      {"22222010", {"0", 0}},    {"22222011", {"0", 0}}, {"22222110", {"0", 0}},
      {"22222212", {"0", 0}}};
  std::set<std::string> keys;
  std::set<std::string> differing;
  int with_angle = 0;
  for (const GroundTile& entry : ground_tiling_table()) {
    const std::string key(entry.key);
    EXPECT_TRUE(keys.insert(key).second) << "listed twice: " << key;
    const Answer listed{std::string(entry.mesh), entry.angle};
    const std::optional<Answer> derived = rule(key);
    ASSERT_TRUE(derived) << "the rule gives nothing for " << key;
    if (*derived != listed) {
      differing.insert(key);
      const auto it = exceptions.find(key);
      ASSERT_NE(it, exceptions.end()) << key << ": table " << listed.mesh << "@" << listed.angle
                                      << ", rule " << derived->mesh << "@" << derived->angle;
      EXPECT_EQ(listed, it->second) << key;
    }
    if (entry.angle != 0) ++with_angle;
    // The lookup finds every listed entry as listed.
    const std::optional<GroundTile> found = ground_tile(key);
    ASSERT_TRUE(found);
    EXPECT_EQ(found->mesh, entry.mesh);
    EXPECT_EQ(found->angle, entry.angle);
  }
  EXPECT_EQ(keys.size(), 310u);
  EXPECT_EQ(with_angle, 215);
  // Since every differing key must be an exception, equal sizes mean that each exception really
  // occurs. An entry changed to agree with the rule therefore fails here until its exception is
  // removed.
  EXPECT_EQ(differing.size(), exceptions.size());
}

TEST(GroundTilingTable, NamesOnlyTheTwelveMeshesAndNothingForUnlistedKeys) {
  const std::set<std::string_view> meshes(kGroundMeshNames.begin(), kGroundMeshNames.end());
  for (const GroundTile& entry : ground_tiling_table()) EXPECT_TRUE(meshes.count(entry.mesh));
  // Surrounded by ground, nothing around, a board edge, and keys that are not keys at all.
  for (const char* key :
       {"22222222", "00000000", "22222000", "2222222", "222222222", "2222x222", ""}) {
    EXPECT_FALSE(ground_tile(key)) << key;
  }
}

TEST(NeighbourKey, WritesItemGroundAndNilAsOneTwoZero) {
  using A = Around_Type;
  EXPECT_EQ(neighbour_key(
                {A::Item, A::Item, A::Item, A::Ground, A::Ground, A::Ground, A::Ground, A::Ground}),
            "11122222");
  EXPECT_EQ(neighbour_key({A::Nil, A::Item, A::Ground, A::Nil, A::Nil, A::Nil, A::Nil, A::Item}),
            "01200001");
  // Carries the first key on through the lookup, tying the digit order of neighbour_key to that of
  // the table.
  const std::optional<GroundTile> tile = ground_tile("11122222");
  ASSERT_TRUE(tile);
  EXPECT_EQ(tile->mesh, "3");
  EXPECT_EQ(tile->angle, 90);
}

}  // namespace
// Every one of the 3^8 neighbourhoods finds the same entry (or none) from its classes as from
// its spelt-out key.
TEST(NeighbourKey, ClassesFindTheEntryTheirKeyFinds) {
  AroundArray classes{};
  for (int n = 0; n < 6561; ++n) {
    for (int i = 0, rest = n; i < kAroundCount; ++i, rest /= 3) {
      classes[static_cast<std::size_t>(i)] = static_cast<Around_Type>(rest % 3);
    }
    const std::string key = neighbour_key(classes);
    const std::optional<GroundTile> by_key = ground_tile(key);
    const std::optional<GroundTile> by_classes = ground_tile(classes);
    ASSERT_EQ(by_classes.has_value(), by_key.has_value()) << key;
    if (by_key) {
      EXPECT_EQ(by_classes->key, by_key->key) << key;
    }
  }
}

}  // namespace pondrix
