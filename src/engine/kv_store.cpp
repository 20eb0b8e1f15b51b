/*
 * Keeps int, float and text values in a memory cache and writes changed keys through to a SQLite
 * file. Reads are served from the cache; a setter changes the cache, marks the key dirty and calls
 * flush, which writes the dirty keys in one transaction unless a batch is open. connect judges the
 * file with lookAt before openWriter may touch it, merges its values into the cache, and can run
 * again later while the file is out of reach. Until a write succeeds the dirty set and the clear
 * flag survive, so retryPending or the destructor can try again.
 */
#include "engine/kv_store.hpp"

#include <sqlite3.h>

#include "engine/wal_syncer.hpp"

#include <algorithm>
#include <bit>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <limits>
#include <system_error>
#include <chrono>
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
constexpr int kAutoCheckpointPages = 10000;      // a backstop only: the log is folded at open and close

// The transaction is still open at the end of this text: openWriter appends the application id,
// the version and COMMIT, so they appear together with the table. The value column has no declared
// type, so SQLite keeps the storage class it is given, which lookAt needs to tell a float from a
// NaN's bits.
constexpr const char* kCreateSchema =
    "BEGIN IMMEDIATE;"
    "CREATE TABLE kv(key TEXT NOT NULL, kind INTEGER NOT NULL, value, PRIMARY KEY(key, kind)) WITHOUT ROWID;";

// The low byte of an extended SQLite code is its primary code: SQLITE_CORRUPT_VTAB, 267, gives 267
// & 0xff = 11, SQLITE_CORRUPT.
bool isContentError(int rc) {
    const int primary = rc & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

// SQLITE_STATIC means SQLite keeps the pointer and makes no copy, so the text must stay alive and
// unchanged until the statement has been stepped.
void bindText(sqlite3_stmt* stmt, int index, std::string_view text) {
    // An empty view may have a null data pointer, which SQLite would bind as NULL.
    sqlite3_bind_text64(stmt, index, text.data() ? text.data() : "", text.size(), SQLITE_STATIC, SQLITE_UTF8);
}

// The view points into memory owned by the statement and ends with the next step or finalize, so
// callers copy what they keep. The text is fetched before its byte count because the fetch may
// convert the value.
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
    // The -wal and -shm names have to be free as well, so the files stay a set: if
    // save.db.corrupt-1-wal exists, save.db goes to save.db.corrupt-2 and its log to
    // save.db.corrupt-2-wal.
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
    // The 16 compared bytes are the 15 characters and the closing zero. A file shorter than that
    // fails the read and counts as lacking the header.
    in.read(header, sizeof header);
    return !in || std::memcmp(header, "SQLite format 3", sizeof header) != 0;
}

int64_t nowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

bool isAccessError(int rc) {
    const int primary = rc & 0xff;
    return primary == SQLITE_BUSY || primary == SQLITE_LOCKED || primary == SQLITE_CANTOPEN || primary == SQLITE_IOERR ||
           primary == SQLITE_READONLY || primary == SQLITE_PERM || primary == SQLITE_FULL || primary == SQLITE_AUTH;
}

constexpr const char* kUpsertSql =
    "INSERT INTO kv(key, kind, value) VALUES(?1, ?2, ?3) ON CONFLICT(key, kind) DO UPDATE SET value = excluded.value";

}  // namespace

KvStore::KvStore(fs::path file, Log log) : file_(std::move(file)), log_(std::move(log)) {}

KvStore::~KvStore() {
    if (hasUnsaved() && access_ != Access::Temporary && !crashed_) {
        // The end of the run: wait longer for a lock than during play.
        if (!db_) connect(false);
        if (db_) {
            sqlite3_busy_timeout(db_, kFinalBusyTimeoutMs);
            // flush refuses while failing_ is set and the last attempt is recent, and connect may
            // just have stamped one. A time far in the past lets this final attempt through.
            lastAttemptMs_ = -1000000;
            flush(true);
        }
        if (hasUnsaved()) say("quitting with unsaved values (" + lastError_ + "); they are lost");
    }
    closeDb();
}

void KvStore::say(const std::string& message) const {
    if (log_) log_("KvStore: " + message);
}

void KvStore::notice(std::string text) { notices_.push_back(std::move(text)); }

std::string KvStore::takeNotice() {
    if (notices_.empty()) return {};
    std::string n = std::move(notices_.front());
    notices_.erase(notices_.begin());
    return n;
}

void KvStore::closeDb() {
    syncer_.reset();  // first: this connection, closing last, folds the log away
    for (sqlite3_stmt** s : {&upsert_, &deleteKey_, &deleteAll_}) {
        sqlite3_finalize(*s);
        *s = nullptr;
    }
    sqlite3_close_v2(db_);  // the last connection checkpoints and removes the -wal file
    db_ = nullptr;
}

std::unique_ptr<KvStore> KvStore::open(const fs::path& file, Log log) {
    std::unique_ptr<KvStore> store(new KvStore(file, std::move(log)));
    store->connect(true);
    return store;
}

// Builds a URI from which SQLite gets the path back literally: bytes that could start a query or
// an escape are written in hex, so a space (0x20) becomes %20. The byte is unsigned to keep c >> 4
// within 0 to 15.
std::string immutableUri(const fs::path& file) {
    std::string uri = "file:";
    for (unsigned char c : file.string()) {
        if (std::isalnum(c) || c == '/' || c == '-' || c == '.' || c == '_' || c == '~') {
            uri += char(c);
        } else {
            static const char* hex = "0123456789ABCDEF";
            uri += '%';
            uri += hex[c >> 4];
            uri += hex[c & 15];
        }
    }
    return uri + "?immutable=1";
}

// Judges the file through a read-only connection of its own and, when it is sound, fills out with
// its values. connect acts on the verdict: Empty lets openWriter build the schema, Corrupt moves
// the file aside, Newer leaves it alone and NoAccess means try later.
KvStore::Look KvStore::lookAt(Cache& out, std::string& reason, std::string& note, bool immutable) const {
    std::error_code ec;
    if (!fs::exists(file_, ec)) return ec ? Look::NoAccess : Look::Empty;
    if (fs::is_regular_file(file_, ec) && fs::file_size(file_, ec) == 0 && !ec) return Look::Empty;
    if (lacksSqliteHeader(file_)) {
        reason = "file is not a database";
        return Look::Corrupt;
    }
    sqlite3* db = nullptr;
    int rc = immutable ? sqlite3_open_v2(immutableUri(file_).c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr)
                       : sqlite3_open_v2(file_.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    struct Closer {
        sqlite3*& db;
        ~Closer() { sqlite3_close_v2(db); }
    } closer{db};
    // Codes that are neither a content nor an access error count as Corrupt too; the access codes
    // alone keep the file in place for a retry.
    auto problem = [&](int code, std::string_view doing) {
        reason = std::string(doing) + ": " + (db ? sqlite3_errmsg(db) : sqlite3_errstr(code));
        return isContentError(code) ? Look::Corrupt : isAccessError(code) ? Look::NoAccess : Look::Corrupt;
    };
    if (rc != SQLITE_OK) return problem(rc, "open");
    sqlite3_extended_result_codes(db, 1);
    // A connection that is rejecting the file must not fold a -wal (perhaps another store's) into it on close.
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    sqlite3_busy_timeout(db, kBusyTimeoutMs);

    int64_t version = 0, appId = 0, tables = 0;
    if ((rc = queryOne(db, "PRAGMA user_version", &version, nullptr))) return problem(rc, "reading the schema version");
    if ((rc = queryOne(db, "PRAGMA application_id", &appId, nullptr))) return problem(rc, "reading the header");
    std::string check;
    if ((rc = queryOne(db, "PRAGMA quick_check(1)", nullptr, &check))) return problem(rc, "integrity check");
    if (check != "ok") {
        std::replace(check.begin(), check.end(), '\n', ' ');  // keep the report on one log line
        reason = "integrity check: " + check;
        return Look::Corrupt;
    }
    if ((rc = queryOne(db, "SELECT count(*) FROM sqlite_master", &tables, nullptr))) return problem(rc, "reading the schema");
    // A database without tables is treated like a missing file. This has to come before the
    // identity test below, which would reject its version of 0.
    if (version == 0 && tables == 0) return Look::Empty;
    if (version > kSchemaVersion) {
        reason = "written by a newer version of the game (schema " + std::to_string(version) + ", this build reads up to " +
                 std::to_string(kSchemaVersion) + ")";
        return Look::Newer;
    }
    if (version < 0 || version == 0 || appId != kApplicationId) {
        reason = "not a store of this game (schema " + std::to_string(version) + ", application id " + std::to_string(appId) + ")";
        return Look::Corrupt;
    }
    // The shape check: a table of the right version but the wrong columns will not take our statements.
    for (const char* sql : {kUpsertSql, "DELETE FROM kv WHERE key = ?1", "SELECT key, kind, value FROM kv"}) {
        // Preparing compiles the statement against the schema without running it, so even the
        // write statements can be tried on a read-only connection.
        sqlite3_stmt* probe = nullptr;
        rc = sqlite3_prepare_v2(db, sql, -1, &probe, nullptr);
        sqlite3_finalize(probe);
        if (rc != SQLITE_OK) {
            if (isAccessError(rc)) return problem(rc, "reading the schema");
            reason = std::string("the table does not match this game's store: ") + sqlite3_errmsg(db);
            return Look::Corrupt;
        }
    }

    sqlite3_stmt* select = nullptr;
    if ((rc = sqlite3_prepare_v2(db, "SELECT key, kind, value FROM kv", -1, &select, nullptr)) != SQLITE_OK)
        return problem(rc, "reading the values");
    int skipped = 0;
    std::string firstSkipped;
    // Each row is one kind of one key. A row whose kind and storage class do not fit is skipped,
    // so one odd value does not cost the rest.
    while ((rc = sqlite3_step(select)) == SQLITE_ROW) {
        const std::string_view key = columnText(select, 0);
        const int64_t kind = sqlite3_column_int64(select, 1);
        const int type = sqlite3_column_type(select, 2);
        Entry e;
        bool ok = true;
        if (kind == kInt && type == SQLITE_INTEGER) {
            const int64_t v = sqlite3_column_int64(select, 2);
            // SQLite integers have 64 bits: 2147483648 would turn negative in the cast below, so
            // it is refused here.
            ok = v >= std::numeric_limits<int32_t>::min() && v <= std::numeric_limits<int32_t>::max();
            e.i = static_cast<int32_t>(v);
        } else if (kind == kFloat && type == SQLITE_FLOAT) {
            e.f = static_cast<float>(sqlite3_column_double(select, 2));
        } else if (kind == kFloat && type == SQLITE_INTEGER) {  // a NaN, kept as its bit pattern
            const int64_t bits = sqlite3_column_int64(select, 2);
            // A NaN with the sign bit set uses the top bit, so the range covers the full 32 bits;
            // the quiet NaN 0x7FC00000 is stored as 2143289344.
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
        Entry& slot = out[std::string(key)];
        switch (kind) {
            case kInt: slot.i = e.i; break;
            case kFloat: slot.f = e.f; break;
            default: slot.s = std::move(e.s); break;
        }
        slot.has |= bitOf(static_cast<int>(kind));
    }
    sqlite3_finalize(select);
    if (rc != SQLITE_DONE) return problem(rc, "reading the values");
    if (skipped > 0)
        note = "ignored " + std::to_string(skipped) + " unexpected value(s) in " + file_.string() + ", first " + firstSkipped;
    return Look::Intact;
}

// Fills the cache from the file without undoing what this run did before the file could be read.
// Say the file has a key with int 3 and text "x", and this run has set its int to 5: the entry
// ends as int 5 and text "x". It has to happen before the first write, because writeRows deletes a
// dirty key's rows and puts back only the kinds in the cache.
void KvStore::mergeRead(Cache loaded) {
    if (clearPending_) return;  // everything the file holds was cleared this run
    for (auto& [key, e] : loaded) {
        auto it = cache_.find(key);
        if (!dirty_.contains(key)) {
            cache_[key] = std::move(e);
        } else if (it != cache_.end()) {
            // Kinds this run did not write keep the file's values.
            Entry& mine = it->second;
            if (!(mine.has & bitOf(kInt)) && (e.has & bitOf(kInt))) mine.i = e.i;
            if (!(mine.has & bitOf(kFloat)) && (e.has & bitOf(kFloat))) mine.f = e.f;
            if (!(mine.has & bitOf(kText)) && (e.has & bitOf(kText))) mine.s = e.s;
            mine.has |= e.has;
        }  // dirty and absent: deleted this run
    }
}

// Each call records the reason for later messages, but only the first of an outage logs and raises
// a notice; failing_ stays set until a write or a reconnect clears it.
void KvStore::noAccess(const std::string& reason, bool atStart) {
    access_ = Access::Retrying;
    lastError_ = reason;
    if (failing_) return;
    failing_ = true;
    say("cannot write " + file_.string() + " (" + reason + "); " +
        (read_ ? "progress is kept in memory and written as soon as the file can be written"
               : "its values could not be read either; the game keeps trying"));
    notice(read_ ? "Your progress cannot be saved right now (" + reason +
                       "). The game keeps it and saves it as soon as it can."
                 : "Your saved progress cannot be read right now (" + reason +
                       "). The game keeps trying; what you do meanwhile is kept.");
    (void)atStart;
}

// Reads the file once, then opens it for writing. If only the writer fails, read_ stays true and
// later calls go on to openWriter without reading again. After Temporary, flush and retryPending
// return before they would connect again.
void KvStore::connect(bool atStart) {
    lastAttemptMs_ = nowMs();
    const std::string name = file_.string();
    std::error_code ec;
    if (file_.has_parent_path()) fs::create_directories(file_.parent_path(), ec);
    if (ec) return noAccess("cannot create the folder of " + name + ": " + ec.message(), atStart);
    if (!read_) {
        Cache loaded;
        std::string reason, note;
        Look look = lookAt(loaded, reason, note);
        // A store closed cleanly (no -wal) on a mount nobody can write: SQLite will not read it the normal way,
        // since it cannot make the -shm index, but nothing can change it either.
        std::error_code walEc;
        // With a -wal present this way in is closed: an immutable open ignores the log, so the
        // newest commits could be missing.
        if (look == Look::NoAccess && !fs::exists(fs::path(name + "-wal"), walEc)) {
            Cache again;
            std::string reason2;
            if (lookAt(again, reason2, note, true) == Look::Intact) {
                look = Look::Intact;
                loaded = std::move(again);
            }
        }
        if (look == Look::Corrupt) {
            fs::path target;
            std::string error;
            if (!moveAside(file_, target, error)) {
                access_ = Access::Temporary;
                say(name + " is unreadable (" + reason + ") and could not be moved aside (" + error +
                    "); values will not be saved this run");
                notice("Your saved progress could not be read (" + reason + ") and was left at " + name +
                       ". What you do in this run will not be kept.");
                return;
            }
            say(name + " is unreadable (" + reason + "); moved it to " + target.string() + " and started an empty store");
            notice("Your saved progress could not be read, so the game starts afresh. The old file was kept as " +
                   target.string() + ".");
            look = Look::Empty;
        }
        if (look == Look::Newer) {
            access_ = Access::Temporary;
            say(name + " is " + reason + "; left it in place and run on a temporary store this time");
            notice("Your saved progress comes from a newer version of the game. It was left untouched at " + name +
                   "; what you do in this version will not be kept.");
            return;
        }
        if (look == Look::NoAccess) return noAccess(reason, atStart);
        if (!note.empty()) say(note);
        mergeRead(std::move(loaded));
        read_ = true;
    }
    std::string why;
    if (!openWriter(why)) return noAccess(why, atStart);
    access_ = Access::Writable;
    // With values still unsaved the flag stays on; flush clears it once they are written, so
    // success is not reported early.
    if (failing_ && !hasUnsaved()) {
        failing_ = false;
        say(name + " can be written again");
    }
}

// Opens the write connection, creates the schema in an empty database and prepares the statements.
// On failure why is set and db_ is null again, so a set db_ tells the other methods that the
// statements and syncer_ are ready.
bool KvStore::openWriter(std::string& why) {
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(file_.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) {
        why = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
        sqlite3_close_v2(db);
        return false;
    }
    // Stored before the steps that can fail, so that closeDb in fail finds this connection.
    db_ = db;
    auto fail = [&](std::string reason) {
        why = std::move(reason);
        closeDb();
        return false;
    };
    sqlite3_extended_result_codes(db, 1);
    sqlite3_busy_timeout(db, kBusyTimeoutMs);
    // SQLite quietly opens a file it may not write read-only.
    if (sqlite3_db_readonly(db, "main") == 1) return fail("the file is read-only");
    std::string mode;
    if ((rc = queryOne(db, "PRAGMA journal_mode=WAL", nullptr, &mode))) return fail(std::string("switching to WAL: ") + sqlite3_errmsg(db));
    // The commit leaves the syncing to syncer_, off the caller's frame.
    if ((rc = queryOne(db, "PRAGMA synchronous=NORMAL", nullptr, nullptr))) return fail(std::string("setting sync: ") + sqlite3_errmsg(db));
    sqlite3_wal_autocheckpoint(db, kAutoCheckpointPages);
    int64_t tables = 0;
    if ((rc = queryOne(db, "SELECT count(*) FROM sqlite_master", &tables, nullptr)))
        return fail(std::string("reading the schema: ") + sqlite3_errmsg(db));
    if (tables == 0) {
        const std::string create = std::string(kCreateSchema) + "PRAGMA application_id=" + std::to_string(kApplicationId) +
                                   ";PRAGMA user_version=" + std::to_string(kSchemaVersion) + ";COMMIT;";
        if (sqlite3_exec(db, create.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK) {
            // Copied first because ROLLBACK replaces the connection's error message.
            std::string r = std::string("creating the schema: ") + sqlite3_errmsg(db);
            sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
            return fail(r);
        }
    }
    const std::pair<sqlite3_stmt**, const char*> statements[] = {
        {&upsert_, kUpsertSql},
        {&deleteKey_, "DELETE FROM kv WHERE key = ?1"},
        {&deleteAll_, "DELETE FROM kv"},
    };
    for (const auto& [stmt, sql] : statements)
        if (sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, stmt, nullptr) != SQLITE_OK)
            return fail(std::string("preparing a write: ") + sqlite3_errmsg(db));
    // Made once the statements are prepared; writeRows uses syncer_ without a null test.
    syncer_ = std::make_unique<WalSyncer>(file_);
    checkpoint();
    return true;
}

// A successful write is committed but perhaps not yet synced to disk; this waits for the syncer.
// Without an open connection it returns at once.
void KvStore::waitDurable() {
    if (syncer_) syncer_->waitIdle();
}

uint64_t KvStore::durableSyncs() const { return syncer_ ? syncer_->synced() : 0; }

// Passive mode folds in what it can without waiting for other readers or writers; the rest stays
// in the log for a later call, so the result is not needed.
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

// True for a key of any kind, so getInt can still return 0 for it when it holds only text.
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
    // The setter has to add its kind's bit afterwards, or hasKey would report a key that no getter
    // can read.
    auto it = cache_.find(key);
    if (it == cache_.end()) it = cache_.emplace(std::string(key), Entry{}).first;
    return it->second;
}

// Called after the cache has been changed, since flush writes what it finds there. False means the
// value is not in the file yet, though the cache keeps it and dirty_ brings it up again; inside a
// batch the result is true because the write waits for the outermost commit.
bool KvStore::changed(std::string_view key) {
    if (!dirty_.contains(key)) dirty_.emplace(key);
    return batchSnapshots_.empty() ? flush(true, key) : true;
}

bool KvStore::setInt(std::string_view key, int32_t value) {
    Entry& e = slot(key);
    e.i = value;
    e.has |= bitOf(kInt);
    return changed(key);
}

bool KvStore::setFloat(std::string_view key, float value) {
    Entry& e = slot(key);
    e.f = value;
    e.has |= bitOf(kFloat);
    return changed(key);
}

bool KvStore::setString(std::string_view key, std::string_view value) {
    Entry& e = slot(key);
    e.s.assign(value);
    e.has |= bitOf(kText);
    return changed(key);
}

// The key is marked dirty even when the cache lacks it, as the file may not have been read yet. A
// dirty key without a cache entry is how a deletion reaches mergeRead and writeRows.
bool KvStore::deleteKey(std::string_view key) {
    if (const auto it = cache_.find(key); it != cache_.end()) cache_.erase(it);
    return changed(key);
}

// Older dirty keys are dropped because clearing the table covers them; keys set afterwards become
// dirty again and are written after the clear.
bool KvStore::clearAll() {
    cache_.clear();
    dirty_.clear();
    clearPending_ = true;
    return batchSnapshots_.empty() ? flush(true) : true;
}

// Cheap to call often: it returns early when nothing is unsaved or the last attempt is too recent.
// With flush(false) a failed retry does not log a line for each attempt.
bool KvStore::retryPending() {
    if (crashed_) return false;
    if (access_ == Access::Temporary) return !hasUnsaved();
    if (access_ == Access::Writable && !hasUnsaved()) return true;
    if (nowMs() - lastAttemptMs_ < retryEveryMs_) return false;
    if (!db_) connect(false);
    if (!db_) return false;
    return flush(false);
}

// Writes all that is unsaved; key only names the value in log lines. With a batch open it returns
// true with nothing written, because the outermost commitBatch flushes later. On failure dirty_
// and clearPending_ are kept, so the next attempt covers the same changes.
bool KvStore::flush(bool fromCaller, std::string_view key) {
    if (!hasUnsaved()) return true;
    if (!batchSnapshots_.empty()) return true;
    if (crashed_) return false;
    if (access_ == Access::Temporary) {
        if (lastError_.empty()) lastError_ = "this run's store is temporary";
        return false;
    }
    // While writing fails, a caller does not wait on every write: one attempt a second.
    if (failing_ && nowMs() - lastAttemptMs_ < retryEveryMs_) {
        if (fromCaller)
            say("not saved yet: " + (key.empty() ? std::string("the changes") : "\"" + std::string(key) + "\"") +
                " (" + lastError_ + "); kept and written again as soon as possible");
        return false;
    }
    if (!db_) connect(false);
    if (!db_) return false;
    lastAttemptMs_ = nowMs();
    std::string why;
    if (writeRows(why)) {
        dirty_.clear();
        clearPending_ = false;
        lastError_.clear();
        if (failing_) {
            failing_ = false;
            say("saved the values that could not be written before to " + file_.string());
        }
        return true;
    }
    lastError_ = why;
    if (fromCaller)
        say("cannot save " + (key.empty() ? std::string("the changes") : "\"" + std::string(key) + "\"") + " to " +
            file_.string() + " (" + why + "); kept and written again as soon as possible");
    if (!failing_) {
        failing_ = true;
        notice("Your progress cannot be saved right now (" + why + "). The game keeps it and saves it as soon as it can.");
    }
    return false;
}

// Writes the clear and the dirty keys as one transaction, so the file holds either the old state
// or the new one. A dirty key's rows are deleted first, then each kind in the cache is inserted:
// with int and text set, has is 1 | 4 = 5, which makes one delete and two inserts, kinds 0 and 2.
// A key missing from the cache is only deleted.
bool KvStore::writeRows(std::string& why) {
    auto failed = [&](const char* doing) {
        // The message is taken first, since the resets and the rollback below can replace it.
        // SQLite ends the transaction by itself on some errors; the autocommit test tells whether
        // one is still open.
        why = std::string(doing) + ": " + sqlite3_errmsg(db_) + " (code " + std::to_string(sqlite3_extended_errcode(db_)) + ")";
        for (sqlite3_stmt* s : {upsert_, deleteKey_, deleteAll_}) sqlite3_reset(s);
        if (!sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        return false;
    };
    auto step = [&](sqlite3_stmt* stmt) {
        const int rc = sqlite3_step(stmt);
        // A statement has to be reset before it can be bound again.
        sqlite3_reset(stmt);
        return rc == SQLITE_DONE;
    };
    // Kept apart from failed because crashBefore has already closed the connection, leaving no
    // handle to ask or roll back.
    auto crashed = [&] {
        why = "the run was cut short";
        return false;
    };
    if (crashBefore("BEGIN IMMEDIATE")) return crashed();
    // IMMEDIATE takes the write lock now, so another writer shows up as a busy error here and not
    // halfway through the keys.
    if (sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) return failed("starting a write");
    if (clearPending_ && !step(deleteAll_)) return failed("clearing");
    for (const std::string& key : dirty_) {
        if (crashBefore(key)) return crashed();
        bindText(deleteKey_, 1, key);
        if (!step(deleteKey_)) return failed("writing");
        const Entry* e = find(key);
        if (!e) continue;
        for (int kind : {kInt, kFloat, kText}) {
            if (!(e->has & bitOf(kind))) continue;
            bindText(upsert_, 1, key);
            sqlite3_bind_int(upsert_, 2, kind);
            // A NaN goes in as its 32-bit pattern in an integer, because SQLite turns a NaN double
            // into NULL and the bits would be lost.
            if (kind == kInt) sqlite3_bind_int64(upsert_, 3, e->i);
            else if (kind == kText) bindText(upsert_, 3, e->s);
            else if (std::isnan(e->f)) sqlite3_bind_int64(upsert_, 3, std::bit_cast<uint32_t>(e->f));
            else sqlite3_bind_double(upsert_, 3, static_cast<double>(e->f));
            if (!step(upsert_)) return failed("writing");
        }
    }
    if (crashBefore("COMMIT")) return crashed();
    if (sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) return failed("committing");
    // Asked for after the commit, when the log already holds the rows to sync.
    syncer_->request();
    return true;
}

// Copies the whole cache along with the dirty state, so the cost grows with the store. Batches
// nest, each with its own snapshot.
void KvStore::beginBatch() { batchSnapshots_.push_back({cache_, dirty_, clearPending_}); }

// Dropping the snapshot makes the changes part of the enclosing batch; the outermost commit writes
// them all.
bool KvStore::commitBatch() {
    batchSnapshots_.pop_back();
    return batchSnapshots_.empty() ? flush(true) : true;
}

// Needs an open batch. Putting dirty_ back too keeps keys that were unsaved before the batch
// queued for writing.
void KvStore::rollbackBatch() {
    Snapshot& s = batchSnapshots_.back();
    cache_ = std::move(s.cache);
    dirty_ = std::move(s.dirty);
    clearPending_ = s.clearPending;
    batchSnapshots_.pop_back();
}

bool KvStore::setInts(std::initializer_list<IntWrite> writes) {
    return transaction([&] {
        for (const IntWrite& w : writes) setInt(w.key, w.value);
    });
}

// Asks the hook, if there is one, before BEGIN, before each dirty key and before COMMIT whether
// the run ends here. Once it does, crashed_ stays set, flush and retryPending refuse, and the
// destructor skips its final write.
bool KvStore::crashBefore(std::string_view step) {
    if (crashed_) return true;
    if (!db_ || !crashHook_ || !crashHook_(step)) return false;
    // Closing with a transaction open rolls it back, as the file would be found after a crash.
    crashed_ = true;
    closeDb();
    return true;
}

}  // namespace ke
