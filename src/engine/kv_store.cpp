#include "engine/kv_store.hpp"

#include <sqlite3.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <limits>
#include <system_error>
#include <utility>

namespace ke {
namespace {

namespace fs = std::filesystem;

// Value kinds as stored in the `kind` column; also bit positions in Entry::has.
constexpr int kInt = 0;
constexpr int kFloat = 1;
constexpr int kText = 2;
constexpr uint8_t bitOf(int kind) { return static_cast<uint8_t>(1u << kind); }

constexpr int32_t kApplicationId = 0x4B535452;  // "KSTR": tells our files from other SQLite files
constexpr int kBusyTimeoutMs = 250;              // another process holding the lock is rare; don't stall play long
constexpr int kAutoCheckpointPages = 10000;      // a backstop only; checkpoint() runs at calm moments

constexpr const char* kCreateSchema =
    "BEGIN IMMEDIATE;"
    "CREATE TABLE kv(key TEXT NOT NULL, kind INTEGER NOT NULL, value, PRIMARY KEY(key, kind)) WITHOUT ROWID;";

struct Problem {
    std::string reason;
    bool corrupt = false;  // the content is bad (move it aside), not just the access to it
};

bool isContentError(int rc) {
    const int primary = rc & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

Problem sqliteProblem(sqlite3* db, int rc, std::string_view doing) {
    std::string msg = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    return {std::string(doing) + ": " + msg, isContentError(rc)};
}

void bindText(sqlite3_stmt* stmt, int index, std::string_view text) {
    // An empty view may have a null data pointer, which SQLite would bind as NULL.
    sqlite3_bind_text64(stmt, index, text.data() ? text.data() : "", text.size(), SQLITE_STATIC, SQLITE_UTF8);
}

std::string_view columnText(sqlite3_stmt* stmt, int col) {
    const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(stmt, col));
    return p ? std::string_view(p, static_cast<size_t>(sqlite3_column_bytes(stmt, col))) : std::string_view();
}

// Runs a statement that yields one value in its first column (pragmas, counts).
int queryOne(sqlite3* db, const char* sql, int64_t* asInt, std::string* asText) {
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
    if (rc != SQLITE_OK) return rc;
    rc = sqlite3_step(stmt);
    if (rc == SQLITE_ROW) {
        if (asInt) *asInt = sqlite3_column_int64(stmt, 0);
        if (asText) *asText = std::string(columnText(stmt, 0));
        rc = SQLITE_OK;
    } else if (rc == SQLITE_DONE) {
        rc = SQLITE_OK;
    }
    sqlite3_finalize(stmt);
    return rc;
}

fs::path withSuffix(const fs::path& p, std::string_view suffix) {
    fs::path out = p;
    out += std::string(suffix);
    return out;
}

// Moves `file` and its -wal/-shm companions to the first free "<file>.corrupt-<N>".
bool moveAside(const fs::path& file, fs::path& target, std::string& error) {
    std::error_code ec;
    for (int n = 1; n < 100000; ++n) {
        target = withSuffix(file, ".corrupt-" + std::to_string(n));
        if (fs::exists(target, ec) || fs::exists(withSuffix(target, "-wal"), ec) ||
            fs::exists(withSuffix(target, "-shm"), ec))
            continue;
        fs::rename(file, target, ec);
        if (ec) {
            error = ec.message();
            return false;
        }
        for (const char* side : {"-wal", "-shm"}) {
            const fs::path from = withSuffix(file, side);
            if (!fs::exists(from, ec)) continue;
            fs::rename(from, withSuffix(target, side), ec);
            // A stale log left beside the fresh file would be replayed into it: remove it at least.
            if (ec && !fs::remove(from, ec)) {
                error = "cannot move or remove " + from.string() + ": " + ec.message();
                return false;
            }
        }
        return true;
    }
    error = "no free name to move it to";
    return false;
}

// A non-empty file without the SQLite magic is not ours; decided before SQLite opens it, since
// SQLite may reset a -wal file it finds beside such a file and the copy moved aside should be intact.
bool lacksSqliteHeader(const fs::path& file) {
    std::error_code ec;
    if (!fs::is_regular_file(file, ec) || fs::file_size(file, ec) == 0 || ec) return false;
    char header[16] = {};
    std::ifstream in(file, std::ios::binary);
    in.read(header, sizeof header);
    return !in || std::memcmp(header, "SQLite format 3", sizeof header) != 0;
}

}  // namespace

KvStore::KvStore(fs::path file, Log log) : file_(std::move(file)), log_(std::move(log)) {}

KvStore::~KvStore() { closeDb(); }

void KvStore::say(const std::string& message) const {
    if (log_) log_("KvStore: " + message);
}

void KvStore::closeDb() {
    for (sqlite3_stmt** s : {&upsert_, &deleteKey_, &deleteAll_}) {
        sqlite3_finalize(*s);
        *s = nullptr;
    }
    sqlite3_close_v2(db_);  // the last connection checkpoints and removes the -wal file
    db_ = nullptr;
}

std::unique_ptr<KvStore> KvStore::open(const fs::path& file, Log log) {
    std::unique_ptr<KvStore> store(new KvStore(file, std::move(log)));
    const std::string name = file.string();

    std::error_code ec;
    if (file.has_parent_path()) fs::create_directories(file.parent_path(), ec);
    if (ec) {
        store->say("cannot create the folder of " + name + " (" + ec.message() +
                   "); values will not be saved this run");
        return store;
    }

    for (int attempt = 0; attempt < 2; ++attempt) {
        std::string reason;
        bool corrupt = false;
        sqlite3* db = nullptr;
        if (lacksSqliteHeader(file)) {
            reason = "file is not a database";
            corrupt = true;
        } else if (const int rc = sqlite3_open_v2(name.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                                                  nullptr);
                   rc != SQLITE_OK) {
            const Problem p = sqliteProblem(db, rc, "open");
            reason = p.reason;
            corrupt = p.corrupt;
            sqlite3_close_v2(db);
        } else if (store->attach(db, reason, corrupt)) {
            return store;
        }

        if (!corrupt || attempt > 0) {
            store->say("cannot open " + name + " (" + reason + "); values will not be saved this run");
            return store;
        }
        fs::path target;
        std::string error;
        if (!moveAside(file, target, error)) {
            store->say(name + " is unreadable (" + reason + ") and could not be moved aside (" + error +
                       "); values will not be saved this run");
            return store;
        }
        store->say(name + " is unreadable (" + reason + "); moved it to " + target.string() +
                   " and started an empty store");
    }
    return store;
}

// Validates the opened file, creates the schema in an empty one, loads every value. On failure
// closes `db` and tells whether the content itself is bad.
bool KvStore::attach(sqlite3* db, std::string& reason, bool& corrupt) {
    db_ = db;
    sqlite3_extended_result_codes(db, 1);
    sqlite3_busy_timeout(db, kBusyTimeoutMs);
    auto fail = [&](Problem p) {
        closeDb();
        reason = std::move(p.reason);
        corrupt = p.corrupt;
        return false;
    };
    auto failRc = [&](int rc, std::string_view doing) { return fail(sqliteProblem(db, rc, doing)); };

    int64_t version = 0, appId = 0, tables = 0;
    if (int rc = queryOne(db, "PRAGMA user_version", &version, nullptr)) return failRc(rc, "reading the schema version");
    if (int rc = queryOne(db, "PRAGMA application_id", &appId, nullptr)) return failRc(rc, "reading the header");
    std::string check;
    if (int rc = queryOne(db, "PRAGMA quick_check(1)", nullptr, &check)) return failRc(rc, "integrity check");
    if (check != "ok") {
        std::replace(check.begin(), check.end(), '\n', ' ');  // keep the report on one log line
        return fail({"integrity check: " + check, true});
    }
    if (int rc = queryOne(db, "SELECT count(*) FROM sqlite_master", &tables, nullptr))
        return failRc(rc, "reading the schema");

    const bool fresh = version == 0 && tables == 0;
    if (version > kSchemaVersion)
        return fail({"written by a newer version of the game (schema " + std::to_string(version) +
                         ", this build reads up to " + std::to_string(kSchemaVersion) + ")",
                     true});
    if (version < 0) return fail({"unknown schema version " + std::to_string(version), true});
    if (!fresh && (version == 0 || appId != kApplicationId))
        return fail({"not a store of this game (schema " + std::to_string(version) + ", application id " +
                         std::to_string(appId) + ")",
                     true});

    const bool readOnly = sqlite3_db_readonly(db, "main") == 1;
    if (readOnly) {
        if (fresh) return fail({"the file is empty and read-only", false});
        say(file_.string() + " is read-only; changes this run will not be saved");
    } else {
        std::string mode;
        if (int rc = queryOne(db, "PRAGMA journal_mode=WAL", nullptr, &mode)) return failRc(rc, "switching to WAL");
        if (int rc = queryOne(db, "PRAGMA synchronous=FULL", nullptr, nullptr)) return failRc(rc, "setting sync");
        sqlite3_wal_autocheckpoint(db, kAutoCheckpointPages);
    }

    if (fresh) {
        const std::string create = std::string(kCreateSchema) + "PRAGMA application_id=" +
                                   std::to_string(kApplicationId) + ";PRAGMA user_version=" +
                                   std::to_string(kSchemaVersion) + ";COMMIT;";
        if (int rc = sqlite3_exec(db, create.c_str(), nullptr, nullptr, nullptr)) {
            Problem p = sqliteProblem(db, rc, "creating the schema");
            sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
            return fail(std::move(p));
        }
    }

    // A table of the right version but the wrong shape shows up here, as a statement that won't prepare.
    const std::pair<sqlite3_stmt**, const char*> statements[] = {
        {&upsert_,
         "INSERT INTO kv(key, kind, value) VALUES(?1, ?2, ?3) ON CONFLICT(key, kind) DO UPDATE SET value = excluded.value"},
        {&deleteKey_, "DELETE FROM kv WHERE key = ?1"},
        {&deleteAll_, "DELETE FROM kv"},
    };
    for (const auto& [stmt, sql] : statements) {
        if (sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, stmt, nullptr) != SQLITE_OK)
            return fail({std::string("the table does not match this game's store: ") + sqlite3_errmsg(db), true});
    }

    sqlite3_stmt* select = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT key, kind, value FROM kv", -1, &select, nullptr) != SQLITE_OK)
        return fail({std::string("the table does not match this game's store: ") + sqlite3_errmsg(db), true});
    Cache loaded;
    int skipped = 0;
    std::string firstSkipped;
    int rc;
    while ((rc = sqlite3_step(select)) == SQLITE_ROW) {
        const std::string_view key = columnText(select, 0);
        const int64_t kind = sqlite3_column_int64(select, 1);
        const int type = sqlite3_column_type(select, 2);
        Entry e;
        bool ok = true;
        if (kind == kInt && type == SQLITE_INTEGER) {
            const int64_t v = sqlite3_column_int64(select, 2);
            ok = v >= std::numeric_limits<int32_t>::min() && v <= std::numeric_limits<int32_t>::max();
            e.i = static_cast<int32_t>(v);
        } else if (kind == kFloat && type == SQLITE_FLOAT) {
            e.f = static_cast<float>(sqlite3_column_double(select, 2));
        } else if (kind == kFloat && type == SQLITE_INTEGER) {  // a NaN, kept as its bit pattern
            const int64_t bits = sqlite3_column_int64(select, 2);
            ok = bits >= 0 && bits <= std::numeric_limits<uint32_t>::max();
            e.f = std::bit_cast<float>(static_cast<uint32_t>(bits));
        } else if (kind == kFloat && type == SQLITE_NULL) {
            e.f = std::numeric_limits<float>::quiet_NaN();
        } else if (kind == kText && type == SQLITE_TEXT) {
            e.s = std::string(columnText(select, 2));
        } else {
            ok = false;
        }
        if (!ok) {
            if (skipped++ == 0) firstSkipped = "\"" + std::string(key) + "\" kind " + std::to_string(kind);
            continue;
        }
        Entry& slot = loaded[std::string(key)];
        switch (kind) {
            case kInt: slot.i = e.i; break;
            case kFloat: slot.f = e.f; break;
            default: slot.s = std::move(e.s); break;
        }
        slot.has |= bitOf(static_cast<int>(kind));
    }
    sqlite3_finalize(select);
    if (rc != SQLITE_DONE) return failRc(rc, "reading the values");
    if (skipped > 0)
        say("ignored " + std::to_string(skipped) + " unexpected value(s) in " + file_.string() + ", first " +
            firstSkipped);

    cache_ = std::move(loaded);
    if (!readOnly) checkpoint();
    return true;
}

void KvStore::checkpoint() {
    if (db_ && batchSnapshots_.empty())
        sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
}

std::filesystem::path KvStore::defaultDataDir() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    // Relative values are invalid by the XDG rules and are ignored.
    if (xdg && *xdg && fs::path(xdg).is_absolute()) return fs::path(xdg) / "kestrel";
    const char* home = std::getenv("HOME");
    if (home && *home) return fs::path(home) / ".local" / "share" / "kestrel";
    return fs::path(".") / "kestrel-data";
}

// ---- reads ----

const KvStore::Entry* KvStore::find(std::string_view key) const {
    const auto it = cache_.find(key);
    return it == cache_.end() ? nullptr : &it->second;
}

int32_t KvStore::getInt(std::string_view key) const {
    const Entry* e = find(key);
    return e && (e->has & bitOf(kInt)) ? e->i : 0;
}

float KvStore::getFloat(std::string_view key) const {
    const Entry* e = find(key);
    return e && (e->has & bitOf(kFloat)) ? e->f : 0.0f;
}

std::string KvStore::getString(std::string_view key) const {
    const Entry* e = find(key);
    return e && (e->has & bitOf(kText)) ? e->s : std::string();
}

bool KvStore::hasKey(std::string_view key) const { return find(key) != nullptr; }

std::map<std::string, int32_t> KvStore::allInts() const {
    std::map<std::string, int32_t> out;
    for (const auto& [key, e] : cache_)
        if (e.has & bitOf(kInt)) out.emplace(key, e.i);
    return out;
}

std::map<std::string, float> KvStore::allFloats() const {
    std::map<std::string, float> out;
    for (const auto& [key, e] : cache_)
        if (e.has & bitOf(kFloat)) out.emplace(key, e.f);
    return out;
}

// ---- writes ----

KvStore::Entry& KvStore::slot(std::string_view key) {
    auto it = cache_.find(key);
    if (it == cache_.end()) it = cache_.emplace(std::string(key), Entry{}).first;
    return it->second;
}

void KvStore::setInt(std::string_view key, int32_t value) {
    Entry& e = slot(key);
    e.i = value;
    e.has |= bitOf(kInt);
    if (!upsert_ || (!batchSnapshots_.empty() && !dbBatch_)) return;
    bindText(upsert_, 1, key);
    sqlite3_bind_int(upsert_, 2, kInt);
    sqlite3_bind_int64(upsert_, 3, value);
    runWrite(upsert_, key);
}

void KvStore::setFloat(std::string_view key, float value) {
    Entry& e = slot(key);
    e.f = value;
    e.has |= bitOf(kFloat);
    if (!upsert_ || (!batchSnapshots_.empty() && !dbBatch_)) return;
    bindText(upsert_, 1, key);
    sqlite3_bind_int(upsert_, 2, kFloat);
    if (std::isnan(value))
        sqlite3_bind_int64(upsert_, 3, std::bit_cast<uint32_t>(value));
    else
        sqlite3_bind_double(upsert_, 3, static_cast<double>(value));
    runWrite(upsert_, key);
}

void KvStore::setString(std::string_view key, std::string_view value) {
    Entry& e = slot(key);
    e.s.assign(value);
    e.has |= bitOf(kText);
    if (!upsert_ || (!batchSnapshots_.empty() && !dbBatch_)) return;
    bindText(upsert_, 1, key);
    sqlite3_bind_int(upsert_, 2, kText);
    bindText(upsert_, 3, value);
    runWrite(upsert_, key);
}

void KvStore::deleteKey(std::string_view key) {
    if (const auto it = cache_.find(key); it != cache_.end()) cache_.erase(it);
    if (!deleteKey_ || (!batchSnapshots_.empty() && !dbBatch_)) return;
    bindText(deleteKey_, 1, key);
    runWrite(deleteKey_, key);
}

void KvStore::clearAll() {
    cache_.clear();
    if (!deleteAll_ || (!batchSnapshots_.empty() && !dbBatch_)) return;
    runWrite(deleteAll_, "(clear all)");
}

void KvStore::runWrite(sqlite3_stmt* stmt, std::string_view what) {
    if (crashBefore(what)) return;
    const int rc = sqlite3_step(stmt);
    if (rc == SQLITE_DONE) {
        sqlite3_reset(stmt);
        if (batchSnapshots_.empty()) writeErrorReported_ = false;
        return;
    }
    writeFailed("\"" + std::string(what) + "\"", rc);
    sqlite3_reset(stmt);
    // Half a transaction on disk would break what it exists for: the rest stays in memory only.
    if (!batchSnapshots_.empty()) abandonDbBatch();
}

bool KvStore::exec(const char* sql, std::string_view what) {
    if (crashBefore(sql)) return false;
    const int rc = sqlite3_exec(db_, sql, nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK) return true;
    writeFailed(what, rc);
    return false;
}

void KvStore::writeFailed(std::string_view what, int rc) {
    if (writeErrorReported_) return;
    writeErrorReported_ = true;
    say("cannot save " + std::string(what) + " to " + file_.string() + " (" + sqlite3_errmsg(db_) + ", code " +
        std::to_string(rc) + "); the value is kept for this run only. Further write errors are not reported "
        "until a write succeeds");
}

void KvStore::abandonDbBatch() {
    if (db_ && !sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    dbBatch_ = false;
}

void KvStore::setInts(std::initializer_list<IntWrite> writes) {
    transaction([&] {
        for (const IntWrite& w : writes) setInt(w.key, w.value);
    });
}

bool KvStore::crashBefore(std::string_view step) {
    if (!db_ || !crashHook_ || !crashHook_(step)) return false;
    // Closing with a transaction open rolls it back, as the file would be found after a crash.
    closeDb();
    dbBatch_ = false;
    return true;
}

void KvStore::beginBatch() {
    batchSnapshots_.push_back(cache_);
    if (!db_) return;
    if (batchSnapshots_.size() == 1)
        dbBatch_ = exec("BEGIN IMMEDIATE", "a transaction");
    else if (dbBatch_ && !exec("SAVEPOINT kv_batch", "a transaction"))
        abandonDbBatch();
}

void KvStore::commitBatch() {
    batchSnapshots_.pop_back();
    const bool outermost = batchSnapshots_.empty();
    if (db_ && dbBatch_) {
        if (!outermost) {
            if (!exec("RELEASE kv_batch", "a transaction")) abandonDbBatch();
        } else if (exec("COMMIT", "a transaction")) {
            writeErrorReported_ = false;
        } else {
            abandonDbBatch();
        }
    }
    if (outermost) dbBatch_ = false;
}

void KvStore::rollbackBatch() {
    cache_ = std::move(batchSnapshots_.back());
    batchSnapshots_.pop_back();
    const bool outermost = batchSnapshots_.empty();
    if (db_ && dbBatch_) {
        if (!outermost) {
            if (!exec("ROLLBACK TO kv_batch; RELEASE kv_batch", "a transaction")) abandonDbBatch();
        } else {
            exec("ROLLBACK", "a transaction");
        }
    }
    if (outermost) dbBatch_ = false;
}

}  // namespace ke
