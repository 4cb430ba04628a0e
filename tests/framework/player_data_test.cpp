#include "framework/player_data.h"

#include <chrono>
#include <climits>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/platform/settings_store.h"
#include "framework/event_controller.h"
#include "framework/skin_source.h"
#include "framework/zorvane.h"

namespace pondrix {
namespace {

using namespace std::chrono_literals;

// Spelled out here and not taken from data.key(), so that a change of the key, which would cut
// players off from their stored records, fails a test.
constexpr const char* kKey = "PondrixZorvane.Framework.Tools.PlayerData";
// 2024-03-05 10:00:00 UTC.
const std::chrono::system_clock::time_point kNow = std::chrono::sys_days{2024y / 3 / 5} + 10h;

// A memory store, a fixed clock in UTC, and a journal of the events the record publishes. Each
// entry ends in "*" when the store already held the record's current state at that moment.
class PlayerDataTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Copied into a string because the pointer from getenv may stop being valid once setenv
    // changes the variable.
    saved_tz_ = getenv("TZ") ? getenv("TZ") : "";
    // Time stamps and the change of day go by local time, so the zone is pinned to make them the
    // same on any machine. tzset makes the C library read the new value.
    setenv("TZ", "UTC", 1);
    tzset();
    // Reads now_ at each call, so a test moves time just by adding to now_. The lambda holds this,
    // which is why TearDown must replace the clock before the fixture is gone.
    Zorvane::set_clock([this] { return now_; });
    set_skin_list({});
    listen(UIEvent::Default_Currency, "Default_Currency");
    listen(UIEvent::Skin_Change, "Skin_Change");
    listen(UIEvent::PH, "PH");
    listen(UIEvent::Start_PH, "Start_PH");
    listen(UIEvent::Stop_PH, "Stop_PH");
    listen(Audio_Event::Cash, "Cash");
    listen(Audio_Event::BGM, "BGM");
  }
  void TearDown() override {
    // The handlers hold this too, so they must leave the global table before the fixture is
    // destroyed. Removal goes by handler identity, hence the kept pairs.
    for (const auto& [key, handler] : handlers_) EventController::RemoveListener(key, handler);
    Zorvane::set_clock({});
    set_skin_list({});
    setenv("TZ", saved_tz_.c_str(), 1);
    tzset();
  }

  // The star is decided while the event is being sent, by comparing the store with the record at
  // that moment. "PH" in the journal thus means the new state was not yet stored when PH went out,
  // and "PH*" would mean it was.
  void listen(EventKey key, std::string name) {
    EventHandler h = make_handler(
        [this, name] { events.push_back(name + (stored() == data.to_json_text() ? "*" : "")); });
    EventController::AddListener(key, h);
    handlers_.emplace_back(key, h);
  }
  [[nodiscard]] std::string stored() const { return store.get_string(kKey); }
  // Converts the clock's present time by way of Zorvane's own functions, so an expected stamp
  // follows now_ when a test moves it.
  [[nodiscard]] std::int64_t stamp() const {
    return Zorvane::convert_date_time_to_long(Zorvane::to_local(now_));
  }

  // The order of these members counts: the store comes before the scope that refers to it, and
  // both come before data, so they are destroyed after it.
  engine::MemorySettingsStore store;
  engine::ScopedSettingsStore scope{store};
  engine::LogCapture log;
  PlayerData data;
  std::vector<std::string> events;
  std::chrono::system_clock::time_point now_ = kNow;

 private:
  std::vector<std::pair<EventKey, EventHandler>> handlers_;
  std::string saved_tz_;
};

TEST_F(PlayerDataTest, NewPlayerGetsFirstTimeValuesStoredAtOnceInFieldOrder) {
  // Values that a new player must not have, to show that loading without a stored record replaces
  // what is in memory.
  data.level = 9;
  data.skins = {4, 5};
  data.load_from_pref();
  const std::string expected =
      "{\"play_count\":0,\"level\":0,\"music_state\":true,\"sound_state\":true,"
      "\"vibrate_state\":true,\"used_skin\":0,\"first_game\":true,\"skins\":[0],"
      "\"default_currency\":0,\"ph\":5,\"ph_time\":" +
      std::to_string(stamp()) + ",\"show_ph\":false}";
  EXPECT_EQ(data.key(), kKey);
  EXPECT_EQ(stored(), expected);
  // Ties the stamp to a literal, since the expected text above is built with the same conversion
  // as the record's. With the zone at UTC it is the Unix time of kNow in seconds, the number
  // kFirstTime also holds.
  EXPECT_EQ(stamp(), 1709632800);
  // Setting up a new player saves the record but publishes none of the events listened to.
  EXPECT_TRUE(events.empty());
}

struct LoadCase {
  const char* name;
  const char* stored;  // nullptr: no key
  // Fields afterwards, as the stored form (play_count is always 0 after a launch's first load).
  const char* expected;
  bool backup;  // the stored text is kept under the backup key and the failure logged
};

// The record in memory before each load differs from the first-time values in every field, so
// that "kept" and "first-time" can be told apart.
constexpr const char* kInMemory =
    R"({"play_count":3,"level":40,"music_state":false,"sound_state":false,"vibrate_state":false,)"
    R"("used_skin":2,"first_game":false,"skins":[0,2],"default_currency":77,"ph":1,)"
    R"("ph_time":99,"show_ph":true})";
// The ph_time here is kNow as a stamp, so a comparison with this text holds only while the test
// has not moved now_ before the values are made.
constexpr const char* kFirstTime =
    R"({"play_count":0,"level":0,"music_state":true,"sound_state":true,"vibrate_state":true,)"
    R"("used_skin":0,"first_game":true,"skins":[0],"default_currency":0,"ph":5,)"
    R"("ph_time":1709632800,"show_ph":false})";

// Far deeper than any record nests: enough to overflow the stack of a parser that follows it.
const std::string kDeepSkins =
    R"({"skins":)" + std::string(200000, '[') + std::string(200000, ']') + R"(,"level":1})";

const LoadCase kLoadCases[] = {
    {"no_key", nullptr, kFirstTime, false},
    {"empty_text", "", kFirstTime, false},
    {"whole_record",
     R"({"play_count":7,"level":12,"music_state":true,"sound_state":false,"vibrate_state":true,)"
     R"("used_skin":3,"first_game":false,"skins":[0,3],"default_currency":500,"ph":8,)"
     R"("ph_time":1700000000,"show_ph":true})",
     R"({"play_count":0,"level":12,"music_state":true,"sound_state":false,"vibrate_state":true,)"
     R"("used_skin":3,"first_game":false,"skins":[0,3],"default_currency":500,"ph":8,)"
     R"("ph_time":1700000000,"show_ph":true})",
     false},
    {"absent_keys_keep_fields_and_unknown_keys_are_ignored",
     R"({"level":12,"default_currency":500,"coins":3,"skins":[]})",
     R"({"play_count":0,"level":12,"music_state":false,"sound_state":false,"vibrate_state":false,)"
     R"("used_skin":2,"first_game":false,"skins":[],"default_currency":500,"ph":1,)"
     R"("ph_time":99,"show_ph":true})",
     false},
    // Damaged text: the members that still parse are taken over first-time values.
    {"cut_off_text_keeps_the_complete_fields", R"({"level":12,"default_curr)",
     R"({"play_count":0,"level":12,"music_state":true,"sound_state":true,"vibrate_state":true,)"
     R"("used_skin":0,"first_game":true,"skins":[0],"default_currency":0,"ph":5,)"
     R"("ph_time":1709632800,"show_ph":false})",
     true},
    {"ill_formed_utf8_in_a_key_loses_only_that_field",
     "{\"level\":41,\"default_\xff_currency\":500,\"ph\":8,\"skins\":[0,4]}",
     R"({"play_count":0,"level":41,"music_state":true,"sound_state":true,"vibrate_state":true,)"
     R"("used_skin":0,"first_game":true,"skins":[0,4],"default_currency":0,"ph":8,)"
     R"("ph_time":1709632800,"show_ph":false})",
     true},
    {"nesting_too_deep_loses_only_that_field", kDeepSkins.c_str(),
     R"({"play_count":0,"level":1,"music_state":true,"sound_state":true,"vibrate_state":true,)"
     R"("used_skin":0,"first_game":true,"skins":[0],"default_currency":0,"ph":5,)"
     R"("ph_time":1709632800,"show_ph":false})",
     true},
    {"nothing_readable", R"({"lev)", kFirstTime, true},
    {"json_but_not_an_object", "[1,2,3]", kFirstTime, true},
    {"wrong_types_take_what_can_be_read",
     R"({"level":"12","music_state":1,"used_skin":5,"skins":[0,"4",6,2.5,7],)"
     R"("default_currency":5000000000,"ph":-2,"ph_time":"soon","show_ph":false})",
     R"({"play_count":0,"level":40,"music_state":false,"sound_state":false,"vibrate_state":false,)"
     R"("used_skin":5,"first_game":false,"skins":[0,6,7],"default_currency":77,"ph":-2,)"
     R"("ph_time":99,"show_ph":false})",
     true},
    // Older saves could list a skin won twice: each is kept once, in the order first won.
    {"repeated_skins_are_folded_in_first_won_order",
     R"({"level":12,"used_skin":16,"skins":[0,13,16,13,0,16,4]})",
     R"({"play_count":0,"level":12,"music_state":false,"sound_state":false,"vibrate_state":false,)"
     R"("used_skin":16,"first_game":false,"skins":[0,13,16,4],"default_currency":77,"ph":1,)"
     R"("ph_time":99,"show_ph":true})",
     false},
    {"skins_not_a_list", R"({"skins":{"0":1},"level":3})",
     R"({"play_count":0,"level":3,"music_state":false,"sound_state":false,"vibrate_state":false,)"
     R"("used_skin":2,"first_game":false,"skins":[0,2],"default_currency":77,"ph":1,)"
     R"("ph_time":99,"show_ph":true})",
     true},
};

class PlayerDataLoad : public PlayerDataTest, public ::testing::WithParamInterface<LoadCase> {};

TEST_P(PlayerDataLoad, OverwritesPresentFieldsAndNeverLosesTheStoredText) {
  const LoadCase& c = GetParam();
  // Fills the record with kInMemory. This also saves it to the store, so the store is emptied next
  // and then given the text of the case, if there is one.
  data.load_from_json(kInMemory);
  store.delete_all();
  if (c.stored) store.set_string(kKey, c.stored);
  // Drops what the setup logged, so that the check on the log below sees only the load under test.
  log.clear();

  data.load_from_pref();

  EXPECT_EQ(data.to_json_text(), c.expected);
  // The default "(none)" tells a missing backup from a stored one, and the text kept must equal
  // the original byte for byte.
  EXPECT_EQ(store.get_string(data.backup_key(), "(none)"), c.backup ? c.stored : "(none)");
  EXPECT_EQ(log.contains(data.backup_key()), c.backup);
  // A first-time start is saved at once; a record that was read is not saved by loading.
  const bool first_time = std::string(c.expected) == kFirstTime;
  // Text from which nothing could be read is replaced under the key by the first-time record and
  // lives on in the backup; text read in part stays under the key as well. The null of no_key is
  // not used here, as that case is a first-time start.
  EXPECT_EQ(stored(), first_time ? kFirstTime : c.stored);
}

// The row's name becomes part of the test name, so names have to be unique and made of letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Stored, PlayerDataLoad, ::testing::ValuesIn(kLoadCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The value is set aside with its own type, an int read back by get_int and a float by get_float,
// and the player starts over with the first-time record.
TEST_F(PlayerDataTest, ANumberUnderTheKeyIsKeptAsideInItsKindAndLogged) {
  store.set_int(kKey, 41);
  data.load_from_pref();
  EXPECT_EQ(store.get_int(data.backup_key(), -1), 41);
  EXPECT_TRUE(log.contains(data.backup_key()));
  EXPECT_EQ(stored(), kFirstTime);

  log.clear();
  store.set_float(kKey, 2.5f);
  data.load_from_pref();
  // The plain backup key still holds 41 from the first load, so the second value goes to the next
  // name, with "-2" added, and does not overwrite it.
  EXPECT_EQ(store.get_float(data.backup_key() + "-2"), 2.5f);
  EXPECT_TRUE(log.contains(data.backup_key() + "-2"));
}

TEST_F(PlayerDataTest, EachUnreadableTextKeepsABackupOfItsOwn) {
  store.set_string(kKey, "garbage one");
  data.load_from_pref();
  // The first load has put a first-time record under the key, so this is new damage and gets a
  // backup name of its own.
  store.set_string(kKey, "garbage two");
  data.load_from_pref();
  EXPECT_EQ(store.get_string(data.backup_key()), "garbage one");
  EXPECT_EQ(store.get_string(data.backup_key() + "-2"), "garbage two");
}

TEST_F(PlayerDataTest, PlayCountStartsFromZeroEachLaunchAndEachNewDay) {
  store.set_string(kKey, R"({"play_count":7})");
  data.load_from_pref();
  EXPECT_EQ(data.play_count, 0) << "first load of a launch";

  store.set_string(kKey, R"({"play_count":7})");
  now_ += 13h;  // 23:00, the same day
  data.load_from_pref();
  EXPECT_EQ(data.play_count, 7) << "second load, same day";

  // Only 15 hours have passed since the first load, so what resets the count is the change of
  // calendar day and not a span of 24 hours.
  now_ += 2h;  // 01:00 the next day
  data.load_from_pref();
  EXPECT_EQ(data.play_count, 0) << "a new day";
  EXPECT_EQ(stored(), R"({"play_count":7})") << "the reset waits for the next save";

  // A new object stands for a new launch. The day is the same as for the load just above, yet 4
  // becomes 0, so the "first load" state belongs to the object and not to the process.
  PlayerData relaunched;
  store.set_string(kKey, R"({"play_count":4})");
  relaunched.load_from_pref();
  EXPECT_EQ(relaunched.play_count, 0);
}

// One operation on a prepared record. The events are listed in the order they must come, with the
// journal's star where the new state must already be stored.
struct OperationCase {
  const char* name;
  std::function<void(PlayerData&)> setup;
  std::function<bool(PlayerData&)> operation;  // returns the operation's result (true if none)
  bool result;
  std::vector<std::string> events;
  bool saves;
  // Checks the fields afterwards; `now` is the time stamp of the moment of the operation.
  std::function<bool(const PlayerData&, std::int64_t now)> after;
};

const OperationCase kOperations[] = {
    {"add_currency",
     [](PlayerData& d) { d.default_currency = 10; },
     [](PlayerData& d) { return d.add_default_currency(5, true); },
     true,
     {"Default_Currency*", "Cash*"},
     true,
     [](const PlayerData& d, std::int64_t) { return d.default_currency == 15; }},
    {"add_currency_quietly",
     [](PlayerData& d) { d.default_currency = 10; },
     [](PlayerData& d) { return d.add_default_currency(5, false); },
     true,
     {"Default_Currency*"},
     true,
     [](const PlayerData& d, std::int64_t) { return d.default_currency == 15; }},
    {"add_zero_currency",
     [](PlayerData& d) { d.default_currency = 10; },
     [](PlayerData& d) { return d.add_default_currency(0, true); },
     true,
     {"Default_Currency*"},
     true,
     [](const PlayerData& d, std::int64_t) { return d.default_currency == 10; }},
    {"spend_more_than_balance",
     [](PlayerData& d) { d.default_currency = 499; },
     [](PlayerData& d) { return d.add_default_currency(-500, false); },
     false,
     {},
     false,
     [](const PlayerData& d, std::int64_t) { return d.default_currency == 499; }},
    {"spend_whole_balance",
     [](PlayerData& d) { d.default_currency = 500; },
     [](PlayerData& d) { return d.add_default_currency(-500, true); },
     true,
     {"Default_Currency*"},
     true,
     [](const PlayerData& d, std::int64_t) { return d.default_currency == 0; }},
    {"huge_reward_saturates",
     [](PlayerData& d) { d.default_currency = 2147483000; },
     [](PlayerData& d) { return d.add_default_currency(1000, false); },
     true,
     {"Default_Currency*"},
     true,
     [](const PlayerData& d, std::int64_t) { return d.default_currency == 2147483647; }},
    {"can_game_without_stamina",
     [](PlayerData& d) { d.ph = 0; },
     [](PlayerData& d) { return d.can_game(); },
     false,
     {},
     false,
     [](const PlayerData& d, std::int64_t) { return d.ph == 0; }},
    {"can_game_from_7",
     [](PlayerData& d) { d.ph = 7; },
     [](PlayerData& d) { return d.can_game(); },
     true,
     {"PH"},
     true,
     [](const PlayerData& d, std::int64_t) { return d.ph == 6 && d.ph_time == 99; }},
    {"can_game_from_6",
     [](PlayerData& d) { d.ph = 6; },
     [](PlayerData& d) { return d.can_game(); },
     true,
     {"PH", "Start_PH"},
     true,
     [](const PlayerData& d, std::int64_t) { return d.ph == 5; }},
    {"timer_point_from_5",
     [](PlayerData& d) { d.ph = 5; },
     [](PlayerData& d) { return d.add_ph(1, true), true; },
     true,
     {"Stop_PH", "PH"},
     true,
     [](const PlayerData& d, std::int64_t now) { return d.ph == 6 && d.ph_time == now; }},
    {"timer_point_from_6",
     [](PlayerData& d) { d.ph = 6; },
     [](PlayerData& d) { return d.add_ph(1, true), true; },
     true,
     {"PH"},
     true,
     [](const PlayerData& d, std::int64_t now) { return d.ph == 7 && d.ph_time == now; }},
    {"reward_past_6",
     [](PlayerData& d) { d.ph = 2; },
     [](PlayerData& d) { return d.add_ph(5, false), true; },
     true,
     {"Stop_PH", "PH"},
     true,
     [](const PlayerData& d, std::int64_t now) { return d.ph == 7 && d.ph_time == now; }},
    {"reward_below_6",
     [](PlayerData& d) { d.ph = 3; },
     [](PlayerData& d) { return d.add_ph(2, false), true; },
     true,
     {"PH"},
     true,
     [](const PlayerData& d, std::int64_t now) { return d.ph == 5 && d.ph_time == now; }},
    {"add_no_stamina",
     [](PlayerData& d) { d.ph = 2; },
     [](PlayerData& d) { return d.add_ph(0, false), true; },
     true,
     {},
     false,
     [](const PlayerData& d, std::int64_t) { return d.ph == 2 && d.ph_time == 99; }},
    {"sound_switch",
     [](PlayerData&) {},
     [](PlayerData& d) { return d.change_sound_state(), true; },
     true,
     {"BGM"},
     true,
     [](const PlayerData& d, std::int64_t) { return !d.sound_state; }},
    {"music_switch",
     [](PlayerData&) {},
     [](PlayerData& d) { return d.change_music_state(), true; },
     true,
     {},
     true,
     [](const PlayerData& d, std::int64_t) { return !d.music_state && d.sound_state; }},
    {"vibrate_switch",
     [](PlayerData&) {},
     [](PlayerData& d) { return d.change_vibrate_state(), true; },
     true,
     {},
     true,
     [](const PlayerData& d, std::int64_t) { return !d.vibrate_state; }},
    {"use_skin",
     [](PlayerData&) {},
     [](PlayerData& d) { return d.use_skin(3), true; },
     true,
     {"Skin_Change"},
     true,
     [](const PlayerData& d, std::int64_t) { return d.used_skin == 3; }},
    {"unlock_and_use_a_skin_already_held",
     [](PlayerData& d) {
       // Skin 2 is already in the list, so the unlock below meets a duplicate.
       d.skins = {0, 2};
     },
     [](PlayerData& d) { return d.unlock_skin(2, true), true; },
     true,
     {"Skin_Change"},
     true,
     [](const PlayerData& d, std::int64_t) {
       return d.skins == std::vector<int>{0, 2} && d.used_skin == 2;
     }},
    {"unlock_without_using",
     [](PlayerData& d) { d.used_skin = 1; },
     [](PlayerData& d) { return d.unlock_skin(4, false), true; },
     true,
     {},
     true,
     [](const PlayerData& d, std::int64_t) {
       // The 0 comes from the first-time record loaded before setup. Without the use flag the worn
       // skin stays 1 and no Skin_Change is sent.
       return d.skins == std::vector<int>{0, 4} && d.used_skin == 1;
     }},
};

class PlayerDataOperation : public PlayerDataTest,
                            public ::testing::WithParamInterface<OperationCase> {};

// Runs one row on a first-time record that setup has adjusted, then compares result, events,
// stored text and fields. Whether a save happened is read from the store, not from the operation's
// result.
TEST_P(PlayerDataOperation, PublishesTheRightEventsAndSavesBeforeThem) {
  const OperationCase& c = GetParam();
  data.load_from_pref();
  // A stamp the clock cannot give here, so a row can tell an untouched ph_time from one set to the
  // present time.
  data.ph_time = 99;
  c.setup(data);
  data.save();
  // A marker in place of the saved record: it stays if the operation does not save, and no event
  // gets a star until the operation has stored the new state.
  store.set_string(kKey, "before");
  // Moves the clock off the load time, so a stamp taken by the operation equals later and differs
  // from the one made on loading.
  now_ += 1h;
  const std::int64_t later = stamp();

  EXPECT_EQ(c.operation(data), c.result);
  EXPECT_EQ(events, c.events);
  EXPECT_EQ(stored() == data.to_json_text(), c.saves);
  if (!c.saves) {
    EXPECT_EQ(stored(), "before");
  }
  EXPECT_TRUE(c.after(data, later)) << data.to_json_text();
}

INSTANTIATE_TEST_SUITE_P(Operations, PlayerDataOperation, ::testing::ValuesIn(kOperations),
                         [](const auto& info) { return std::string(info.param.name); });

// Sets just the two fields that the level check needs; for a Level skin, selling is the level at
// which it is granted.
skin_data skin(int selling, Store_Item_Unlock_Type type) {
  skin_data s;
  s.selling = selling;
  s.selling_type = type;
  return s;
}

TEST_F(PlayerDataTest, LevelUpGrantsLevelSkinsInListOrderAndStopsAtTheFirstOutOfReach) {
  using T = Store_Item_Unlock_Type;
  // Index:         0            1               2            3            4
  set_skin_list({skin(0, T::Level), skin(100, T::Star), skin(5, T::Level), skin(3, T::Level),
                 skin(1, T::Video)});
  data.load_from_pref();
  // Loading has granted skin 0, so the list is emptied to let the check below grant it again.
  data.skins = {};
  data.level = 4;
  data.used_skin = 1;

  // At level 4 the walk grants index 0, passes over the Star skin, and ends at index 2, which
  // needs 5. Index 3 needs only 3 but is not reached, so the order of the list decides when a skin
  // is granted.
  data.check_player_skin_and_brick_skin_unlock_with_level();
  EXPECT_EQ(data.skins, std::vector<int>{0}) << "stops at the level-5 skin; 3 waits behind it";

  // Raises the level from 4 to 5 and runs the same walk. Index 2 is now in reach, which also opens
  // the way to index 3; the Video skin at index 4 is not granted by level.
  data.level_up_call();
  EXPECT_EQ(data.level, 5);
  EXPECT_EQ(data.skins, (std::vector<int>{0, 2, 3}));
  EXPECT_EQ(data.used_skin, 1);
  // Skins granted by level are put in the list without being worn, so neither used_skin nor
  // Skin_Change is involved.
  EXPECT_TRUE(events.empty());
  EXPECT_EQ(stored(), data.to_json_text());

  data.level_up_call();
  EXPECT_EQ(data.skins, (std::vector<int>{0, 2, 3})) << "no skin is granted twice";

  // The record holds the level at the largest int; the next level's number does not wrap.
  data.level = INT_MAX - 1;
  // The number is the level plus one, so INT_MAX - 1 gives the largest int without overflow.
  EXPECT_EQ(data.level_number(), INT_MAX);
  // The first call brings the level to INT_MAX; the second must leave it there, as one more would
  // overflow.
  data.level_up_call();
  data.level_up_call();
  EXPECT_EQ(data.level, INT_MAX);
  EXPECT_EQ(data.level_number(), INT_MAX);
}

TEST_F(PlayerDataTest, CleanAndLoadFromJsonSave) {
  data.load_from_pref();
  // Overwrites the two fields it names and saves at once, unlike load_from_pref, which does not
  // save a record it has read.
  data.load_from_json(R"({"level":30,"ph":9})");
  EXPECT_EQ(data.level, 30);
  EXPECT_EQ(data.ph, 9);
  EXPECT_EQ(stored(), data.to_json_text());

  // Text that is not JSON leaves the record as it was and is logged, so the level is still 30.
  data.load_from_json("not json");
  EXPECT_EQ(data.level, 30);
  EXPECT_TRUE(log.contains("not valid JSON"));

  // Returns to the first-time values and saves them. The clock has not moved, so the new ph_time
  // equals the one in kFirstTime.
  data.clean();
  EXPECT_EQ(stored(), kFirstTime);
}

}  // namespace
}  // namespace pondrix
