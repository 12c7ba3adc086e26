/*
 * Wraps the SQLite C API, turning every failure into std::runtime_error with SQLite's message.
 * Statement owns one prepared statement, binds parameters by position and reads columns.
 * Connection owns a handle and runs SQL. Transaction holds the write lock until commit and rolls
 * back on scope exit. Database opens a fixed pool of connections and hands them out as Lease
 * objects, which give them back when destroyed.
 */
#include "store/database.h"

#include <stdexcept>

namespace quenby::store {
namespace {
// Being [[noreturn]] lets step() end on this call with no return after it.
[[noreturn]] void fail(sqlite3* db, const std::string& what) {
  throw std::runtime_error(what + ": " + sqlite3_errmsg(db));
}
}  // namespace

Statement::Statement(sqlite3* db, std::string_view sql) : db_(db) {
  // The explicit length means sql need not be NUL-terminated; only the first statement of a
  // multi-statement string is prepared.
  if (sqlite3_prepare_v2(db, sql.data(), static_cast<int>(sql.size()), &statement_, nullptr) != SQLITE_OK) {
    fail(db, "preparing a statement");
  }
}

Statement::~Statement() {
  // statement_ is null in a moved-from object, and SQLite treats finalizing null as a no-op.
  sqlite3_finalize(statement_);
}

Statement::Statement(Statement&& other) noexcept : db_(other.db_), statement_(other.statement_) {
  // Nulling the source keeps the statement from being finalized twice.
  other.statement_ = nullptr;
}

Statement& Statement::bind(int index, std::string_view value) {
  // SQLITE_TRANSIENT makes SQLite copy the bytes, so the viewed string may go away once bind
  // returns. Parameter indexes start at 1.
  if (sqlite3_bind_text(statement_, index, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT) != SQLITE_OK)
    fail(db_, "binding a value");
  return *this;
}

Statement& Statement::bind(int index, std::int64_t value) {
  if (sqlite3_bind_int64(statement_, index, value) != SQLITE_OK) fail(db_, "binding a value");
  return *this;
}

Statement& Statement::bind(int index, double value) {
  if (sqlite3_bind_double(statement_, index, value) != SQLITE_OK) fail(db_, "binding a value");
  return *this;
}

Statement& Statement::bind(int index, std::nullptr_t) {
  if (sqlite3_bind_null(statement_, index) != SQLITE_OK) fail(db_, "binding a value");
  return *this;
}

bool Statement::step() {
  const int result = sqlite3_step(statement_);
  if (result == SQLITE_ROW) return true;
  if (result == SQLITE_DONE) return false;
  // Any other result, such as a constraint violation or a busy timeout, throws.
  fail(db_, "running a statement");
}

std::string Statement::text(int column) const {
  const auto* value = sqlite3_column_text(statement_, column);
  // A NULL column reads as an empty string; optional_text tells NULL apart from empty.
  if (value == nullptr) return {};
  // The length comes from column_bytes, called after column_text, so text with embedded NUL bytes
  // is kept whole.
  return {reinterpret_cast<const char*>(value), static_cast<std::size_t>(sqlite3_column_bytes(statement_, column))};
}

std::optional<std::string> Statement::optional_text(int column) const {
  if (is_null(column)) return std::nullopt;
  return text(column);
}

std::int64_t Statement::integer(int column) const {
  // A NULL column reads as 0 here.
  return sqlite3_column_int64(statement_, column);
}

std::optional<std::int64_t> Statement::optional_integer(int column) const {
  if (is_null(column)) return std::nullopt;
  return integer(column);
}

std::optional<double> Statement::optional_real(int column) const {
  if (is_null(column)) return std::nullopt;
  return sqlite3_column_double(statement_, column);
}

bool Statement::is_null(int column) const {
  return sqlite3_column_type(statement_, column) == SQLITE_NULL;
}

Connection::Connection(const std::filesystem::path& file) {
  // NOMUTEX drops SQLite's per-connection locking; the pool hands each connection to one lease at
  // a time.
  if (sqlite3_open_v2(file.c_str(), &handle_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                      nullptr) != SQLITE_OK) {
    // On failure SQLite may still return a handle, which must be closed; a null handle means none
    // could be allocated.
    const std::string message = handle_ ? sqlite3_errmsg(handle_) : "out of memory";
    sqlite3_close(handle_);
    throw std::runtime_error("opening " + file.string() + ": " + message);
  }
  // Waits up to 5000 ms for a locked database before a statement fails as busy.
  sqlite3_busy_timeout(handle_, 5000);
  // SQLite leaves foreign-key enforcement off by default and sets it per connection, so each
  // pooled connection turns it on here; the schema's ON DELETE rules depend on it.
  exec("PRAGMA journal_mode = WAL; PRAGMA foreign_keys = ON; PRAGMA synchronous = NORMAL;");
}

Connection::~Connection() {
  sqlite3_close(handle_);
}

void Connection::exec(const std::string& sql) {
  char* error = nullptr;
  // sqlite3_exec runs every statement in sql in turn and stops at the first error.
  if (sqlite3_exec(handle_, sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
    const std::string message = error ? error : "unknown error";
    sqlite3_free(error);
    throw std::runtime_error(message);
  }
}

Transaction::Transaction(Connection& connection) : connection_(connection) {
  // IMMEDIATE takes the write lock at BEGIN, so a busy database fails here rather than partway
  // through the writes.
  connection_.exec("BEGIN IMMEDIATE");
}

Transaction::~Transaction() {
  if (!done_) {
    // A destructor must not throw, so a failed rollback is swallowed.
    try {
      connection_.exec("ROLLBACK");
    } catch (...) {
    }
  }
}

void Transaction::commit() {
  // If COMMIT throws, done_ stays false and the destructor rolls back.
  connection_.exec("COMMIT");
  done_ = true;
}

Lease::Lease(Database& owner, std::unique_ptr<Connection> connection)
    : owner_(&owner), connection_(std::move(connection)) {}

Lease::~Lease() {
  // A moved-from lease holds no connection and gives nothing back.
  if (connection_) owner_->give_back(std::move(connection_));
}

Database::Database(std::filesystem::path file, std::size_t pool_size) : file_(std::move(file)) {
  // Every connection is opened up front; with a pool_size of 0, lease() would wait forever.
  for (std::size_t i = 0; i < pool_size; ++i) idle_.push_back(std::make_unique<Connection>(file_));
}

Lease Database::lease() {
  std::unique_lock lock(mutex_);
  // Blocks with no timeout until some lease gives a connection back.
  available_.wait(lock, [this] { return !idle_.empty(); });
  auto connection = std::move(idle_.back());
  idle_.pop_back();
  return Lease(*this, std::move(connection));
}

void Database::give_back(std::unique_ptr<Connection> connection) {
  {
    std::lock_guard lock(mutex_);
    idle_.push_back(std::move(connection));
  }
  // Notifies after unlocking, so the woken leaser need not wait for the mutex.
  available_.notify_one();
}

}  // namespace quenby::store
