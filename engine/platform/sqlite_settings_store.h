#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/platform/settings_store.h"

struct sqlite3;
struct sqlite3_stmt;

namespace engine::platform {

// The settings store on SQLite: one table of key and value in one file, WAL journal with
// synchronous=FULL, so a set that has returned survives a killed process and a power cut.
// Every value is also held in memory; reads never touch the file.
//
// A commit pays for its own flush and nothing more: WAL checkpoints (copying committed pages
// back into the database file, which flushes it too) run on a connection of their own, on a
// thread of their own, so a set never waits for one.
//
// Opening never fails. A file that is not a database, or a damaged one, is moved aside (never
// deleted) after the rows that can still be read are taken over into a fresh file. A folder or
// file that cannot be written gives a store that reads what it can and keeps changes in memory.
class SqliteSettingsStore final : public SettingsStore {
 public:
  [[nodiscard]] static std::unique_ptr<SqliteSettingsStore> open(std::filesystem::path file);
  ~SqliteSettingsStore() override;

  [[nodiscard]] const std::filesystem::path& path() const { return path_; }
  // Whether changes reach the file (false: the store fell back to memory at open).
  [[nodiscard]] bool writable() const { return write_ != nullptr; }
  // Where a bad file found at open was moved to.
  [[nodiscard]] const std::optional<std::filesystem::path>& moved_aside() const {
    return moved_aside_;
  }
  // Writes that failed since open (each was logged; the values stayed in memory).
  [[nodiscard]] std::size_t failed_writes() const { return failed_writes_; }
  // SQLite's integrity check of the open file: "ok" when sound.
  [[nodiscard]] std::string integrity_check() const;
  // Checkpoints run so far by the store's own thread (none when SQLite checkpoints on commit,
  // after that thread could not start).
  [[nodiscard]] std::size_t checkpoints() const;
  // Whether that thread has copied every commit so far into the database file (false while
  // some wait in the journal, and always without that thread).
  [[nodiscard]] bool checkpoints_caught_up() const;

 protected:
  void persist_set(const std::string& key, const SettingsValue& value) override;
  void persist_delete(const std::string& key) override;
  void persist_delete_all() override;

 private:
  explicit SqliteSettingsStore(std::filesystem::path file);
  struct Statements;
  class Checkpointer;

  // Hands checkpoints to a thread of their own, or leaves them to SQLite's commits when that
  // thread's connection cannot be opened.
  void start_checkpoints();
  static int on_commit(void* self, sqlite3* db, const char* name, int wal_pages);

  void open_file();
  void close_db();
  // Writes the whole cache over the file's contents, in one transaction.
  [[nodiscard]] bool resync();
  // Runs one change in a transaction that first rewrites the cache if an earlier write failed.
  void write(const std::string& what, const std::function<bool()>& change);

  std::filesystem::path path_;
  sqlite3* db_ = nullptr;
  sqlite3* write_ = nullptr;  // db_ when changes can be written, else null
  std::unique_ptr<Statements> statements_;
  std::unique_ptr<Checkpointer> checkpointer_;
  std::optional<std::filesystem::path> moved_aside_;
  std::size_t failed_writes_ = 0;
  // An earlier write failed, so the file may lack values the cache holds.
  bool out_of_sync_ = false;
  // Why the last resync failed, taken before its rollback.
  std::string resync_error_;
};

// The store file inside a data folder.
[[nodiscard]] std::filesystem::path settings_file(const std::filesystem::path& data_dir);
// Creates the data folder if needed and opens its store (see SqliteSettingsStore::open).
[[nodiscard]] std::unique_ptr<SqliteSettingsStore> open_settings_store(
    const std::filesystem::path& data_dir);

}  // namespace engine::platform
