/*
 * Feeds the caps parser a table of bodies, whole numbers joined by dashes, and checks that each
 * gives either the full list or an error with no list at all. A second test looks at the error
 * text itself.
 */
#include "rewards/caps_body.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace pondrix {
namespace {

// The body is a std::string so that the row with a NUL byte keeps all four of its characters.
struct Case {
  const char* name;
  std::string body;
  std::vector<int> caps;  // expected when the body is good
  bool ok;
};

TEST(CapsBody, ReadsTheCapsOrRefusesTheWholeAnswer) {
  const std::vector<int> fifteen{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14};
  std::string twenty;
  // Gives "0-1-2" and so on up to 19. Its first 34 characters are ten one-digit numbers, five
  // two-digit ones and 14 dashes, so the row that cuts it there ends right after 14, the fifteenth
  // part.
  for (int i = 0; i < 20; ++i) twenty += (i ? "-" : "") + std::to_string(i);
  const Case cases[] = {
      {"four parts", "0-1-2-3", {0, 1, 2, 3}, true},
      {"two parts", "1-1", {1, 1}, true},
      {"one part", "7", {7}, true},
      {"white space around parts", " 2 - 3 ", {2, 3}, true},
      {"a trailing line break", "0-1\r\n", {0, 1}, true},
      {"tabs and leading zeros", "\t007-0\t", {7, 0}, true},
      {"the largest int", "2147483647", {2147483647}, true},
      {"twenty parts: the first fifteen count", twenty, fifteen, true},
      {"junk beyond the fifteenth part is ignored", twenty.substr(0, 34) + "-x-y", fifteen, true},
      {"empty body", "", {}, false},
      {"only white space", "  \n", {}, false},
      {"a part that is not an integer", "1-x-3", {}, false},
      {"a negative part: its sign splits it into an empty part", "1--3", {}, false},
      {"a leading sign", "-3", {}, false},
      {"a plus sign", "+3", {}, false},
      {"a trailing dash", "1-2-", {}, false},
      {"out of range", "99999999999", {}, false},
      {"one past the largest int", "2147483648", {}, false},
      {"a decimal point", "1.5", {}, false},
      {"inner white space", "1 2", {}, false},
      {"an HTML error page", "<html><body>502 Bad-Gateway</body></html>", {}, false},
      {"a NUL byte", std::string("1\0-2", 4), {}, false},
  };
  for (const Case& c : cases) {
    const CapsBody got = parse_caps_body(c.body);
    EXPECT_EQ(got.ok(), c.ok) << c.name << ": " << got.error;
    // Refused rows are compared too: "1-x-3" must give an empty list, not the 1 read before the
    // bad part.
    EXPECT_EQ(got.caps, c.caps) << c.name;
    if (!c.ok) {
      EXPECT_FALSE(got.error.empty()) << c.name;
    }
  }
}

TEST(CapsBody, TheErrorNamesThePartAndKeepsLongJunkShort) {
  // Parts count from 0, so the 1 is part 0 and the long run of letters is part 1.
  const CapsBody bad = parse_caps_body("1-" + std::string(100000, 'z'));
  EXPECT_NE(bad.error.find("part 1"), std::string::npos) << bad.error;
  EXPECT_LT(bad.error.size(), 100u) << "a junk answer must not flood the log";
}

}  // namespace
}  // namespace pondrix
