/*
 * Checks how level records and skin tables turn into JSON and back, and how a template name gives
 * a type number. The level tests start from one sample record, which they either send through the
 * writer and the reader or patch in place with read_json. The refusal tests feed broken texts to
 * the parsers and look for a reason, which for levels must name the faulty part. Two very deeply
 * nested texts, built once at namespace scope, serve the refusal tests of both parsers.
 */
#include "map/level_message.h"

#include <string>

#include <gtest/gtest.h>

#include "map/player_skin.h"
#include "map/template_names.h"

namespace pondrix {
namespace {

using engine::json::Json;

// Gives each test its own copy, so a test may patch it freely. The two items differ in group, type
// and trigger, so a writer or reader that swapped or dropped one of these would show.
LevelMessage sample_level() {
  LevelMessage level;
  level.camera_size = 41.5f;
  level.player_color = {0.25f, 0.5f, 0.75f, 1.0f};
  level.root =
      level_item_message("Map", {1.0f, 0.0f, -2.0f}, {1.0f, 0.0f, 0.0f, 0.0f}, {1.0f, 1.0f, 1.0f});
  // glm's constructor takes w first, so this quaternion has w and y at 0.7071. The JSON writes x,
  // y, z, w instead. Zulu is the highest type, 25.
  level.message.emplace_back("MapItemZulu", glm::vec3(3.0f, 0.5f, -4.0f),
                             glm::quat(0.7071f, 0.0f, 0.7071f, 0.0f), glm::vec3(1.0f), Group::Kilo,
                             Type::Zulu, false);
  level.message.emplace_back("GroundTrigger", glm::vec3(-1.0f, 0.0f, 2.0f),
                             glm::quat(1.0f, 0.0f, 0.0f, 0.0f), glm::vec3(1.0f, 2.0f, 1.0f),
                             Group::Alpha, Type::Alpha, true);
  return level;
}

// Compares floats exactly, without a tolerance: the text must carry enough digits to restore the
// same float.
void expect_same_item(const level_item_message& a, const level_item_message& b) {
  EXPECT_EQ(a.item_name, b.item_name);
  EXPECT_EQ(a.position, b.position);
  EXPECT_EQ(a.rotation, b.rotation);
  EXPECT_EQ(a.scale, b.scale);
  EXPECT_EQ(a.group, b.group);
  EXPECT_EQ(a.type, b.type);
  EXPECT_EQ(a.trigger, b.trigger);
}

void expect_same_level(const LevelMessage& a, const LevelMessage& b) {
  EXPECT_EQ(a.camera_size, b.camera_size);
  EXPECT_EQ(a.player_color, b.player_color);
  expect_same_item(a.root, b.root);
  // A failed ASSERT leaves only this helper, before the loop could index past the shorter list;
  // the calling test runs on.
  ASSERT_EQ(a.message.size(), b.message.size());
  for (std::size_t i = 0; i < a.message.size(); ++i) expect_same_item(a.message[i], b.message[i]);
}

TEST(LevelMessageJson, AssetTextRoundTripsWithFieldNamesInRecordOrder) {
  const LevelMessage level = sample_level();
  const std::string text = level_message_text(level);
  std::string error;
  const auto back = parse_level_message(text, &error);
  ASSERT_TRUE(back) << error;
  expect_same_level(level, *back);

  Json json;
  to_json(json, level);
  std::vector<std::string> keys;
  for (const auto& [key, value] : json.items()) keys.push_back(key);
  // The vectors are compared in order, so a Json object that sorted its keys would fail here, with
  // "message" ahead of "player_color".
  EXPECT_EQ(keys, (std::vector<std::string>{"camera_size", "player_color", "root", "message"}));
  keys.clear();
  for (const auto& [key, value] : json["message"][0].items()) keys.push_back(key);
  EXPECT_EQ(keys, (std::vector<std::string>{"item_name", "position", "rotation", "scale", "group",
                                            "type", "trigger"}));
  // A float widened to double before writing would print extra digits after 0.7071, so the exact
  // text pins the short form too.
  EXPECT_EQ(json["message"][0]["rotation"].dump(), R"({"x":0.0,"y":0.7071,"z":0.0,"w":0.7071})");
  EXPECT_EQ(json["message"][0]["type"], 25);
}

// read_json merges into the record it is given. Objects merge key by key at each depth, while a
// list that is present replaces the old one whole.
TEST(LevelMessageJson, AbsentKeysKeepFieldsAndAPresentListReplacesTheOldOne) {
  LevelMessage level = sample_level();
  const Json patch = engine::json::parse(R"({
    "camera_size": 60,
    "root": {"position": {"z": 9.5}},
    "message": [{"item_name": "GroundDefault", "position": {"x": 2}}]
  })")
                         .value();
  std::string error;
  ASSERT_TRUE(read_json(patch, level, &error)) << error;
  EXPECT_EQ(level.camera_size, 60.0f);
  EXPECT_EQ(level.player_color, glm::vec4(0.25f, 0.5f, 0.75f, 1.0f));
  EXPECT_EQ(level.root.item_name, "Map");
  // Only z was in the patch: x and y stay 1 and 0 from the sample, and z goes from -2 to 9.5.
  EXPECT_EQ(level.root.position, glm::vec3(1.0f, 0.0f, 9.5f));
  ASSERT_EQ(level.message.size(), 1u);
  // A list element starts from a fresh item: zero everywhere it says nothing.
  EXPECT_EQ(level.message[0].item_name, "GroundDefault");
  EXPECT_EQ(level.message[0].position, glm::vec3(2.0f, 0.0f, 0.0f));
  // The rotation left out is all zeros, not the identity, whose w would be 1.
  EXPECT_EQ(level.message[0].rotation, glm::quat(0.0f, 0.0f, 0.0f, 0.0f));
  EXPECT_EQ(level.message[0].scale, glm::vec3(0.0f));
  EXPECT_EQ(level.message[0].type, Type::Alpha);
  EXPECT_FALSE(level.message[0].trigger);

  // An empty object changes nothing, the list included, and the error argument may be left out.
  ASSERT_TRUE(read_json(Json::object(), level));
  EXPECT_EQ(level.message.size(), 1u);
}

// Deeper than any level nests, enough to overflow the stack of a parser that follows it.
std::string nested(const std::string& before, const std::string& after) {
  // The brackets balance, so the depth is the only thing wrong with the text.
  return before + std::string(200000, '[') + std::string(200000, ']') + after;
}
// BadLevel keeps just the pointer from c_str(), so this string has to live as long as the tests
// do; a temporary would leave the pointer dangling.
const std::string kDeepPosition = nested(R"({"message":[{"position":)", R"(,"type":1}]})");
const std::string kDeepSkin = nested(R"({"skin_data":[{"use_mesh":)", R"(,"selling":1}]})");

struct BadLevel {
  const char* text;
  const char* reason;  // part of the reported reason
};

class LevelMessageBadInput : public testing::TestWithParam<BadLevel> {};

TEST_P(LevelMessageBadInput, IsRefusedWithAReason) {
  std::string error;
  EXPECT_FALSE(parse_level_message(GetParam().text, &error));
  // Looks for a part of the reason, so the wording round it can change without breaking the cases.
  EXPECT_NE(error.find(GetParam().reason), std::string::npos) << error;
}

// Items are counted from 0, so in [{}, 3] the bad one is item 1. Type 26 is one past the last and
// -1 one below the first, which tests both ends of the range. A fraction such as 2.5 is refused
// rather than rounded, and the number 1 does not pass for true.
INSTANTIATE_TEST_SUITE_P(
    Cases, LevelMessageBadInput,
    testing::Values(BadLevel{"", "not valid JSON"}, BadLevel{R"({"message": [)", "not valid JSON"},
                    BadLevel{"[1, 2]", "not an object"},
                    BadLevel{R"({"camera_size": "wide"})", "camera_size"},
                    BadLevel{R"({"player_color": [1, 1, 1, 1]})", "player_color"},
                    BadLevel{R"({"root": {"scale": {"y": null}}})", "root: \"scale.y\""},
                    BadLevel{R"({"message": {}})", "\"message\" is not an array"},
                    BadLevel{R"({"message": [{}, 3]})", "item 1"},
                    BadLevel{R"({"message": [{"item_name": 7}]})", "item_name"},
                    BadLevel{R"({"message": [{"position": {"x": "1"}}]})", "position.x"},
                    BadLevel{R"({"message": [{"type": 26}]})", "\"type\" 26 is outside 0..25"},
                    BadLevel{R"({"message": [{"type": -1}]})", "\"type\" -1"},
                    BadLevel{R"({"message": [{"group": 2.5}]})", "group"},
                    BadLevel{R"({"message": [{"trigger": 1}]})", "trigger"},
                    BadLevel{kDeepPosition.c_str(), "nested deeper than"}));

// A failed read neither stops at the first bad field nor undoes the good ones. A caller that needs
// all or nothing must read into a copy.
TEST(LevelMessageJson, AWrongFieldKeepsItsValueWhileTheOthersAreRead) {
  LevelMessage level = sample_level();
  const Json patch =
      engine::json::parse(R"({"camera_size": "wide", "player_color": {"r": 1}})").value();
  std::string error;
  EXPECT_FALSE(read_json(patch, level, &error));
  EXPECT_EQ(level.camera_size, 41.5f);
  EXPECT_EQ(level.player_color.r, 1.0f);
  EXPECT_EQ(level.message.size(), 2u);
}

TEST(SkinTableJson, RoundTripsAndRefusesMalformedEntries) {
  player_skin table;
  table.skin_data.push_back({0, Store_Item_Unlock_Type::Level, "head_a", "skin_a", "player"});
  table.skin_data.push_back({300, Store_Item_Unlock_Type::Star, "head_b", "skin_b", "player"});
  table.skin_data.push_back({2, Store_Item_Unlock_Type::Video, "head_c", "skin_c", "player"});
  Json json;
  to_json(json, table);
  // The second entry's Star is written as the number 1, and the keys follow the order of the
  // fields in the initialisers above.
  EXPECT_EQ(json["skin_data"][1].dump(),
            R"({"selling":300,"selling_type":1,"use_texture":"head_b","use_material":"skin_b",)"
            R"("use_mesh":"player"})");
  const auto back = parse_player_skin(engine::json::dump(json));
  ASSERT_TRUE(back);
  ASSERT_EQ(back->skin_data.size(), 3u);
  EXPECT_EQ(back->skin_data[2].selling_type, Store_Item_Unlock_Type::Video);
  EXPECT_EQ(back->skin_data[2].use_texture, "head_c");

  for (const char* bad : {"{", R"({"skin_data": 1})", R"({"skin_data": [{"selling": "5"}]})",
                          R"({"skin_data": [{}, {"selling_type": 3}]})",
                          R"({"skin_data": [{"use_texture": false}]})", kDeepSkin.c_str()}) {
    // Declared inside the loop so that a reason left by one text cannot satisfy the check for the
    // next.
    std::string error;
    EXPECT_FALSE(parse_player_skin(bad, &error)) << bad;
    EXPECT_FALSE(error.empty()) << bad;
  }
}

// A name without "MapItem" in it gives 0, matched with case, so "mapitemAlpha" is 0 as well. A
// name that contains it must start with it and go on with a known type, or the result is -1.
TEST(TemplateNames, TypeOfANameFollowsTheMapItemPrefixRule) {
  const std::pair<const char*, int> cases[] = {
      {"MapItemZulu", 25}, {"MapItemAlpha", 0}, {"MapItemOsacr", 14},  {"GroundTrigger", 0},
      {"MapItemFoo", -1},  {"MapItem", -1},     {"XMapItemAlpha", -1}, {"mapitemAlpha", 0}};
  for (const auto& [name, type] : cases) {
    EXPECT_EQ(type_index_of_template_name(name), type) << name;
  }
  // Every slideway template the registry knows maps back to its own type.
  const auto& names = known_template_names();
  ASSERT_EQ(names.size(), 28u);
  for (int t = 0; t < kTypeCount; ++t) {
    // Two names come before the typed ones, so type t sits at index t + 2: type 25 is at 27, the
    // last of the 28.
    EXPECT_EQ(type_index_of_template_name(names[static_cast<std::size_t>(t) + 2]), t);
  }
  // Being known is a stricter question than having a type: the whole name must match, so a
  // numbered copy's suffix makes it unknown.
  EXPECT_TRUE(is_known_template_name("GroundDefault"));
  EXPECT_FALSE(is_known_template_name("MapItemFoo"));
  EXPECT_FALSE(is_known_template_name("GroundTrigger (3)"));
}

}  // namespace
}  // namespace pondrix
