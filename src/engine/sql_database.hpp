#pragma once
// A small SQLite database for game data that is not a key-value pair (the local leaderboards). Every value a
// statement uses is bound as a parameter, never spliced into the SQL text. Nothing here throws or aborts: a
// failing statement is reported through the log and answers false or no rows. A file that cannot be opened or is
// not a database is moved aside ("<file>.corrupt-<N>") once and replaced by a fresh one; when even that fails the
// database lives in memory for the run.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <variant>
#include <vector>

struct sqlite3;

namespace ke {

class SqlDatabase {
 public:
  using Value = std::variant<std::monostate, int64_t, double, std::string>;
  using Row = std::vector<Value>;
  using Log = std::function<void(const std::string&)>;

  // An empty path opens a database in memory.
  static std::unique_ptr<SqlDatabase> open(const std::filesystem::path& file, Log log);
  ~SqlDatabase();
  SqlDatabase(const SqlDatabase&) = delete;
  SqlDatabase& operator=(const SqlDatabase&) = delete;

  // Runs a statement with its parameters bound in order (?1, ?2, ...). False when it fails.
  bool run(const std::string& sql, const std::vector<Value>& params = {});
  // Runs a query; its rows (empty on failure).
  std::vector<Row> query(const std::string& sql, const std::vector<Value>& params = {});
  // Several statements without parameters (schema set-up). False when one fails.
  bool script(const std::string& sql);
  // Runs f inside one transaction; rolled back when f returns false.
  bool transaction(const std::function<bool()>& f);

  bool persistent() const { return persistent_; }

  static int64_t asInt(const Value& v) {
    if (auto p = std::get_if<int64_t>(&v)) return *p;
    if (auto d = std::get_if<double>(&v)) return int64_t(*d);
    return 0;
  }
  static std::string asText(const Value& v) {
    if (auto s = std::get_if<std::string>(&v)) return *s;
    if (auto p = std::get_if<int64_t>(&v)) return std::to_string(*p);
    return {};
  }

 private:
  SqlDatabase(sqlite3* db, bool persistent, Log log) : db_(db), persistent_(persistent), log_(std::move(log)) {}
  void say(const std::string& m) const {
    if (log_) log_(m);
  }

  sqlite3* db_;
  bool persistent_;
  Log log_;
};

}  // namespace ke
