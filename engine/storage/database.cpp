#include "storage/database.hpp"

namespace quorvell::engine {

namespace {

int bind_value(sqlite3_stmt* statement, int index, const nlohmann::json& value) {
  switch (value.type()) {
    case nlohmann::json::value_t::null:
      return sqlite3_bind_null(statement, index);
    case nlohmann::json::value_t::boolean:
      return sqlite3_bind_int(statement, index, value.get<bool>() ? 1 : 0);
    case nlohmann::json::value_t::number_integer:
      return sqlite3_bind_int64(statement, index, value.get<std::int64_t>());
    case nlohmann::json::value_t::number_unsigned:
      return sqlite3_bind_int64(statement, index, static_cast<sqlite3_int64>(value.get<std::uint64_t>()));
    case nlohmann::json::value_t::number_float:
      return sqlite3_bind_double(statement, index, value.get<double>());
    case nlohmann::json::value_t::string: {
      const auto& text = value.get_ref<const std::string&>();
      return sqlite3_bind_text64(statement, index, text.data(), text.size(), SQLITE_TRANSIENT,
                                 SQLITE_UTF8);
    }
    default: {
      std::string text = value.dump();
      return sqlite3_bind_text64(statement, index, text.data(), text.size(), SQLITE_TRANSIENT,
                                 SQLITE_UTF8);
    }
  }
}

nlohmann::json column_value(sqlite3_stmt* statement, int column) {
  switch (sqlite3_column_type(statement, column)) {
    case SQLITE_INTEGER:
      return static_cast<std::int64_t>(sqlite3_column_int64(statement, column));
    case SQLITE_FLOAT:
      return sqlite3_column_double(statement, column);
    case SQLITE_NULL:
      return nullptr;
    default: {
      const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
      return std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(statement, column)));
    }
  }
}

}  // namespace

std::expected<std::unique_ptr<Database>, std::string> Database::open(
    const std::filesystem::path& file) {
  sqlite3* db = nullptr;
  int rc = sqlite3_open_v2(file.c_str(), &db,
                           SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX, nullptr);
  if (rc != SQLITE_OK) {
    std::string error = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    sqlite3_close(db);
    return std::unexpected("opening the database: " + error);
  }
  auto database = std::make_unique<Database>(db);
  sqlite3_busy_timeout(db, 5000);
  // WAL keeps every committed transaction across a kill of the process; NORMAL sync only risks
  // the last transactions on a power cut, which a desktop engine accepts for its speed.
  auto pragmas = database->exec(
      "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL; PRAGMA foreign_keys=ON;");
  if (!pragmas) return std::unexpected("preparing the database: " + pragmas.error());
  return database;
}

Database::Database(sqlite3* db) : db_(db) {
  // SQLite calls this inside COMMIT of every transaction that wrote, while the committing
  // thread still holds the lock; so no reader can see the new data with the old count.
  sqlite3_commit_hook(
      db_,
      [](void* self) {
        static_cast<Database*>(self)->write_generation_.fetch_add(1, std::memory_order_acq_rel);
        return 0;
      },
      this);
}

Database::~Database() {
  for (auto& [sql, statement] : statements_) sqlite3_finalize(statement);
  sqlite3_close(db_);
}

std::string Database::last_error() const { return sqlite3_errmsg(db_); }

std::expected<void, std::string> Database::exec(const std::string& sql) {
  auto guard = lock();
  char* message = nullptr;
  if (sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &message) != SQLITE_OK) {
    std::string error = message ? message : last_error();
    sqlite3_free(message);
    return std::unexpected(error);
  }
  return {};
}

std::expected<sqlite3_stmt*, std::string> Database::prepared(const std::string& sql,
                                                             const Params& params) {
  sqlite3_stmt* statement = nullptr;
  if (auto found = statements_.find(sql); found != statements_.end()) {
    statement = found->second;
    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement);
  } else {
    if (sqlite3_prepare_v3(db_, sql.c_str(), static_cast<int>(sql.size()),
                           SQLITE_PREPARE_PERSISTENT, &statement, nullptr) != SQLITE_OK) {
      return std::unexpected(last_error());
    }
    statements_.emplace(sql, statement);
  }
  for (std::size_t i = 0; i < params.size(); ++i) {
    if (bind_value(statement, static_cast<int>(i + 1), params[i]) != SQLITE_OK) {
      return std::unexpected(last_error());
    }
  }
  return statement;
}

std::expected<int, std::string> Database::execute(const std::string& sql, const Params& params) {
  auto guard = lock();
  auto statement = prepared(sql, params);
  if (!statement) return std::unexpected(statement.error());
  int rc;
  while ((rc = sqlite3_step(*statement)) == SQLITE_ROW) {
  }
  sqlite3_reset(*statement);
  if (rc != SQLITE_DONE) return std::unexpected(last_error());
  return sqlite3_changes(db_);
}

std::expected<std::vector<Row>, std::string> Database::query(const std::string& sql,
                                                             const Params& params) {
  auto guard = lock();
  auto statement = prepared(sql, params);
  if (!statement) return std::unexpected(statement.error());
  std::vector<Row> rows;
  int columns = sqlite3_column_count(*statement);
  int rc;
  while ((rc = sqlite3_step(*statement)) == SQLITE_ROW) {
    Row row = nlohmann::json::object();
    for (int c = 0; c < columns; ++c) {
      row[sqlite3_column_name(*statement, c)] = column_value(*statement, c);
    }
    rows.push_back(std::move(row));
  }
  std::string error = rc == SQLITE_DONE ? "" : last_error();
  sqlite3_reset(*statement);
  if (!error.empty()) return std::unexpected(error);
  return rows;
}

namespace {

// Whether each transaction the current thread has open runs inside another one of its
// connection; the innermost is last. Transactions are scoped objects, so the one being committed
// or ended is always the innermost, and one inside another is a savepoint of it.
thread_local std::vector<bool> nested_transactions;

std::expected<void, std::string> begin(Database& db) {
  const bool nested = sqlite3_get_autocommit(db.handle()) == 0;
  nested_transactions.push_back(nested);
  return db.exec(nested ? "SAVEPOINT nested" : "BEGIN IMMEDIATE");
}

bool nested() { return nested_transactions.back(); }

}  // namespace

Transaction::Transaction(Database& db) : db_(db), lock_(db.lock()), begun_(begin(db)) {}

Transaction::~Transaction() {
  if (begun_ && !done_) (void)db_.exec(nested() ? "ROLLBACK TO nested; RELEASE nested" : "ROLLBACK");
  nested_transactions.pop_back();
}

std::expected<void, std::string> Transaction::commit() {
  auto committed = db_.exec(nested() ? "RELEASE nested" : "COMMIT");
  if (committed) done_ = true;
  return committed;
}

}  // namespace quorvell::engine
