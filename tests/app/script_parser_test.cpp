/*
 * Checks that script text becomes a flat list of commands, or else an error with its line number
 * and no commands at all. One long script mixes many command forms and is read back by index. A
 * table of bad lines then feeds a parameterised test that places each one among good lines. Lines
 * count from 1, which leaves error_line 0 to mean success.
 */
#include "app/script_parser.h"

#include <gtest/gtest.h>

namespace pondrix::app {
namespace {

TEST(ScriptParser, ReadsEveryCommandWithCommentsAndBlankLines) {
  // One line ends in a carriage return and the last has no newline at all; both have to parse like
  // the others.
  const ParsedScript s = parse_script(
      "# a comment line\n"
      "\n"
      "tap Head/BtnSkip\n"
      "  tap \"Main Camera/在线 按钮\"   # a path with blanks, quoted\n"
      "drag 45\n"
      "drag 270\n"
      "swipe left\n"
      "swipe down\n"
      "key escape\n"
      "wait 1.5\r\n"
      "until //Step active\n"
      "until Layers/Step inactive 4\n"
      "expect //Count interactable\n"
      "expect //Count text \"say \\\"15\\\" \\\\ twice\"\n"
      "expect //Count text \"\"\n"
      "clock +86400\n"
      "clock -60.5\n"
      "screenshot \"/tmp/a b.png\"\n"
      "dump\n"
      "dump //Step");
  ASSERT_EQ(s.error_line, 0) << s.error;
  // Twenty source lines less one comment and one blank line.
  ASSERT_EQ(s.commands.size(), 18u);
  const auto& c = s.commands;
  EXPECT_EQ(c[0].op, ScriptOp::tap);
  EXPECT_EQ(c[0].line, 3);
  EXPECT_EQ(c[0].path, "Head/BtnSkip");
  EXPECT_EQ(c[1].path, "Main Camera/在线 按钮");
  EXPECT_EQ(c[2].op, ScriptOp::drag);
  EXPECT_FLOAT_EQ(c[2].angle, 45);
  // 270 - 360 = -90, a quarter turn clockwise from up.
  EXPECT_FLOAT_EQ(c[3].angle, -90);  // folded into −180..180
  EXPECT_FLOAT_EQ(c[4].angle, 90);   // left is counter-clockwise from up
  // Half a turn sits on the edge of the folded range and comes out as +180, not -180.
  EXPECT_FLOAT_EQ(c[5].angle, 180);
  EXPECT_EQ(c[6].op, ScriptOp::key);
  EXPECT_EQ(c[6].key, engine::Key::escape);
  EXPECT_DOUBLE_EQ(c[7].seconds, 1.5);
  EXPECT_EQ(c[8].check, ScriptCheck::active);
  // No time was written, so the default fills in; the next command gives its own 4 seconds.
  EXPECT_DOUBLE_EQ(c[8].seconds, kDefaultUntilSeconds);
  EXPECT_EQ(c[9].check, ScriptCheck::inactive);
  EXPECT_DOUBLE_EQ(c[9].seconds, 4);
  EXPECT_EQ(c[10].op, ScriptOp::expect);
  EXPECT_EQ(c[10].check, ScriptCheck::interactable);
  EXPECT_EQ(c[11].check, ScriptCheck::text);
  // Within quotes, a backslash escapes a quote or another backslash. The C++ literals double these
  // once more, so the script itself reads \"15\" and \\.
  EXPECT_EQ(c[11].text, "say \"15\" \\ twice");
  // Empty text is a valid thing to expect, whereas an empty path or file name is an error.
  EXPECT_EQ(c[12].text, "");
  EXPECT_DOUBLE_EQ(c[13].seconds, 86400);
  EXPECT_DOUBLE_EQ(c[14].seconds, -60.5);
  EXPECT_EQ(c[15].op, ScriptOp::screenshot);
  EXPECT_EQ(c[15].file, "/tmp/a b.png");
  EXPECT_EQ(c[16].op, ScriptOp::dump);
  // Leaving out the path is allowed for dump and shows up as an empty string.
  EXPECT_EQ(c[16].path, "");
  EXPECT_EQ(c[17].path, "//Step");
}

TEST(ScriptParser, EmptyScriptIsGood) {
  const ParsedScript s = parse_script("# nothing to do\n\n   \n");
  EXPECT_EQ(s.error_line, 0);
  EXPECT_TRUE(s.commands.empty());
}

// error_part is searched for as a substring, so the rest of the message can be reworded without
// touching the table.
struct BadLine {
  const char* line;
  const char* error_part;
};

// Adds nothing of its own; it only carries the parameter type for the table below.
class ScriptParserBadLine : public ::testing::TestWithParam<BadLine> {};

TEST_P(ScriptParserBadLine, NamesTheLineAndWhatIsWrong) {
  // Good lines first, so the error must name the line it is on, and nothing is kept.
  const std::string text = "wait 1\n# fine\n" + std::string(GetParam().line) + "\nwait 1\n";
  const ParsedScript s = parse_script(text);
  // The bad line follows one command and one comment. A count that skipped comments would say 2.
  EXPECT_EQ(s.error_line, 3) << GetParam().line;
  EXPECT_NE(s.error.find(GetParam().error_part), std::string::npos)
      << GetParam().line << " gave: " << s.error;
  EXPECT_TRUE(s.commands.empty());
}

// Several rows would pass a lenient reader: standard number conversions accept nan and inf, "2s"
// and "+1h" begin with a valid number, and 99999 is well formed but longer than a wait may be. The
// clock row without a sign fails because the sign is part of the syntax.
INSTANTIATE_TEST_SUITE_P(
    EachBadForm, ScriptParserBadLine,
    ::testing::Values(
        BadLine{"jump 3", "unknown command 'jump'"}, BadLine{"\"tap\" X", "never quoted"},
        BadLine{"tap", "usage: tap PATH"}, BadLine{"tap a b", "usage: tap PATH"},
        BadLine{"tap //", "empty path"}, BadLine{"tap \"\"", "empty path"},
        BadLine{"tap \"Head/Btn", "quote is not closed"},
        BadLine{"tap \"Head\"Btn", "closing quote must end"},
        BadLine{"expect X text \"a\\nb\"", "backslash"}, BadLine{"drag", "usage: drag ANGLE"},
        BadLine{"drag north", "not an angle"}, BadLine{"drag nan", "not an angle"},
        BadLine{"swipe sideways", "not 'sideways'"}, BadLine{"key f13", "unknown key 'f13'"},
        BadLine{"wait", "usage: wait"}, BadLine{"wait -1", "not a number of seconds"},
        BadLine{"wait 2s", "not a number of seconds"},
        BadLine{"wait 99999", "not a number of seconds"},
        BadLine{"wait inf", "not a number of seconds"}, BadLine{"until X", "usage: until"},
        BadLine{"until X visible", "'visible' is not a state"},
        BadLine{"until X enabled", "'enabled' is not a state"},
        BadLine{"until X active soon", "not a number of seconds"},
        BadLine{"until X active 1 2", "usage: until"}, BadLine{"expect X", "usage: expect"},
        BadLine{"expect X active now", "usage: expect"},
        BadLine{"expect X text", "usage: expect PATH text"},
        BadLine{"expect X text 15", "usage: expect PATH text"},
        BadLine{"expect X text \"a\" \"b\"", "usage: expect PATH text"},
        BadLine{"clock 3600", "+SECONDS or -SECONDS"}, BadLine{"clock +", "+SECONDS or -SECONDS"},
        BadLine{"clock +1h", "+SECONDS or -SECONDS"}, BadLine{"clock", "usage"},
        BadLine{"screenshot", "usage: screenshot"}, BadLine{"screenshot \"\"", "needs a file name"},
        BadLine{"dump a b", "usage: dump"}));

}  // namespace
}  // namespace pondrix::app
