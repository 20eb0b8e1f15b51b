#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace ke {

// The persistent key-value store behind saved progress: one SQLite file (WAL, synchronous=FULL).
//
// Each key may hold an int, a float and a text value independently; they never convert into each
// other. Reads come from an in-memory copy loaded at open, so they cost a hash lookup. Every write
// goes to that copy and is committed to the file before the call returns, so a crash or a kill
// right after a write loses nothing.
//
// Floats round-trip bit-exact, NaN included: SQLite turns a NaN REAL into NULL, so a NaN is stored
// as its 32-bit pattern in an INTEGER instead (a NULL float row written by an outside tool reads as
// a quiet NaN).
//
// Nothing here aborts. A file that is not a database, fails the quick integrity check, has a
// foreign schema or a newer schema version is reported through `log`, moved aside to
// "<file>.corrupt-<N>" (with its -wal and -shm files) and replaced by an empty store. A file that
// cannot be opened at all (permissions, locked) is left alone and the store runs from memory for
// this run. A failing write is reported once and the value stays in memory for the rest of the run.
//
// Single-threaded: only the main thread touches it.
class KvStore {
public:
    using Log = std::function<void(const std::string&)>;

    static constexpr std::string_view kFileName = "prefs.sqlite";
    static constexpr int kSchemaVersion = 1;

    static std::unique_ptr<KvStore> open(const std::filesystem::path& file, Log log);
    // $XDG_DATA_HOME/kestrel, else $HOME/.local/share/kestrel, else ./kestrel-data.
    static std::filesystem::path defaultDataDir();

    KvStore(const KvStore&) = delete;
    KvStore& operator=(const KvStore&) = delete;
    ~KvStore();

    // Absent keys read 0, 0.0f and "".
    int32_t getInt(std::string_view key) const;
    float getFloat(std::string_view key) const;
    std::string getString(std::string_view key) const;
    bool hasKey(std::string_view key) const;  // any kind

    void setInt(std::string_view key, int32_t value);
    void setFloat(std::string_view key, float value);
    void setString(std::string_view key, std::string_view value);
    void deleteKey(std::string_view key);  // every kind
    void clearAll();

    // Values that belong together (a price paid and the item granted) commit in one transaction
    // when f returns; if f throws, the file and the in-memory values go back to how they were and
    // the exception propagates. Transactions nest (an inner one that throws undoes only itself).
    template <class F>
    void transaction(F&& f) {
        beginBatch();
        try {
            f();
        } catch (...) {
            rollbackBatch();
            throw;
        }
        commitBatch();
    }

    // Several integer keys as one write: every value reaches the file in one transaction, or none does
    // (a crash or a failing disk at any moment leaves all of them as they were, or all of them new).
    struct IntWrite {
        std::string_view key;
        int32_t value;
    };
    void setInts(std::initializer_list<IntWrite> writes);

    // Fault injection for tests. The hook sees each step about to go to the file ("BEGIN IMMEDIATE", "COMMIT",
    // the key of a write, ...); returning true makes the store behave as if the process died right there: the connection is
    // dropped without committing, which leaves the file exactly as a crash would, and nothing more reaches the
    // file this run (values go on in memory). Reopening the file shows what the next run would find.
    using CrashHook = std::function<bool(std::string_view step)>;
    void setCrashHook(CrashHook hook) { crashHook_ = std::move(hook); }

    // For the debugging driver.
    std::map<std::string, int32_t> allInts() const;
    std::map<std::string, float> allFloats() const;

    // False when the file could not be opened and values live in memory only for this run.
    bool persistent() const { return db_ != nullptr; }
    const std::filesystem::path& file() const { return file_; }
    // Folds the write-ahead log into the file. Automatic checkpoints are pushed far out because
    // one can stall for tens of milliseconds; call this at a calm moment such as a scene load.
    void checkpoint();

private:
    struct Entry {
        int32_t i = 0;
        float f = 0.0f;
        std::string s;
        uint8_t has = 0;  // bits of Kind
    };
    struct KeyHash {
        using is_transparent = void;
        size_t operator()(std::string_view k) const { return std::hash<std::string_view>{}(k); }
    };
    using Cache = std::unordered_map<std::string, Entry, KeyHash, std::equal_to<>>;

    KvStore(std::filesystem::path file, Log log);

    const Entry* find(std::string_view key) const;
    Entry& slot(std::string_view key);
    void beginBatch();
    void commitBatch();
    void rollbackBatch();
    // Runs a prepared write (already bound) and reports a failure once.
    void runWrite(sqlite3_stmt* stmt, std::string_view what);
    bool exec(const char* sql, std::string_view what);
    void writeFailed(std::string_view what, int rc);
    void abandonDbBatch();
    void say(const std::string& message) const;
    bool attach(sqlite3* db, std::string& reason, bool& corrupt);
    void closeDb();
    // True (and the connection dropped) when the crash hook asks to die before `step`.
    bool crashBefore(std::string_view step);

    std::filesystem::path file_;
    Log log_;
    sqlite3* db_ = nullptr;
    sqlite3_stmt* upsert_ = nullptr;
    sqlite3_stmt* deleteKey_ = nullptr;
    sqlite3_stmt* deleteAll_ = nullptr;
    Cache cache_;
    std::vector<Cache> batchSnapshots_;  // one per open transaction level
    bool dbBatch_ = false;               // the open transaction levels are live in the file
    bool writeErrorReported_ = false;
    CrashHook crashHook_;
};

}  // namespace ke
