#include "engine/platform/settings_store.h"

#include <grp.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>

#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/platform/data_dir.h"
#include "engine/platform/sqlite_settings_store.h"

namespace engine::platform {
namespace {

namespace fs = std::filesystem;

// A fresh folder under /tmp, readable by every user (the read-only cases drop to "nobody").
struct TempDir {
  TempDir() {
    std::string pattern = (fs::temp_directory_path() / "pondrix-store-XXXXXX").string();
    // mkdtemp replaces the X's in place, so it needs a writable buffer, and it creates the folder
    // for its owner alone; the permissions are widened afterwards.
    path = mkdtemp(pattern.data());
    fs::permissions(path, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                              fs::perms::others_read | fs::perms::others_exec);
  }
  ~TempDir() {
    std::error_code ec;
    // Tests leave folders without write permission, which would make remove_all fail for an
    // ordinary user. Each entry gets its owner's rights back before the iterator steps into it.
    for (const auto& e : fs::recursive_directory_iterator(path, ec)) {
      fs::permissions(e.path(), fs::perms::owner_all, fs::perm_options::add, ec);
    }
    fs::remove_all(path, ec);
  }
  fs::path path;
};

// Reads raw bytes, zeros included; a file that cannot be opened gives an empty string.
std::string read_file(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

void write_file(const fs::path& p, const std::string& bytes) {
  // The temporary stream is closed at the end of the statement, so the bytes are in the file when
  // this returns.
  std::ofstream(p, std::ios::binary | std::ios::trunc) << bytes;
}

int lines_naming(const LogCapture& log, const std::string& text) {
  int n = 0;
  for (const std::string& line : log.lines()) n += line.find(text) != std::string::npos;
  return n;
}

// Asks through a second, read-only connection. WAL mode is recorded in the database file, so this
// connection sees it too; if opening or preparing fails, the result is an empty string.
std::string journal_mode(const fs::path& file) {
  sqlite3* db = nullptr;
  sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
  sqlite3_stmt* s = nullptr;
  sqlite3_prepare_v2(db, "PRAGMA journal_mode", -1, &s, nullptr);
  std::string mode =
      sqlite3_step(s) == SQLITE_ROW ? reinterpret_cast<const char*>(sqlite3_column_text(s, 0)) : "";
  sqlite3_finalize(s);
  sqlite3_close(db);
  return mode;
}

// Runs `body` in a forked child (as the user "nobody" when `unprivileged` and running as root,
// since root writes through any permission bits); it exits 0 when every check held.
#define EXPECT_IN_CHILD(unprivileged, ...)                             \
  EXPECT_EXIT(                                                         \
      {                                                                \
        if ((unprivileged) && geteuid() == 0 &&                        \
            (setgroups(0, nullptr) || setgid(65534) || setuid(65534))) \
          std::_Exit(3);                                               \
        std::_Exit((__VA_ARGS__) ? 0 : 1);                             \
      },                                                               \
      ::testing::ExitedWithCode(0), "")

TEST(SettingsStore, ValuesKeepTheirKindAndSurviveReopening) {
  TempDir dir;
  const std::string big(1 << 20, 'x');
  {
    auto store = open_settings_store(dir.path);
    ASSERT_TRUE(store->writable());
    store->set_int("int", -7);
    store->set_int("min", INT32_MIN);
    store->set_int("max", INT32_MAX);
    store->set_float("float", 0.1f);
    store->set_string("empty", "");
    store->set_string("utf8 \"key\" 键", "值|with|pipes");
    store->set_string("big", big);
    store->set_int("gone", 1);
    store->delete_key("gone");
    store->set_int("int", 42);  // replaces
  }
  auto store = open_settings_store(dir.path);
  EXPECT_EQ(journal_mode(settings_file(dir.path)), "wal");
  EXPECT_EQ(store->get_int("int"), 42);
  EXPECT_EQ(store->get_int("min"), INT32_MIN);
  EXPECT_EQ(store->get_int("max"), INT32_MAX);
  EXPECT_EQ(store->get_float("float"), 0.1f);
  EXPECT_TRUE(store->has_key("empty"));
  // A stored empty string counts as a value, so the default is not used.
  EXPECT_EQ(store->get_string("empty", "default"), "");
  EXPECT_EQ(store->get_string("utf8 \"key\" 键"), "值|with|pipes");
  EXPECT_EQ(store->get_string("big"), big);
  EXPECT_FALSE(store->has_key("gone"));
  // A value read as another kind gives the default, never a conversion.
  EXPECT_EQ(store->get_string("int", "d"), "d");
  EXPECT_EQ(store->get_int("float", -1), -1);
  EXPECT_EQ(store->get_float("utf8 \"key\" 键", 2.5f), 2.5f);
  EXPECT_EQ(store->get_int("missing", 9), 9);

  store->delete_all();
  // Closes the store so that the next open shows the deletion on disk, not just in memory.
  store.reset();
  EXPECT_TRUE(open_settings_store(dir.path)->values().empty());
}

// The value under `key` as another connection reads it now, through the journal.
std::string stored_text(const fs::path& file, const std::string& key) {
  sqlite3* db = nullptr;
  sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
  sqlite3_stmt* s = nullptr;
  sqlite3_prepare_v2(db, "SELECT value FROM settings WHERE key = ?1", -1, &s, nullptr);
  sqlite3_bind_text(s, 1, key.c_str(), -1, SQLITE_TRANSIENT);
  std::string value =
      sqlite3_step(s) == SQLITE_ROW ? reinterpret_cast<const char*>(sqlite3_column_text(s, 0)) : "";
  sqlite3_finalize(s);
  sqlite3_close(db);
  return value;
}

// Waits (up to a deadline far beyond any machine's need) until the store's thread has copied
// every commit into the database file.
bool wait_for_checkpoints(const SqliteSettingsStore& store) {
  for (int i = 0; i < 2000 && !store.checkpoints_caught_up(); ++i) usleep(5000);
  return store.checkpoints_caught_up();
}

// Values of some kilobytes fill the journal fast, so checkpoints run on the store's thread
// while the writes go on: each committed value is there for another connection the moment its
// set returns, and all of them after reopening.
TEST(SettingsStore, CommitsRacingCheckpointsKeepEveryChange) {
  TempDir dir;
  const fs::path file = settings_file(dir.path);
  std::map<std::string, std::string> expected;
  {
    auto store = open_settings_store(dir.path);
    ASSERT_TRUE(store->writable());
    const std::string filler(6000, 'x');
    for (int i = 0; i < 300; ++i) {
      const std::string key = "key" + std::to_string(i % 23);
      const std::string value = std::to_string(i) + filler;
      store->set_string(key, value);
      expected[key] = value;
      if (i % 9 == 4) {
        store->delete_key("key" + std::to_string((i + 5) % 23));
        expected.erase("key" + std::to_string((i + 5) % 23));
      }
      if (i % 25 == 0) {
        ASSERT_EQ(stored_text(file, key), value) << "set " << i;
      }
    }
    EXPECT_GT(store->checkpoints(), 0u) << "the journal was never checkpointed";
    EXPECT_EQ(store->integrity_check(), "ok");
  }
  auto store = open_settings_store(dir.path);
  EXPECT_EQ(store->integrity_check(), "ok");
  ASSERT_EQ(store->values().size(), expected.size());
  for (const auto& [key, value] : expected) EXPECT_EQ(store->get_string(key), value) << key;
}

// Between bursts of saves the checkpoints catch up, the journal is rewound, and the next burst
// overwrites the same blocks: its file stays the size of one burst, not of all of them.
TEST(SettingsStore, TheJournalIsRewoundBetweenBurstsOfSaves) {
  TempDir dir;
  auto store = open_settings_store(dir.path);
  ASSERT_TRUE(store->writable());
  const fs::path wal = settings_file(dir.path).string() + "-wal";
  const std::string filler(6000, 'y');
  std::uintmax_t first_burst = 0;
  for (int burst = 0; burst < 6; ++burst) {
    // Some 3 pages a set: past the point where a checkpoint is asked for.
    for (int i = 0; i < 40; ++i) {
      store->set_string("k" + std::to_string(i % 5), std::to_string(burst * 100 + i) + filler);
    }
    ASSERT_TRUE(wait_for_checkpoints(*store)) << "burst " << burst;
    if (burst == 0) first_burst = fs::file_size(wal);
  }
  EXPECT_GT(store->checkpoints(), 0u);
  EXPECT_LE(fs::file_size(wal), first_burst + first_burst / 2);
}

TEST(SettingsStore, ScopedStoreIsWhatSettingsReaches) {
  MemorySettingsStore outer;
  MemorySettingsStore inner;
  ScopedSettingsStore a(outer);
  settings().set_int("k", 1);
  {
    // While b lives, settings() reaches inner; its end brings back outer, which still holds 1.
    ScopedSettingsStore b(inner);
    settings().set_int("k", 2);
  }
  EXPECT_EQ(settings().get_int("k"), 1);
  EXPECT_EQ(inner.get_int("k"), 2);
}

// A real store with enough rows to span several pages.
void make_store(const fs::path& dir, int rows) {
  auto store = open_settings_store(dir);
  for (int i = 0; i < rows; ++i) {
    // The letter follows from the index, so a test can recompute each value from its key: key27
    // holds 200 times 'b' (27 % 26 = 1).
    store->set_string("key" + std::to_string(i), std::string(200, static_cast<char>('a' + i % 26)));
  }
}

struct BadFile {
  const char* name;
  // Damages (or replaces) the store file of `dir`.
  void (*damage)(const fs::path& dir);
  // Whether the old file is expected to be kept under another path; an empty file is not.
  bool moved_aside;
  // Rows the fresh store must at least take over: those the damage spares.
  int rows_kept;
};

// One entry per kind of damage, in the order name, damage, moved_aside, rows_kept. The lambdas
// capture nothing, which lets them convert to plain function pointers.
const BadFile kBadFiles[] = {
    {"garbage",
     [](const fs::path& dir) { write_file(settings_file(dir), std::string(5000, '\x5a')); }, true,
     0},
    {"text_file", [](const fs::path& dir) { write_file(settings_file(dir), "{\"level\": 3}\n"); },
     true, 0},
    {"truncated",
     [](const fs::path& dir) {
       make_store(dir, 60);
       fs::resize_file(settings_file(dir), fs::file_size(settings_file(dir)) / 2);
     },
     true, 0},
    {"garbled_tail",
     [](const fs::path& dir) {
       make_store(dir, 60);
       std::string bytes = read_file(settings_file(dir));
       // Overwrites every seventh byte of the second half and leaves the first half as it was; at
       // least one row must come through.
       for (std::size_t i = bytes.size() / 2; i < bytes.size(); i += 7) bytes[i] = '\x13';
       write_file(settings_file(dir), bytes);
     },
     true, 1},
    {"damaged_free_list",
     [](const fs::path& dir) {
       make_store(dir, 60);
       {
         auto store = open_settings_store(dir);
         // Deleting keys 30 to 59 frees pages for the free list and leaves the 30 rows expected
         // below. The enclosing block closes the store before the raw bytes are read.
         for (int i = 30; i < 60; ++i) store->delete_key("key" + std::to_string(i));
       }
       // The header's first free-list page now points past the end of the file; the rows are
       // intact.
       std::string bytes = read_file(settings_file(dir));
       // The explicit length is needed: built from the literal alone, the string would end at its
       // first zero byte and be empty. The bytes are big-endian, so the page number is 0x7fff, or
       // 32767.
       bytes.replace(32, 4, std::string("\x00\x00\x7f\xff", 4));
       write_file(settings_file(dir), bytes);
     },
     true, 30},
    {"another_programs_database",
     [](const fs::path& dir) {
       sqlite3* db = nullptr;
       sqlite3_open(settings_file(dir).c_str(), &db);
       sqlite3_exec(db, "CREATE TABLE settings (name TEXT, n INTEGER)", nullptr, nullptr, nullptr);
       sqlite3_close(db);
     },
     true, 0},
    // A trigger could turn our writes into something else: the rows go into a fresh store.
    {"trigger_on_our_table",
     [](const fs::path& dir) {
       make_store(dir, 60);
       sqlite3* db = nullptr;
       sqlite3_open(settings_file(dir).c_str(), &db);
       // The trigger would empty the table after an insert; the 60 rows already there survive
       // because nothing is inserted once it exists.
       sqlite3_exec(db,
                    "CREATE TRIGGER eat AFTER INSERT ON settings BEGIN DELETE FROM settings; END",
                    nullptr, nullptr, nullptr);
       sqlite3_close(db);
     },
     true, 60},
    {"empty_file", [](const fs::path& dir) { write_file(settings_file(dir), ""); }, false, 0},
};

class BadStoreFile : public ::testing::TestWithParam<BadFile> {};

TEST_P(BadStoreFile, StartsAFreshStoreAndKeepsTheOldBytes) {
  TempDir dir;
  const fs::path file = settings_file(dir.path);
  GetParam().damage(dir.path);
  // Taken before the open, which may move or replace the file.
  const std::string bytes = read_file(file);

  LogCapture log;
  auto store = open_settings_store(dir.path);
  EXPECT_EQ(lines_naming(log, file.string()), 1) << "one clear line naming the file";
  ASSERT_TRUE(store->writable());
  EXPECT_EQ(store->moved_aside().has_value(), GetParam().moved_aside);
  if (store->moved_aside()) {
    EXPECT_TRUE(read_file(*store->moved_aside()) == bytes) << "set aside exactly as found";
  }
  // A lower bound, since the damage may spare more rows than the table of cases insists on.
  EXPECT_GE(store->values().size(), static_cast<std::size_t>(GetParam().rows_kept));
  for (const auto& [key, value] : store->values()) {
    // key17 gives 17 and so the letter 'r'. A rescued row must be whole, not only present.
    const int i = std::stoi(key.substr(3));
    EXPECT_EQ(std::get<std::string>(value), std::string(200, static_cast<char>('a' + i % 26)));
  }
  // Counted before "after" is added; the loop above could not take a number from that key.
  const std::size_t kept = store->values().size();
  store->set_int("after", 5);
  EXPECT_EQ(store->integrity_check(), "ok");
  store.reset();

  LogCapture second;
  auto reopened = open_settings_store(dir.path);
  EXPECT_EQ(lines_naming(second, file.string()), 0) << "the fresh store is sound";
  EXPECT_EQ(reopened->get_int("after"), 5);
  EXPECT_EQ(reopened->values().size(), kept + 1);
}

INSTANTIATE_TEST_SUITE_P(Files, BadStoreFile, ::testing::ValuesIn(kBadFiles),
                         [](const auto& info) { return std::string(info.param.name); });

// Objects that other tools add to a sound store: the store stays in use with every row.
TEST(SettingsStore, ExtraSchemaObjectsBesideOurTableAreLeftAloneAndEveryRowIsRead) {
  const std::pair<const char*, const char*> cases[] = {
      {"an index", "CREATE INDEX by_value ON settings (value)"},
      {"statistics", "ANALYZE"},
      {"another table", "CREATE TABLE notes (text TEXT); INSERT INTO notes VALUES ('hi')"},
  };
  for (const auto& [name, sql] : cases) {
    TempDir dir;
    make_store(dir.path, 60);
    sqlite3* db = nullptr;
    sqlite3_open(settings_file(dir.path).c_str(), &db);
    ASSERT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << name;
    sqlite3_close(db);

    LogCapture log;
    auto store = open_settings_store(dir.path);
    EXPECT_EQ(store->values().size(), 60u) << name;
    EXPECT_FALSE(store->moved_aside()) << name;
    EXPECT_TRUE(store->writable()) << name;
    EXPECT_TRUE(log.lines().empty()) << name;
    store->set_int("after", 1);
    store.reset();
    EXPECT_EQ(open_settings_store(dir.path)->values().size(), 61u) << name;
  }
}

TEST(SettingsStore, PathThatIsAFolderFallsBackToMemory) {
  TempDir dir;
  // A folder in the file's place cannot be opened as a database, not even by root, so no change of
  // user is needed.
  fs::create_directories(settings_file(dir.path));
  LogCapture log;
  auto store = open_settings_store(dir.path);
  EXPECT_EQ(lines_naming(log, settings_file(dir.path).string()), 1);
  EXPECT_FALSE(store->writable());
  store->set_string("k", "v");
  EXPECT_EQ(store->get_string("k"), "v");
  EXPECT_TRUE(fs::is_directory(settings_file(dir.path)));
}

// Forked without exec, so the child works on the parent's folder and leaves nothing behind.
class SettingsStoreDeathTest : public ::testing::Test {
 protected:
  void SetUp() override { GTEST_FLAG_SET(death_test_style, "fast"); }
};

TEST_F(SettingsStoreDeathTest, ReadOnlyFolderReadsTheSaveAndKeepsChangesInMemory) {
  TempDir dir;
  // A subfolder, so its permissions can be cut while the temporary folder around it keeps its own.
  const fs::path data = dir.path / "data";
  {
    auto store = open_settings_store(data);
    store->set_int("level", 12);
    store->set_string("record", "{}");
  }
  fs::permissions(settings_file(data),
                  fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  // Without write permission on the folder, SQLite cannot create its journal files beside the
  // database.
  fs::permissions(data, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                            fs::perms::group_exec | fs::perms::others_read |
                            fs::perms::others_exec);
  const std::string before = read_file(settings_file(data));

  EXPECT_IN_CHILD(true, [&] {
    LogCapture log;
    auto store = open_settings_store(data);
    const bool read = store->get_int("level") == 12 && store->get_string("record") == "{}";
    const bool logged = lines_naming(log, settings_file(data).string()) == 1;
    // The change is visible through this store only: 13 here, while the parent still finds 12 on
    // disk below.
    store->set_int("level", 13);
    return read && logged && !store->writable() && store->get_int("level") == 13;
  }());
  EXPECT_IN_CHILD(true, [&] {
    LogCapture log;
    // The folder does not exist and cannot be created inside a read-only one.
    auto store = open_settings_store(dir.path / "data" / "missing");
    store->set_int("k", 1);
    return !store->writable() && store->get_int("k") == 1 && log.contains("missing");
  }());
  EXPECT_EQ(read_file(settings_file(data)), before);
  EXPECT_EQ(open_settings_store(data)->get_int("level"), 12);
}

// A commit that is still in the journal when the folder becomes read-only (the process was
// killed; nothing has been copied back into the file) and the journal's index file is gone.
TEST_F(SettingsStoreDeathTest, ReadOnlyFolderNeverReadsAStateOlderThanTheLastCommit) {
  TempDir dir;
  const fs::path data = dir.path / "data";
  const fs::path file = settings_file(data);
  open_settings_store(data)->set_int("level", 37);
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
  // Closing the last connection normally copies the journal into the database and deletes it. With
  // this option, 41 stays in the -wal file alone.
  sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
  ASSERT_EQ(sqlite3_exec(db, "UPDATE settings SET value = 41 WHERE key = 'level'", nullptr, nullptr,
                         nullptr),
            SQLITE_OK);
  sqlite3_close(db);
  ASSERT_GT(fs::file_size(file.string() + "-wal"), 0u);
  // Rebuilding this index file needs a writable folder, which the next step takes away.
  fs::remove(file.string() + "-shm");
  fs::permissions(data, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                            fs::perms::group_exec | fs::perms::others_read |
                            fs::perms::others_exec);
  EXPECT_IN_CHILD(true, [&] {
    LogCapture log;
    auto store = open_settings_store(data);
    // A 37 here would mean that the journal was ignored.
    return store->get_int("level") == 41 && !store->writable() &&
           lines_naming(log, file.string()) == 1;
  }());
  fs::permissions(data, fs::perms::owner_all, fs::perm_options::add);
  EXPECT_EQ(open_settings_store(data)->get_int("level"), 41);
}

// SQLite opens a file it may not write read-only without a word; the store says so at open, and
// not again at every change.
TEST_F(SettingsStoreDeathTest, ReadOnlyFileIsNamedAsTheCauseOnceAtOpen) {
  TempDir dir;
  const fs::path file = settings_file(dir.path);
  open_settings_store(dir.path)->set_int("level", 12);
  // Only the file loses write permission; the folder stays writable, unlike in the tests above.
  fs::permissions(file, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  EXPECT_IN_CHILD(true, [&] {
    LogCapture log;
    auto store = open_settings_store(dir.path);
    const bool at_open = lines_naming(log, file.string()) == 1 && log.contains("read-only") &&
                         !store->writable() && store->get_int("level") == 12;
    store->set_int("level", 13);
    store->set_string("record", "{}");
    return at_open && lines_naming(log, file.string()) == 1 && store->get_int("level") == 13;
  }());
  fs::permissions(file, fs::perms::owner_all, fs::perm_options::add);
  EXPECT_EQ(open_settings_store(dir.path)->get_int("level"), 12);
}

TEST_F(SettingsStoreDeathTest, FailedWriteIsLoggedKeptAndWrittenWhenTheDiskAllowsAgain) {
  TempDir dir;
  // No change of user here: the size limit holds for root as well. It applies to the process, so
  // it ends with the child.
  EXPECT_IN_CHILD(false, [&] {
    auto store = open_settings_store(dir.path);
    store->set_int("small", 1);
    // A full disk, as the process sees it: writes beyond the current size fail.
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit{};
    getrlimit(RLIMIT_FSIZE, &limit);
    const rlimit tight{static_cast<rlim_t>(fs::file_size(settings_file(dir.path)) + 4096),
                       limit.rlim_max};
    // Only the soft limit is lowered, so the child may raise it again later. The signal must be
    // ignored by now, as its default action would end the process at the first oversized write.
    setrlimit(RLIMIT_FSIZE, &tight);
    LogCapture log;
    const std::string big(1 << 20, 'b');
    // 1 MiB does not fit into the current size plus 4096 bytes, so the write fails, yet the value
    // stays readable from the store.
    store->set_string("big", big);
    const bool failed =
        store->failed_writes() == 1 && log.contains("\"big\"") && store->get_string("big") == big;
    setrlimit(RLIMIT_FSIZE, &limit);
    // This later change also brings the kept value to disk; failed_writes stays at 1.
    store->set_int("later", 2);
    return failed && store->failed_writes() == 1 && store->integrity_check() == "ok";
  }());
  // Opened by the parent, so the values can come only from the files the child left.
  auto store = open_settings_store(dir.path);
  EXPECT_EQ(store->get_string("big").size(), 1u << 20) << "rewritten once writes worked again";
  EXPECT_EQ(store->get_int("later"), 2);
  EXPECT_EQ(store->get_int("small"), 1);
}

struct DataDirCase {
  const char* name;
  // Unset and empty are separate cases; both lead on to the environment.
  std::optional<std::string> flag;
  std::map<std::string, std::string> env;
  std::string expected;
};

TEST(DataDir, FlagThenXdgThenHome) {
  const DataDirCase cases[] = {
      {"flag wins", "/saves", {{"XDG_DATA_HOME", "/xdg"}, {"HOME", "/home/p"}}, "/saves"},
      {"xdg", std::nullopt, {{"XDG_DATA_HOME", "/xdg"}, {"HOME", "/home/p"}}, "/xdg/pondrix"},
      {"empty xdg",
       std::nullopt,
       {{"XDG_DATA_HOME", ""}, {"HOME", "/home/p"}},
       "/home/p/.local/share/pondrix"},
      {"relative xdg is invalid",
       std::nullopt,
       {{"XDG_DATA_HOME", "rel"}, {"HOME", "/home/p"}},
       "/home/p/.local/share/pondrix"},
      {"home", std::nullopt, {{"HOME", "/home/p"}}, "/home/p/.local/share/pondrix"},
      {"empty flag", "", {{"HOME", "/home/p"}}, "/home/p/.local/share/pondrix"},
  };
  for (const DataDirCase& c : cases) {
    // Takes the place of getenv: nullptr for a name that is not set. The pointer leads into c.env
    // and stays valid throughout the call.
    const auto env = [&](const char* name) -> const char* {
      const auto it = c.env.find(name);
      return it == c.env.end() ? nullptr : it->second.c_str();
    };
    EXPECT_EQ(resolve_data_dir(c.flag, env), fs::path(c.expected)) << c.name;
  }
}

// The cache follows the same rules with its own variable; the saves' variable moves nothing.
TEST(DataDir, TheCacheFollowsXdgCacheHomeThenHome) {
  const DataDirCase cases[] = {
      {"xdg", std::nullopt, {{"XDG_CACHE_HOME", "/xc"}, {"HOME", "/home/p"}}, "/xc/pondrix"},
      {"relative xdg is invalid",
       std::nullopt,
       {{"XDG_CACHE_HOME", "rel"}, {"XDG_DATA_HOME", "/xdg"}, {"HOME", "/home/p"}},
       "/home/p/.cache/pondrix"},
      {"home", std::nullopt, {{"HOME", "/home/p"}}, "/home/p/.cache/pondrix"},
  };
  for (const DataDirCase& c : cases) {
    const auto env = [&](const char* name) -> const char* {
      const auto it = c.env.find(name);
      return it == c.env.end() ? nullptr : it->second.c_str();
    };
    EXPECT_EQ(resolve_cache_dir(env), fs::path(c.expected)) << c.name;
  }
}

}  // namespace
}  // namespace engine::platform
