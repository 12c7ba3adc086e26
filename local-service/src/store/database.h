#pragma once
#include <sqlite3.h>

#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// A small layer over SQLite: prepared statements with bound parameters only, a pool of
// connections in WAL mode so requests on different threads read side by side.
namespace quenby::store {

class Statement {
 public:
  Statement(sqlite3* db, std::string_view sql);
  ~Statement();
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;
  Statement(Statement&& other) noexcept;
  Statement& operator=(Statement&&) = delete;

  Statement& bind(int index, std::string_view value);
  Statement& bind(int index, const std::string& value) { return bind(index, std::string_view(value)); }
  Statement& bind(int index, const char* value) { return bind(index, std::string_view(value)); }
  Statement& bind(int index, std::int64_t value);
  Statement& bind(int index, int value) { return bind(index, static_cast<std::int64_t>(value)); }
  Statement& bind(int index, long long value) { return bind(index, static_cast<std::int64_t>(value)); }
  Statement& bind(int index, bool value) { return bind(index, static_cast<std::int64_t>(value ? 1 : 0)); }
  Statement& bind(int index, double value);
  Statement& bind(int index, std::nullptr_t);
  template <class T>
  Statement& bind(int index, const std::optional<T>& value) {
    return value ? bind(index, *value) : bind(index, nullptr);
  }

  // Advances to the next row; false when there are no more.
  bool step();

  std::string text(int column) const;
  std::optional<std::string> optional_text(int column) const;
  std::int64_t integer(int column) const;
  std::optional<std::int64_t> optional_integer(int column) const;
  std::optional<double> optional_real(int column) const;
  bool is_null(int column) const;

 private:
  sqlite3* db_;
  sqlite3_stmt* statement_ = nullptr;
};

class Connection {
 public:
  explicit Connection(const std::filesystem::path& file);
  ~Connection();
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  void exec(const std::string& sql);

  template <class... Args>
  Statement query(std::string_view sql, const Args&... args) {
    Statement statement(handle_, sql);
    int index = 0;
    (statement.bind(++index, args), ...);
    return statement;
  }

  // Runs a statement that returns no rows; answers how many rows it changed.
  template <class... Args>
  int run(std::string_view sql, const Args&... args) {
    auto statement = query(sql, args...);
    while (statement.step()) {
    }
    return sqlite3_changes(handle_);
  }

  template <class... Args>
  bool exists(std::string_view sql, const Args&... args) {
    return query(sql, args...).step();
  }

  template <class... Args>
  std::optional<std::string> text(std::string_view sql, const Args&... args) {
    auto statement = query(sql, args...);
    if (!statement.step()) return std::nullopt;
    return statement.optional_text(0);
  }

  template <class... Args>
  std::int64_t integer(std::string_view sql, const Args&... args) {
    auto statement = query(sql, args...);
    return statement.step() ? statement.integer(0) : 0;
  }

 private:
  sqlite3* handle_ = nullptr;
};

// Writes take the database lock up front, so two writers never deadlock on an upgrade.
class Transaction {
 public:
  explicit Transaction(Connection& connection);
  ~Transaction();
  Transaction(const Transaction&) = delete;
  Transaction& operator=(const Transaction&) = delete;
  void commit();

 private:
  Connection& connection_;
  bool done_ = false;
};

class Database;

// A connection borrowed from the pool for the length of one request.
class Lease {
 public:
  Lease(Database& owner, std::unique_ptr<Connection> connection);
  ~Lease();
  Lease(const Lease&) = delete;
  Lease& operator=(const Lease&) = delete;
  Lease(Lease&&) noexcept = default;
  Connection& operator*() { return *connection_; }
  Connection* operator->() { return connection_.get(); }

 private:
  Database* owner_;
  std::unique_ptr<Connection> connection_;
};

class Database {
 public:
  Database(std::filesystem::path file, std::size_t pool_size);
  Lease lease();

 private:
  friend class Lease;
  void give_back(std::unique_ptr<Connection> connection);

  std::filesystem::path file_;
  std::mutex mutex_;
  std::condition_variable available_;
  std::vector<std::unique_ptr<Connection>> idle_;
};

}  // namespace quenby::store
