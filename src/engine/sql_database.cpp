/*
 * Opens a SQLite file and runs statements on it, falling back step by step when the file is
 * unusable: open it, set it aside and create a new one, then use memory. Statements with values go
 * through prepare, bind, step and finalize, while script() hands its text straight to
 * sqlite3_exec, which transaction() uses for its BEGIN, COMMIT and ROLLBACK. The one connection is
 * shared by these calls and closed by the destructor.
 */
#include "engine/sql_database.hpp"

#include <sqlite3.h>

#include <system_error>

namespace ke {

namespace {

namespace fs = std::filesystem;

// SQLite numbers parameters from 1, so params[0] goes to ?1. A monostate binds NULL, and text is
// copied by SQLite (SQLITE_TRANSIENT). More values than the statement has parameters fails;
// parameters left over stay NULL.
bool bindAll(sqlite3_stmt* st, const std::vector<SqlDatabase::Value>& params) {
  for (size_t i = 0; i < params.size(); ++i) {
    const int at = int(i) + 1;
    const SqlDatabase::Value& v = params[i];
    int rc = SQLITE_OK;
    if (auto p = std::get_if<int64_t>(&v)) rc = sqlite3_bind_int64(st, at, *p);
    else if (auto d = std::get_if<double>(&v)) rc = sqlite3_bind_double(st, at, *d);
    else if (auto s = std::get_if<std::string>(&v))
      rc = sqlite3_bind_text64(st, at, s->data(), s->size(), SQLITE_TRANSIENT, SQLITE_UTF8);
    else rc = sqlite3_bind_null(st, at);
    if (rc != SQLITE_OK) return false;
  }
  return true;
}

// Opens and checks that the file is a readable database.
sqlite3* openChecked(const fs::path& file, std::string& why) {
  sqlite3* db = nullptr;
  int rc = sqlite3_open_v2(file.string().c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  // Opening alone does not read the file, so a non-database would pass; these statements force a
  // read.
  if (rc == SQLITE_OK) rc = sqlite3_exec(db, "PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL;"
                                              "SELECT count(*) FROM sqlite_master;", nullptr, nullptr, nullptr);
  if (rc == SQLITE_OK) return db;
  // The message belongs to the handle, so it is copied before the close. A failed open can still
  // leave a handle to close.
  why = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
  sqlite3_close(db);
  return nullptr;
}

}  // namespace

std::unique_ptr<SqlDatabase> SqlDatabase::open(const fs::path& file, Log log) {
  if (!file.empty()) {
    std::error_code ec;
    fs::create_directories(file.parent_path(), ec);
    std::string why;
    if (sqlite3* db = openChecked(file, why)) return std::unique_ptr<SqlDatabase>(new SqlDatabase(db, true, log));
    // Keep the bad file for a look, and start a fresh one.
    for (int n = 1; n < 1000; ++n) {
      // The first unused number is taken: with .corrupt-1 present, the file becomes .corrupt-2.
      fs::path aside = file;
      aside += ".corrupt-" + std::to_string(n);
      if (fs::exists(aside, ec)) continue;
      fs::rename(file, aside, ec);
      if (log) log("database " + file.string() + " unreadable (" + why + "); moved aside to " + aside.string());
      break;
    }
    // The write-ahead log and its index belong to the old database and must not be paired with the
    // new one.
    for (const char* side : {"-wal", "-shm"}) {
      fs::path p = file;
      p += side;
      fs::remove(p, ec);
    }
    if (sqlite3* db = openChecked(file, why)) return std::unique_ptr<SqlDatabase>(new SqlDatabase(db, true, log));
    if (log) log("database " + file.string() + " cannot be opened (" + why + "); kept in memory for this run");
  }
  sqlite3* db = nullptr;
  sqlite3_open(":memory:", &db);
  return std::unique_ptr<SqlDatabase>(new SqlDatabase(db, false, log));
}

SqlDatabase::~SqlDatabase() { sqlite3_close(db_); }

bool SqlDatabase::run(const std::string& sql, const std::vector<Value>& params) {
  sqlite3_stmt* st = nullptr;
  // Only the first statement in the text is compiled; use script() for several.
  int rc = sqlite3_prepare_v2(db_, sql.c_str(), int(sql.size()), &st, nullptr);
  if (rc == SQLITE_OK && !bindAll(st, params)) rc = SQLITE_RANGE;
  if (rc == SQLITE_OK) {
    // Rows are stepped over and dropped, so the statement runs to its end.
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
    }
    if (rc == SQLITE_DONE) rc = SQLITE_OK;
  }
  // Finalizing null does nothing, so a failed prepare may pass here too.
  sqlite3_finalize(st);
  if (rc != SQLITE_OK) say("database: " + std::string(sqlite3_errmsg(db_)) + " in: " + sql);
  return rc == SQLITE_OK;
}

std::vector<SqlDatabase::Row> SqlDatabase::query(const std::string& sql, const std::vector<Value>& params) {
  std::vector<Row> rows;
  sqlite3_stmt* st = nullptr;
  int rc = sqlite3_prepare_v2(db_, sql.c_str(), int(sql.size()), &st, nullptr);
  if (rc == SQLITE_OK && !bindAll(st, params)) rc = SQLITE_RANGE;
  if (rc == SQLITE_OK) {
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
      Row r;
      const int n = sqlite3_column_count(st);
      for (int c = 0; c < n; ++c) {
        switch (sqlite3_column_type(st, c)) {
          case SQLITE_INTEGER: r.emplace_back(int64_t(sqlite3_column_int64(st, c))); break;
          case SQLITE_FLOAT: r.emplace_back(sqlite3_column_double(st, c)); break;
          case SQLITE_TEXT:
            r.emplace_back(std::string(reinterpret_cast<const char*>(sqlite3_column_text(st, c)),
                                       size_t(sqlite3_column_bytes(st, c))));
            break;
          // NULL and blobs both come back as monostate.
          default: r.emplace_back(std::monostate{});
        }
      }
      rows.push_back(std::move(r));
    }
    if (rc == SQLITE_DONE) rc = SQLITE_OK;
  }
  sqlite3_finalize(st);
  if (rc != SQLITE_OK) {
    say("database: " + std::string(sqlite3_errmsg(db_)) + " in: " + sql);
    // Rows read before the error are dropped, so callers get no partial result.
    rows.clear();
  }
  return rows;
}

bool SqlDatabase::script(const std::string& sql) {
  char* err = nullptr;
  int rc = sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &err);
  if (rc != SQLITE_OK) say("database: " + std::string(err ? err : sqlite3_errstr(rc)));
  sqlite3_free(err);
  return rc == SQLITE_OK;
}

bool SqlDatabase::transaction(const std::function<bool()>& f) {
  // IMMEDIATE takes the write lock before f runs. SQLite refuses a BEGIN inside an open
  // transaction, so a nested call returns false without calling f.
  if (!script("BEGIN IMMEDIATE")) return false;
  if (f()) return script("COMMIT");
  script("ROLLBACK");
  return false;
}

}  // namespace ke
