#include "map/level_message_reader.h"

#include <algorithm>
#include <filesystem>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "map/asset_file.h"
#include "map/level_validation.h"
#include "map/resources_controller.h"
#include "tests/map/same_record.h"

namespace pondrix {
namespace {

namespace fs = std::filesystem;
using testing_support::same_record;

// Empty when the registry's reader and the toolkit's tree reader agree on `text`: both refuse
// it with the same reason, or both give the same record.
std::string disagreement(const std::string& text) {
  std::string fast_problem;
  std::string tree_problem;
  const std::optional<LevelMessage> fast = read_level_asset(text, &fast_problem);
  const std::optional<LevelMessage> tree = read_buildable_level(text, &tree_problem);
  if (fast.has_value() != tree.has_value()) {
    return fast ? "only the registry's reader accepts it (the tree reader: " + tree_problem + ")"
                : "only the tree reader accepts it (the registry's reader: " + fast_problem + ")";
  }
  if (!fast) {
    return fast_problem == tree_problem ? std::string()
                                        : "refused for different reasons: \"" + fast_problem +
                                              "\" / \"" + tree_problem + "\"";
  }
  return same_record(*fast, *tree) ? std::string() : "the records differ";
}

fs::path shipped_levels() {
  return fs::path(ResourcesController::asset_dir()) / "Pondrix" / "Cfg" / "Level";
}

std::string shipped_text(const std::string& name) {
  std::string text;
  std::string error;
  EXPECT_TRUE(read_text_file(shipped_levels() / name, text, &error)) << error;
  return text;
}

// Every shipped level is read without a tree (or the start pays for one) and gives the record
// the tree reader gives.
TEST(LevelReader, ReadsEveryShippedLevelDirectlyIntoTheSameRecord) {
  std::vector<fs::path> files;
  for (const auto& entry : fs::directory_iterator(shipped_levels())) {
    if (entry.path().extension() == ".json") files.push_back(entry.path());
  }
  ASSERT_GE(files.size(), 195u);
  for (const fs::path& file : files) {
    const std::string text = shipped_text(file.filename().string());
    std::string problem;
    const std::optional<LevelMessage> tree = read_buildable_level(text, &problem);
    ASSERT_TRUE(tree) << file << ": " << problem;
    const std::optional<LevelMessage> direct = read_level_direct(text);
    ASSERT_TRUE(direct) << file << " is not read directly";
    EXPECT_TRUE(same_record(*direct, *tree)) << file;
  }
}

struct ReaderCase {
  const char* what;
  std::string text;
};

void PrintTo(const ReaderCase& c, std::ostream* os) {
  *os << c.what;
}

// A small valid level: start tile at (0, 0), a tile at (1, 0), a ground cell at (2, 0).
const std::string kItemA =
    R"({"item_name":"MapItemAlpha","position":{"x":0.0,"y":0.0,"z":0.0},"rotation":{"x":0.0,"y":0.0,"z":0.0,"w":1.0},"scale":{"x":1.0,"y":1.0,"z":1.0},"group":0,"type":0,"trigger":false})";
const std::string kItemB =
    R"({"item_name":"MapItemBravo","position":{"x":1.0,"y":0.0,"z":0.0},"rotation":{"x":0.0,"y":0.0,"z":0.0,"w":1.0},"scale":{"x":1.0,"y":1.0,"z":1.0},"group":1,"type":1,"trigger":false})";
const std::string kGround =
    R"({"item_name":"GroundDefault","position":{"x":2.0,"y":0.0,"z":0.0},"rotation":{"x":0.0,"y":0.0,"z":0.0,"w":1.0},"scale":{"x":1.0,"y":1.0,"z":1.0},"group":0,"type":0,"trigger":false})";
const std::string kHead =
    R"({"camera_size":43.6,"player_color":{"r":0.98,"g":0.52,"b":0.75,"a":1.0},"root":{"item_name":"Map","position":{"x":0.0,"y":0.0,"z":0.0},"rotation":{"x":0.0,"y":0.0,"z":0.0,"w":1.0},"scale":{"x":1.0,"y":1.0,"z":1.0},"group":0,"type":0,"trigger":false},)";
const std::string kSmall =
    kHead + "\n\"message\":[\n" + kItemA + ",\n" + kItemB + ",\n" + kGround + "\n]}\n";

// `text` with its first `from` replaced by `to`.
std::string edited(std::string text, const std::string& from, const std::string& to) {
  const std::size_t at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

class LevelReaderAgreement : public testing::TestWithParam<ReaderCase> {};

TEST_P(LevelReaderAgreement, AcceptsAndRefusesWhatTheTreeReaderDoes) {
  EXPECT_EQ(disagreement(GetParam().text), "") << GetParam().text;
}

const std::string kDeep =
    R"({"message":[{"position":)" + std::string(300, '[') + std::string(300, ']') + "}]}";

INSTANTIATE_TEST_SUITE_P(
    Cases, LevelReaderAgreement,
    testing::Values(
        ReaderCase{"small", kSmall}, ReaderCase{"empty_text", ""}, ReaderCase{"empty_object", "{}"},
        ReaderCase{"array", "[1, 2]"}, ReaderCase{"cut_short", kSmall.substr(0, kSmall.size() / 2)},
        ReaderCase{"trailing_garbage", kSmall + "x"},
        ReaderCase{"trailing_comma", edited(kSmall, "\n]}", ",\n]}")},
        ReaderCase{"byte_order_mark", "\xEF\xBB\xBF" + kSmall},
        ReaderCase{"spaces_everywhere", edited(edited(kSmall, "{\"x\":1.0", "{ \"x\" :\t1.0 "),
                                               "\"trigger\":false}", "\"trigger\" : false\r\n}")},
        ReaderCase{"keys_in_another_order",
                   edited(kSmall, R"("group":1,"type":1,)", R"("type":1,"group":1,)")},
        ReaderCase{"repeated_key_last_wins", edited(kSmall, R"("camera_size":43.6,)",
                                                    R"("camera_size":10,"camera_size":50,)")},
        ReaderCase{"repeated_name", edited(kSmall, R"("item_name":"MapItemBravo",)",
                                           R"("item_name":"Nothing","item_name":"MapItemBravo",)")},
        ReaderCase{"unknown_key_ignored",
                   edited(kSmall, "\"camera_size\"", "\"note\":[1,{}],\"camera_size\"")},
        ReaderCase{"escaped_name", edited(kSmall, "MapItemBravo", "MapItem\\u0042ravo")},
        ReaderCase{"non_ascii_name", edited(kSmall, "MapItemBravo", "MapItem\xC3\xA9")},
        ReaderCase{"bad_utf8_name", edited(kSmall, "MapItemBravo", "MapItem\xC3")},
        ReaderCase{"control_in_name", edited(kSmall, "MapItemBravo", "MapItem\tBravo")},
        ReaderCase{"unknown_template", edited(kSmall, "MapItemBravo", "MapItemFoo")},
        ReaderCase{"name_not_a_string", edited(kSmall, "\"MapItemBravo\"", "7")},
        ReaderCase{"integer_numbers",
                   edited(kSmall, "{\"x\":1.0,\"y\":0.0,\"z\":0.0}", "{\"x\":1,\"y\":0,\"z\":-0}")},
        ReaderCase{"exponent_numbers", edited(kSmall, "\"x\":1.0,", "\"x\":1e0,")},
        ReaderCase{"leading_zero", edited(kSmall, "\"x\":1.0,", "\"x\":01.0,")},
        ReaderCase{"bare_point", edited(kSmall, "\"x\":1.0,", "\"x\":1.,")},
        ReaderCase{"plus_sign", edited(kSmall, "\"x\":1.0,", "\"x\":+1.0,")},
        ReaderCase{
            "long_fraction",
            edited(kSmall, "\"camera_size\":43.6",
                   "\"camera_size\":43.60000000000000142108547152020037174224853515625000001")},
        ReaderCase{"huge_integer", edited(kSmall, "\"camera_size\":43.6",
                                          "\"camera_size\":123456789012345678901234567890")},
        ReaderCase{"integer_beyond_64_bits",
                   edited(kSmall, "\"x\":1.0,", "\"x\":123456789012345678901234567890,")},
        ReaderCase{"integer_of_64_unsigned_bits",
                   edited(kSmall, "\"x\":1.0,", "\"x\":18446744073709551615,")},
        ReaderCase{"camera_overflows", edited(kSmall, "43.6", "1e308")},
        ReaderCase{"camera_infinite", edited(kSmall, "43.6", "1e999")},
        ReaderCase{"camera_stated_zero", edited(kSmall, "43.6", "0")},
        ReaderCase{"camera_negative_zero", edited(kSmall, "43.6", "-0.0")},
        ReaderCase{"camera_underflows_to_zero", edited(kSmall, "43.6", "1e-50")},
        ReaderCase{"camera_negative", edited(kSmall, "43.6", "-5")},
        ReaderCase{"camera_a_string", edited(kSmall, "43.6", "\"wide\"")},
        ReaderCase{"camera_null", edited(kSmall, "43.6", "null")},
        ReaderCase{"root_scale_stated_zero",
                   edited(kSmall, R"("scale":{"x":1.0)", R"("scale":{"x":0)")},
        ReaderCase{"root_scale_negative",
                   edited(kSmall, R"("scale":{"x":1.0)", R"("scale":{"x":-1)")},
        ReaderCase{"root_not_an_object",
                   edited(kSmall, kHead.substr(kHead.find("\"root\"")), "\"root\":1,")},
        ReaderCase{"colour_as_list",
                   edited(kSmall, R"({"r":0.98,"g":0.52,"b":0.75,"a":1.0})", "[1,1,1,1]")},
        ReaderCase{"colour_out_of_range", edited(kSmall, "\"r\":0.98", "\"r\":1.5")},
        ReaderCase{"colour_partly_given",
                   edited(kSmall, R"("g":0.52,"b":0.75,"a":1.0)", R"("g":0.52)")},
        ReaderCase{"message_not_a_list", edited(kSmall, "\"message\":[", "\"message\":{},\"x\":[")},
        ReaderCase{"message_empty", kHead + "\"message\":[]}"},
        ReaderCase{"message_left_out", kHead.substr(0, kHead.size() - 1) + "}"},
        ReaderCase{"item_not_an_object", edited(kSmall, kGround, "3")},
        ReaderCase{"item_empty", edited(kSmall, kGround, "{}")},
        ReaderCase{
            "item_position_partly_given",
            edited(kSmall, R"("position":{"x":2.0,"y":0.0,"z":0.0})", R"("position":{"z":3.0})")},
        ReaderCase{"position_a_string", edited(kSmall, "\"x\":1.0,", "\"x\":\"1\",")},
        ReaderCase{"position_overflows", edited(kSmall, "\"x\":1.0,", "\"x\":1e39,")},
        ReaderCase{"position_off_the_grid", edited(kSmall, "\"x\":1.0,", "\"x\":1.5,")},
        ReaderCase{"type_out_of_range", edited(kSmall, "\"type\":1", "\"type\":26")},
        ReaderCase{"type_negative", edited(kSmall, "\"type\":1", "\"type\":-1")},
        ReaderCase{"type_negative_zero", edited(kSmall, "\"type\":1", "\"type\":-0")},
        ReaderCase{"type_as_float", edited(kSmall, "\"type\":1", "\"type\":1.0")},
        ReaderCase{"type_huge", edited(kSmall, "\"type\":1", "\"type\":99999999999999999999")},
        ReaderCase{"group_fraction", edited(kSmall, "\"group\":1", "\"group\":2.5")},
        ReaderCase{"trigger_a_number", edited(kSmall, "\"trigger\":false", "\"trigger\":1")},
        ReaderCase{"trigger_misspelt", edited(kSmall, "\"trigger\":false", "\"trigger\":fals")},
        ReaderCase{"tilted", edited(kSmall, R"("x":0.0,"y":0.0,"z":0.0,"w":1.0)",
                                    R"("x":0.7071,"y":0.0,"z":0.0,"w":0.7071)")},
        ReaderCase{"sharing_a_cell", edited(kSmall, "\"x\":1.0,", "\"x\":0.0,")},
        ReaderCase{"comment", edited(kSmall, "\"camera_size\"", "/* a */\"camera_size\"")},
        ReaderCase{"nested_too_deep", kDeep}),
    [](const auto& info) { return std::string(info.param.what); });

// Each number of a record is the double nearest its decimal text, made a float: the direct
// reader's own arithmetic for short decimals must land on the same bits as the tree reader's
// conversion, whatever the digits, and so must the longer ones it hands to the library.
TEST(LevelReader, ReadsEveryDecimalToTheSameBitsAsTheTreeReader) {
  std::vector<std::string> numbers = {"0.1",
                                      "-0.0",
                                      "0.7071",
                                      "0.123456789012345",
                                      "0.1234567890123456",
                                      "123456789012.345",
                                      "999999999999999.9",
                                      "0.000000000000001",
                                      "1.00000005960464477539",
                                      "1.0000000596046448",
                                      "16777217.0",
                                      "3.4028235677973366e38"};
  std::mt19937_64 random(20270104);
  for (int i = 0; i < 3000; ++i) {
    const int digits = 1 + static_cast<int>(random() % 17);
    std::string number = random() % 2 ? "-" : "";
    std::string all;
    for (int d = 0; d < digits; ++d) all += static_cast<char>('0' + random() % 10);
    const std::size_t point = 1 + random() % static_cast<std::uint64_t>(digits);
    const std::string whole = all.substr(0, point);
    // JSON's own form: no leading zero before other digits.
    const std::size_t first = std::min(whole.find_first_not_of('0'), whole.size() - 1);
    number += whole.substr(first) + "." + (point < all.size() ? all.substr(point) : "0");
    numbers.push_back(number);
  }
  for (const std::string& number : numbers) {
    for (const std::string& text :
         {edited(kSmall, "\"r\":0.98", "\"r\":" + number),
          edited(kSmall, R"("position":{"x":1.0,)", R"("position":{"x":)" + number + ",")}) {
      const std::optional<LevelMessage> direct = read_level_direct(text);
      const std::optional<LevelMessage> tree = parse_level_message(text);
      if (!tree) {  // beyond a float
        EXPECT_FALSE(direct) << number;
        continue;
      }
      ASSERT_TRUE(direct) << number;
      ASSERT_TRUE(same_record(*direct, *tree)) << number;
    }
  }
}

// A damaged byte anywhere: each position of a small level deleted, doubled, or replaced by a
// byte that matters to JSON. Every damaged text must be judged as the tree reader judges it.
TEST(LevelReader, AgreesWithTheTreeReaderOnEveryOneByteDamage) {
  const std::string replacements = "{}[]\":,.-+e0 1\\x";
  int differing = 0;
  for (std::size_t at = 0; at < kSmall.size(); ++at) {
    std::vector<std::string> damaged;
    damaged.push_back(std::string(kSmall).erase(at, 1));
    damaged.push_back(std::string(kSmall).insert(at, 1, kSmall[at]));
    damaged.push_back(kSmall.substr(0, at));
    for (const char c : replacements) {
      std::string text = kSmall;
      text[at] = c;
      damaged.push_back(std::move(text));
    }
    for (const std::string& text : damaged) {
      const std::string why = disagreement(text);
      if (why.empty()) continue;
      // A handful are enough to show the fault; thousands would bury it.
      if (++differing <= 5) ADD_FAILURE() << why << " at byte " << at << ":\n" << text;
    }
  }
  EXPECT_EQ(differing, 0);
}

}  // namespace
}  // namespace pondrix
