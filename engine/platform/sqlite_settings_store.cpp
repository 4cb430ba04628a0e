#include "engine/platform/sqlite_settings_store.h"

#include <sqlite3.h>
#include <stdlib.h>

#include <atomic>
#include <climits>
#include <condition_variable>
#include <ctime>
#include <map>
#include <mutex>
#include <stop_token>
#include <system_error>
#include <thread>
#include <utility>

#include "engine/core/log.h"

namespace engine::platform {

namespace fs = std::filesystem;

namespace {

using Values = std::map<std::string, SettingsValue, std::less<>>;

constexpr const char* kCreateTable =
    "CREATE TABLE IF NOT EXISTS settings (key TEXT PRIMARY KEY NOT NULL, value) WITHOUT ROWID";
constexpr const char* kUpsert =
    "INSERT INTO settings (key, value) VALUES (?1, ?2) "
    "ON CONFLICT (key) DO UPDATE SET value = excluded.value";
constexpr const char* kDelete = "DELETE FROM settings WHERE key = ?1";
constexpr const char* kDeleteAll = "DELETE FROM settings";

// What an attempt to open the file found.
enum class Outcome {
  ok,
  bad_file,      // not a database, damaged, or a database that is not ours
  cannot_write,  // the file or its folder refuses writes (or cannot be opened at all)
};

struct Attempt {
  Outcome outcome = Outcome::ok;
  std::string reason;
};

std::string describe(sqlite3* db, int rc) {
  std::string text = sqlite3_errstr(rc);
  if (db) {
    const std::string detail = sqlite3_errmsg(db);
    if (!detail.empty() && detail != text) text += ": " + detail;
  }
  return text;
}

Outcome classify(int rc) {
  switch (rc & 0xff) {
    case SQLITE_NOTADB:
    case SQLITE_CORRUPT:
    case SQLITE_FORMAT:
    case SQLITE_ERROR:  // e.g. a "settings" table of another shape
      return Outcome::bad_file;
    default:
      return Outcome::cannot_write;
  }
}

Attempt failed(sqlite3* db, int rc) {
  return {classify(rc), describe(db, rc)};
}

class Statement {
 public:
  Statement(sqlite3* db, const char* sql) {
    rc_ = sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr);
  }
  ~Statement() { sqlite3_finalize(stmt_); }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

  [[nodiscard]] int prepared() const { return rc_; }
  [[nodiscard]] sqlite3_stmt* get() const { return stmt_; }

 private:
  sqlite3_stmt* stmt_ = nullptr;
  int rc_ = SQLITE_OK;
};

// Runs a statement that returns no rows worth keeping.
int exec(sqlite3* db, const char* sql) {
  return sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
}

// Runs a pragma and gives its first column of the first row.
int pragma_text(sqlite3* db, const char* sql, std::string& out) {
  Statement s(db, sql);
  if (s.prepared() != SQLITE_OK) return s.prepared();
  const int rc = sqlite3_step(s.get());
  if (rc == SQLITE_ROW) {
    const unsigned char* text = sqlite3_column_text(s.get(), 0);
    out = text ? reinterpret_cast<const char*>(text) : "";
    return SQLITE_OK;
  }
  return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

// Reads every row into `out`, keeping the rows read before an error.
Attempt load_rows(sqlite3* db, Values& out, const fs::path& file) {
  Statement s(db, "SELECT key, value FROM settings");
  if (s.prepared() != SQLITE_OK) return failed(db, s.prepared());
  for (;;) {
    const int rc = sqlite3_step(s.get());
    if (rc == SQLITE_DONE) return {};
    if (rc != SQLITE_ROW) return failed(db, rc);
    const unsigned char* key_text = sqlite3_column_text(s.get(), 0);
    if (!key_text) continue;
    std::string key(reinterpret_cast<const char*>(key_text),
                    static_cast<std::size_t>(sqlite3_column_bytes(s.get(), 0)));
    switch (sqlite3_column_type(s.get(), 1)) {
      case SQLITE_INTEGER: {
        const sqlite3_int64 v = sqlite3_column_int64(s.get(), 1);
        if (v < INT_MIN || v > INT_MAX) {
          log_warning("settings store: " + file.string() + ": \"" + key +
                      "\" holds an integer outside 32 bits; ignored");
          break;
        }
        out[std::move(key)] = static_cast<int>(v);
        break;
      }
      case SQLITE_FLOAT:
        out[std::move(key)] = static_cast<float>(sqlite3_column_double(s.get(), 1));
        break;
      case SQLITE_TEXT:
      case SQLITE_BLOB: {
        const void* blob = sqlite3_column_blob(s.get(), 1);
        const int n = sqlite3_column_bytes(s.get(), 1);
        out[std::move(key)] =
            std::string(blob ? static_cast<const char*>(blob) : "", static_cast<std::size_t>(n));
        break;
      }
      default:
        break;  // NULL: nothing stored under the key
    }
  }
}

// Opens `file` for writing. Reads first and changes nothing until the file has proved to be a
// sound store of ours (or a new one), so that a file set aside is exactly as it was found; then
// WAL, synchronous=FULL and the table. Objects that other tools add beside our table (an index,
// the statistics of ANALYZE, a table of notes) do no harm and are left alone.
Attempt open_writable(const fs::path& file, sqlite3*& db, Values& out) {
  int rc = sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  if (rc != SQLITE_OK) return failed(db, rc);
  sqlite3_extended_result_codes(db, 1);
  // SQLite opens a file it may not write read-only without a word; every write would fail later.
  if (sqlite3_db_readonly(db, "main") == 1) return {Outcome::cannot_write, "the file is read-only"};
  // Another instance of the game may hold the file for a moment.
  sqlite3_busy_timeout(db, 2000);
  std::string ours;
  if ((rc = pragma_text(db, "SELECT count(*) FROM sqlite_schema WHERE name = 'settings'", ours)) !=
      SQLITE_OK) {
    return failed(db, rc);
  }
  // Rows before any check, so that a damaged or odd file still gives up what it can.
  if (ours != "0") {
    if (Attempt a = load_rows(db, out, file); a.outcome != Outcome::ok) return a;
  }
  std::string foreign;
  if ((rc = pragma_text(db,
                        ours == "0" ? "SELECT count(*) FROM sqlite_schema"
                                    // A trigger or view could turn our writes into something else.
                                    : "SELECT count(*) FROM sqlite_schema WHERE type IN "
                                      "('trigger', 'view')",
                        foreign)) != SQLITE_OK) {
    return failed(db, rc);
  }
  if (foreign != "0") {
    return {Outcome::bad_file, ours == "0" ? "it holds tables of another program"
                                           : "it holds triggers or views of another program"};
  }
  std::string check;
  if ((rc = pragma_text(db, "PRAGMA quick_check", check)) != SQLITE_OK) return failed(db, rc);
  if (check != "ok") return {Outcome::bad_file, "integrity check: " + check};
  std::string mode;
  if ((rc = pragma_text(db, "PRAGMA journal_mode=WAL", mode)) != SQLITE_OK) return failed(db, rc);
  if (mode != "wal")
    return {Outcome::cannot_write, "the WAL journal is not available (" + mode + ")"};
  if ((rc = exec(db, "PRAGMA synchronous=FULL")) != SQLITE_OK) return failed(db, rc);
  if ((rc = exec(db, kCreateTable)) != SQLITE_OK) return failed(db, rc);
  return {};
}

std::string percent_encoded(const std::string& path) {
  static constexpr char hex[] = "0123456789ABCDEF";
  std::string out;
  for (const unsigned char c : path) {
    if (c == '%' || c == '?' || c == '#' || c < 0x20 || c >= 0x7f) {
      out += '%';
      out += hex[c >> 4];
      out += hex[c & 15];
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

// Opens `file` through a URI with `query`, for reading only, and reads its rows.
Attempt read_through(const fs::path& file, const char* query, sqlite3*& db, Values& out) {
  const std::string uri = "file:" + percent_encoded(file.string()) + query;
  out.clear();
  const int rc = sqlite3_open_v2(uri.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
  Attempt a = rc == SQLITE_OK ? load_rows(db, out, file) : failed(db, rc);
  if (a.outcome != Outcome::ok) {
    sqlite3_close_v2(db);
    db = nullptr;
  }
  return a;
}

// Reads a copy of the store and its journal in a scratch folder, where SQLite may apply the
// journal. The copy is gone afterwards; `out` holds the state of the last commit.
Attempt read_copy(const fs::path& file, Values& out) {
  std::error_code ec;
  std::string pattern = (fs::temp_directory_path(ec) / "pondrix-store-read-XXXXXX").string();
  if (ec || !mkdtemp(pattern.data())) {
    return {Outcome::cannot_write, "no scratch folder to read its journal in"};
  }
  const fs::path scratch = pattern;
  const fs::path copy = scratch / file.filename();
  fs::copy_file(file, copy, ec);
  if (!ec) fs::copy_file(file.string() + "-wal", copy.string() + "-wal", ec);
  Attempt a{Outcome::cannot_write, "cannot copy it to read its journal (" + ec.message() + ")"};
  if (!ec) {
    sqlite3* db = nullptr;
    const int rc = sqlite3_open_v2(copy.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
    a = rc == SQLITE_OK ? load_rows(db, out, file) : failed(db, rc);
    sqlite3_close_v2(db);
  }
  fs::remove_all(scratch, ec);
  return a;
}

// Opens `file` for reading only. A WAL store in a folder that cannot be written, without its
// -shm file, opens only as immutable, and an immutable read ignores the journal: that gives the
// state of the last commit only while the journal is empty. Otherwise a copy is read.
Attempt open_read_only(const fs::path& file, sqlite3*& db, Values& out) {
  const Attempt direct = read_through(file, "?mode=ro", db, out);
  if (direct.outcome == Outcome::ok) return direct;
  std::error_code ec;
  const fs::path wal = file.string() + "-wal";
  const bool journal_empty = !fs::exists(wal, ec) || fs::file_size(wal, ec) == 0;
  if (!ec && journal_empty) return read_through(file, "?immutable=1", db, out);
  out.clear();
  return read_copy(file, out);
}

void close_keeping_file(sqlite3*& db) {
  if (!db) return;
  // Leave a file we are about to set aside exactly as we found it.
  sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
  sqlite3_close_v2(db);
  db = nullptr;
}

std::string time_suffix() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &local);
  return buf;
}

// Renames the file (and its journal files) to a free "<name>.bad-<time>" name.
std::optional<fs::path> move_aside(const fs::path& file, std::string& error) {
  const std::string base = file.string() + ".bad-" + time_suffix();
  fs::path target = base;
  for (int n = 2; fs::exists(target) && n < 1000; ++n) target = base + "-" + std::to_string(n);
  std::error_code ec;
  fs::rename(file, target, ec);
  if (ec) {
    error = ec.message();
    return std::nullopt;
  }
  for (const char* companion : {"-wal", "-shm"}) {
    const fs::path from = file.string() + companion;
    if (fs::exists(from, ec)) fs::rename(from, target.string() + companion, ec);
  }
  return target;
}

int bind_value(sqlite3_stmt* stmt, int index, const SettingsValue& value) {
  if (const int* i = std::get_if<int>(&value)) return sqlite3_bind_int(stmt, index, *i);
  if (const float* f = std::get_if<float>(&value)) return sqlite3_bind_double(stmt, index, *f);
  const std::string& s = std::get<std::string>(value);
  return sqlite3_bind_text(stmt, index, s.data(), static_cast<int>(s.size()), SQLITE_TRANSIENT);
}

}  // namespace

struct SqliteSettingsStore::Statements {
  Statements(sqlite3* db) : upsert(db, kUpsert), remove(db, kDelete), remove_all(db, kDeleteAll) {}
  [[nodiscard]] bool ready() const {
    return upsert.prepared() == SQLITE_OK && remove.prepared() == SQLITE_OK &&
           remove_all.prepared() == SQLITE_OK;
  }
  Statement upsert;
  Statement remove;
  Statement remove_all;
};

namespace {

// A checkpoint is asked for once the journal holds this many pages (4 KB each): small enough
// that the journal is rewound and reused often, so a commit overwrites blocks the file already
// has rather than growing it (a flush that must also record a new size costs more).
constexpr int kCheckpointPages = 64;
// A journal this long means writes came too fast for a passive checkpoint ever to catch up
// (it copies only what was committed when it began, and the journal is rewound only once all
// of it is copied). The checkpoint then waits for a gap between writes, and a write may wait
// for it, so the file stays bounded. Saves at the game's pace never get near it.
constexpr int kForcedCheckpointPages = 4096;

}  // namespace

// Checkpoints on a thread and a connection of their own. A passive checkpoint takes no lock
// that a commit waits for, so a set never waits while one runs, and the committed pages it has
// not copied yet stay in the journal, where a reader (or the next start) finds them.
class SqliteSettingsStore::Checkpointer {
 public:
  [[nodiscard]] static std::unique_ptr<Checkpointer> open(const fs::path& file,
                                                          std::string& error) {
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
    std::string mode;
    if (rc == SQLITE_OK) {
      sqlite3_extended_result_codes(db, 1);
      sqlite3_busy_timeout(db, 2000);
      // The store's own connection closes last and checkpoints then.
      sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
      rc = exec(db, "PRAGMA synchronous=FULL");
    }
    // Asking for the journal mode reads the file, which opens the journal a checkpoint needs.
    if (rc == SQLITE_OK) rc = pragma_text(db, "PRAGMA journal_mode", mode);
    if (rc != SQLITE_OK || mode != "wal") {
      error = rc != SQLITE_OK ? describe(db, rc) : "the second connection sees no WAL journal";
      sqlite3_close_v2(db);
      return nullptr;
    }
    return std::unique_ptr<Checkpointer>(new Checkpointer(db));
  }

  ~Checkpointer() {
    worker_.request_stop();
    if (worker_.joinable()) worker_.join();
    sqlite3_close_v2(db_);
  }
  Checkpointer(const Checkpointer&) = delete;
  Checkpointer& operator=(const Checkpointer&) = delete;

  // Called inside a commit: a lock and a wake-up, never a wait on the checkpoint itself.
  void request(int wal_pages) {
    {
      const std::lock_guard lock(mutex_);
      pending_ = true;
      wal_pages_ = wal_pages;
      caught_up_ = false;
    }
    wake_.notify_one();
  }

  [[nodiscard]] std::size_t done() const { return done_.load(std::memory_order_relaxed); }
  [[nodiscard]] bool caught_up() const { return caught_up_.load(); }
  // The last failure's result code since the previous call, or SQLITE_OK.
  [[nodiscard]] int take_failure() { return failure_.exchange(SQLITE_OK); }

 private:
  explicit Checkpointer(sqlite3* db)
      : db_(db), worker_([this](const std::stop_token& stop) { run(stop); }) {}

  void run(const std::stop_token& stop) {
    for (;;) {
      int pages = 0;
      {
        std::unique_lock lock(mutex_);
        if (!wake_.wait(lock, stop, [this] { return pending_; })) return;
        pending_ = false;
        pages = wal_pages_;
      }
      const int mode =
          pages >= kForcedCheckpointPages ? SQLITE_CHECKPOINT_RESTART : SQLITE_CHECKPOINT_PASSIVE;
      int journal_frames = 0;
      int copied_frames = 0;
      const int rc = sqlite3_wal_checkpoint_v2(db_, nullptr, mode, &journal_frames, &copied_frames);
      // Busy only means another checkpoint or a long write was in the way: the next commit
      // asks again.
      if (rc != SQLITE_OK && (rc & 0xff) != SQLITE_BUSY) failure_.store(rc);
      done_.fetch_add(1, std::memory_order_relaxed);
      if (rc == SQLITE_OK && copied_frames == journal_frames) {
        // Everything is copied unless a commit came in meanwhile; the next commit after this
        // rewinds the journal.
        const std::lock_guard lock(mutex_);
        if (!pending_) caught_up_ = true;
      }
    }
  }

  sqlite3* db_;
  std::mutex mutex_;
  std::condition_variable_any wake_;
  bool pending_ = false;
  int wal_pages_ = 0;
  std::atomic<std::size_t> done_{0};
  std::atomic<int> failure_{SQLITE_OK};
  std::atomic<bool> caught_up_{true};
  std::jthread worker_;  // last: started once everything it uses exists
};

namespace {

// Steps a prepared statement once and leaves it ready for the next use.
int run(sqlite3_stmt* stmt) {
  const int rc = sqlite3_step(stmt);
  sqlite3_reset(stmt);
  sqlite3_clear_bindings(stmt);
  return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

}  // namespace

std::unique_ptr<SqliteSettingsStore> SqliteSettingsStore::open(fs::path file) {
  std::unique_ptr<SqliteSettingsStore> store(new SqliteSettingsStore(std::move(file)));
  store->open_file();
  return store;
}

SqliteSettingsStore::SqliteSettingsStore(fs::path file) : path_(std::move(file)) {}

SqliteSettingsStore::~SqliteSettingsStore() {
  close_db();
}

void SqliteSettingsStore::close_db() {
  if (db_) sqlite3_wal_hook(db_, nullptr, nullptr);
  checkpointer_.reset();
  statements_.reset();
  if (db_) sqlite3_close_v2(db_);
  db_ = nullptr;
  write_ = nullptr;
}

void SqliteSettingsStore::open_file() {
  const std::string name = path_.string();
  std::error_code ec;
  if (path_.has_parent_path()) fs::create_directories(path_.parent_path(), ec);
  if (fs::exists(path_, ec) && fs::is_regular_file(path_, ec) && fs::file_size(path_, ec) == 0) {
    // What a process killed while creating the store leaves; it holds nothing to lose.
    log_warning("settings store: " + name + " is empty; starting it afresh");
  }

  Values found;
  Attempt a = open_writable(path_, db_, found);
  if (a.outcome == Outcome::bad_file) {
    const std::string reason = a.reason;
    close_keeping_file(db_);
    std::string move_error;
    moved_aside_ = move_aside(path_, move_error);
    if (!moved_aside_) {
      log_error("settings store: " + name + " is not a usable settings database (" + reason +
                ") and could not be moved aside (" + move_error + "); kept " +
                std::to_string(found.size()) +
                " readable values, changes stay in memory for "
                "this run");
      values_ = std::move(found);
      return;
    }
    Values fresh;
    a = open_writable(path_, db_, fresh);
    log_error("settings store: " + name + " is not a usable settings database (" + reason +
              "); moved it to " + moved_aside_->string() + " and started a fresh store with the " +
              std::to_string(found.size()) + " values that could be read");
    if (a.outcome == Outcome::ok) {
      values_ = std::move(found);
      statements_ = std::make_unique<Statements>(db_);
      write_ = statements_->ready() ? db_ : nullptr;
      if (write_) start_checkpoints();
      if (write_ && !values_.empty() && !resync()) out_of_sync_ = true;
      return;
    }
    close_db();
    values_ = std::move(found);
    log_error("settings store: cannot start a fresh " + name + " (" + a.reason +
              "); changes stay in memory for this run");
    return;
  }
  if (a.outcome == Outcome::ok) {
    statements_ = std::make_unique<Statements>(db_);
    if (statements_->ready()) {
      values_ = std::move(found);
      write_ = db_;
      start_checkpoints();
      return;
    }
    a = failed(db_, statements_->upsert.prepared());
  }

  // The file or its folder refuses writes: read what is there and keep changes in memory.
  close_db();
  found.clear();
  const bool exists = fs::exists(path_, ec);
  const Attempt read =
      exists ? open_read_only(path_, db_, found) : Attempt{Outcome::cannot_write, {}};
  values_ = std::move(found);
  std::string line = "settings store: cannot write " + name + " (" + a.reason + ")";
  if (exists && read.outcome == Outcome::ok) {
    line += "; read " + std::to_string(values_.size()) + " values from it";
  } else if (exists) {
    line += "; could not read it either (" + read.reason + ")";
  }
  log_error(line + "; changes stay in memory for this run");
}

void SqliteSettingsStore::start_checkpoints() {
  std::string error;
  checkpointer_ = Checkpointer::open(path_, error);
  if (!checkpointer_) {
    // SQLite's own checkpoints on commit stay on: slower saves now and then, a bounded journal.
    log_warning("settings store: " + path_.string() +
                ": no connection for checkpoints of its own (" + error +
                "); saves checkpoint as they commit");
    return;
  }
  // Replaces SQLite's checkpoint on commit.
  sqlite3_wal_hook(db_, &SqliteSettingsStore::on_commit, this);
}

int SqliteSettingsStore::on_commit(void* self, sqlite3*, const char*, int wal_pages) {
  auto* store = static_cast<SqliteSettingsStore*>(self);
  if (wal_pages >= kCheckpointPages) store->checkpointer_->request(wal_pages);
  return SQLITE_OK;
}

std::size_t SqliteSettingsStore::checkpoints() const {
  return checkpointer_ ? checkpointer_->done() : 0;
}

bool SqliteSettingsStore::checkpoints_caught_up() const {
  return checkpointer_ && checkpointer_->caught_up();
}

bool SqliteSettingsStore::resync() {
  if (exec(write_, "BEGIN IMMEDIATE") != SQLITE_OK) return false;
  bool ok = run(statements_->remove_all.get()) == SQLITE_OK;
  for (const auto& [key, value] : values_) {
    if (!ok) break;
    sqlite3_stmt* s = statements_->upsert.get();
    ok = sqlite3_bind_text(s, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT) ==
             SQLITE_OK &&
         bind_value(s, 2, value) == SQLITE_OK && run(s) == SQLITE_OK;
    if (!ok) sqlite3_reset(s);
  }
  if (ok && exec(write_, "COMMIT") == SQLITE_OK) return true;
  // The rollback replaces SQLite's message with its own; the cause is the one to report.
  resync_error_ = sqlite3_errmsg(write_);
  exec(write_, "ROLLBACK");
  return false;
}

void SqliteSettingsStore::write(const std::string& what, const std::function<bool()>& change) {
  if (!write_) return;
  // After a failed write the file may lack any value of the cache, which already holds this
  // change too: rewrite it whole.
  const bool resyncing = out_of_sync_;
  const bool ok = resyncing ? resync() : change();
  if (ok) {
    if (const int failure = checkpointer_ ? checkpointer_->take_failure() : SQLITE_OK) {
      // Committed changes are safe in the journal; only its length is at stake.
      log_warning("settings store: a checkpoint of " + path_.string() + " failed (" +
                  describe(nullptr, failure) + "); the journal grows until one succeeds");
    }
    if (out_of_sync_) {
      log("settings store: writing " + path_.string() + " works again; " +
          std::to_string(values_.size()) + " values saved");
      out_of_sync_ = false;
    }
    return;
  }
  ++failed_writes_;
  out_of_sync_ = true;
  const std::string cause = resyncing ? resync_error_ : sqlite3_errmsg(write_);
  log_error("settings store: could not " + what + " in " + path_.string() + " (" + cause +
            "); the value is kept in memory for this run");
}

void SqliteSettingsStore::persist_set(const std::string& key, const SettingsValue& value) {
  write("save \"" + key + "\"", [&] {
    sqlite3_stmt* s = statements_->upsert.get();
    if (sqlite3_bind_text(s, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT) !=
            SQLITE_OK ||
        bind_value(s, 2, value) != SQLITE_OK) {
      sqlite3_reset(s);
      return false;
    }
    return run(s) == SQLITE_OK;
  });
}

void SqliteSettingsStore::persist_delete(const std::string& key) {
  write("delete \"" + key + "\"", [&] {
    sqlite3_stmt* s = statements_->remove.get();
    if (sqlite3_bind_text(s, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT) !=
        SQLITE_OK) {
      sqlite3_reset(s);
      return false;
    }
    return run(s) == SQLITE_OK;
  });
}

void SqliteSettingsStore::persist_delete_all() {
  write("delete every value", [&] { return run(statements_->remove_all.get()) == SQLITE_OK; });
}

std::string SqliteSettingsStore::integrity_check() const {
  if (!db_) return "no database open";
  Statement s(db_, "PRAGMA integrity_check");
  if (s.prepared() != SQLITE_OK) return describe(db_, s.prepared());
  std::string result;
  int rc;
  while ((rc = sqlite3_step(s.get())) == SQLITE_ROW) {
    const unsigned char* text = sqlite3_column_text(s.get(), 0);
    if (!result.empty()) result += "; ";
    result += text ? reinterpret_cast<const char*>(text) : "";
  }
  if (rc != SQLITE_DONE) return describe(db_, rc);
  return result;
}

fs::path settings_file(const fs::path& data_dir) {
  return data_dir / "settings.sqlite3";
}

std::unique_ptr<SqliteSettingsStore> open_settings_store(const fs::path& data_dir) {
  return SqliteSettingsStore::open(settings_file(data_dir));
}

}  // namespace engine::platform
