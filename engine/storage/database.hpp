#pragma once

#include <sqlite3.h>

#include <atomic>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>
#include <unordered_map>
#include <vector>

namespace quorvell::engine {

// Rows come back as JSON objects keyed by column name: NULL as null, integers, reals, text.
using Row = nlohmann::json;
using Params = std::vector<nlohmann::json>;

// The engine's one SQLite connection (WAL, foreign keys on). Every call is serialised by one
// lock, which a Transaction holds for its whole lifetime; statements are prepared once and kept.
class Database {
 public:
  // Opens or creates the database file; an error text naming what failed.
  [[nodiscard]] static std::expected<std::unique_ptr<Database>, std::string> open(
      const std::filesystem::path& file);
  // Takes ownership of an open connection; use open().
  explicit Database(sqlite3* db);
  ~Database();
  Database(const Database&) = delete;
  Database& operator=(const Database&) = delete;

  // Runs one or more statements without parameters.
  [[nodiscard]] std::expected<void, std::string> exec(const std::string& sql);
  // Runs one statement; returns the number of rows it changed.
  [[nodiscard]] std::expected<int, std::string> execute(const std::string& sql,
                                                        const Params& params = {});
  // Runs one statement and returns its rows.
  [[nodiscard]] std::expected<std::vector<Row>, std::string> query(const std::string& sql,
                                                                   const Params& params = {});

  // Takes the connection's lock; Transaction uses it, and so can code that needs several
  // statements to see one state without writing.
  [[nodiscard]] std::unique_lock<std::recursive_mutex> lock() {
    return std::unique_lock(mutex_);
  }

  [[nodiscard]] sqlite3* handle() const { return db_; }

  // Counts the committed transactions that wrote, whatever code ran them. A reader that holds
  // lock() sees the data of exactly this count, which makes it a version stamp for answers
  // derived from the data.
  [[nodiscard]] std::uint64_t write_generation() const {
    return write_generation_.load(std::memory_order_acquire);
  }

 private:
  [[nodiscard]] std::expected<sqlite3_stmt*, std::string> prepared(const std::string& sql,
                                                                   const Params& params);
  [[nodiscard]] std::string last_error() const;

  sqlite3* db_;
  std::recursive_mutex mutex_;
  std::unordered_map<std::string, sqlite3_stmt*> statements_;
  std::atomic<std::uint64_t> write_generation_ = 0;
};

// BEGIN IMMEDIATE on construction; ROLLBACK unless commit() succeeded. Holds the lock.
class Transaction {
 public:
  explicit Transaction(Database& db);
  ~Transaction();
  Transaction(const Transaction&) = delete;
  Transaction& operator=(const Transaction&) = delete;

  // False when BEGIN failed; then nothing must be written.
  [[nodiscard]] const std::expected<void, std::string>& begun() const { return begun_; }
  [[nodiscard]] std::expected<void, std::string> commit();

 private:
  Database& db_;
  std::unique_lock<std::recursive_mutex> lock_;
  std::expected<void, std::string> begun_;
  bool done_ = false;
};

}  // namespace quorvell::engine
