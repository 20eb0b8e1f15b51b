#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace ke {

class WalSyncer;

// The persistent key-value store behind saved progress: one SQLite file (WAL).
//
// Each key may hold an int, a float and a text value independently; they never convert into each
// other. Reads come from an in-memory copy loaded at open, so they cost a hash lookup. Every write
// goes to that copy and is committed to the file before the call returns, so a crash or a kill
// right after a write loses nothing; the call says whether it was. The commit does not wait for the
// disk (synchronous=NORMAL: a fraction of a millisecond instead of a sync that can take tens on a busy
// disk, in the frame a level finishes); a thread of the store's own syncs the log right after (WalSyncer),
// so only a power cut within those milliseconds could take it back, and the file stays whole even then.
//
// Floats round-trip bit-exact, NaN included: SQLite turns a NaN REAL into NULL, so a NaN is stored
// as its 32-bit pattern in an INTEGER instead (a NULL float row written by an outside tool reads as
// a quiet NaN).
//
// Nothing here aborts and nothing acknowledged is lost:
// - A file is first looked at read-only. One that is not a database, fails the quick integrity
//   check or has a foreign schema is moved aside, untouched, to "<file>.corrupt-<N>" (with its -wal
//   and -shm files exactly as they were) and replaced by an empty store.
// - A file written by a newer version of the game is left where it is; this run uses a temporary
//   store that is never written.
// - An intact file that cannot be written (locked by another process, read-only, disk full) is still
//   read; writes that cannot reach the file stay in memory as unsaved and are written again, together,
//   as soon as the file can be written (retryPending(), each write, and the end of the run).
// Each of these leaves a notice for the player (takeNotice()).
//
// Single-threaded: only the main thread touches it.
class KvStore {
public:
    using Log = std::function<void(const std::string&)>;

    static constexpr std::string_view kFileName = "prefs.sqlite";
    static constexpr int kSchemaVersion = 1;
    // How long a write waits for another process's lock before it counts as failed (and stays unsaved).
    static constexpr int kBusyTimeoutMs = 1000;
    // At the end of the run, unsaved values get a longer wait.
    static constexpr int kFinalBusyTimeoutMs = 5000;

    static std::unique_ptr<KvStore> open(const std::filesystem::path& file, Log log);
    // $XDG_DATA_HOME/kestrel, else $HOME/.local/share/kestrel, else ./kestrel-data.
    static std::filesystem::path defaultDataDir();

    KvStore(const KvStore&) = delete;
    KvStore& operator=(const KvStore&) = delete;
    // Writes what is still unsaved (waiting longer for a lock) before closing.
    ~KvStore();

    // Absent keys read 0, 0.0f and "".
    int32_t getInt(std::string_view key) const;
    float getFloat(std::string_view key) const;
    std::string getString(std::string_view key) const;
    bool hasKey(std::string_view key) const;  // any kind

    // Each returns true when the change is in the file (inside a transaction: accepted, see transaction()).
    // False: the value holds for this run and is written again as soon as the file can be written.
    bool setInt(std::string_view key, int32_t value);
    bool setFloat(std::string_view key, float value);
    bool setString(std::string_view key, std::string_view value);
    bool deleteKey(std::string_view key);  // every kind
    bool clearAll();

    // Values that belong together (a price paid and the item granted) commit in one transaction
    // when f returns, and the result says whether they reached the file (if not, they stay unsaved
    // together and are written together later). If f throws, the in-memory values go back to how
    // they were and the exception propagates. Transactions nest: an inner one commits with the outer,
    // one that throws undoes only itself.
    template <class F>
    bool transaction(F&& f) {
        beginBatch();
        try {
            f();
        } catch (...) {
            rollbackBatch();
            throw;
        }
        return commitBatch();
    }

    // Several integer keys as one write: every value reaches the file in one transaction, or none does
    // (a crash or a failing disk at any moment leaves all of them as they were, or all of them new).
    struct IntWrite {
        std::string_view key;
        int32_t value;
    };
    bool setInts(std::initializer_list<IntWrite> writes);

    // Fault injection for tests. The hook sees each step about to go to the file ("BEGIN IMMEDIATE", "COMMIT",
    // the key of a write); returning true makes the store behave as if the process died right there: the
    // connection is dropped without committing, which leaves the file exactly as a crash would, and nothing more
    // reaches the file this run (values go on in memory). Reopening the file shows what the next run would find.
    using CrashHook = std::function<bool(std::string_view step)>;
    void setCrashHook(CrashHook hook) { crashHook_ = std::move(hook); }

    // For the debugging driver.
    std::map<std::string, int32_t> allInts() const;
    std::map<std::string, float> allFloats() const;

    // False while values live in memory only (no write access yet, or a temporary store).
    bool persistent() const { return db_ != nullptr; }
    // Changes not yet in the file.
    bool hasUnsaved() const { return clearPending_ || !dirty_.empty(); }
    // Tries again to get write access and to write the unsaved values; cheap when there is nothing to do and
    // at most one attempt a second otherwise. The engine calls it every frame. True when nothing is unsaved.
    bool retryPending();
    // Tests shorten the pause between attempts (one second by default).
    void setRetryInterval(int ms) { retryEveryMs_ = ms; }
    // Why the last write failed, for error answers.
    const std::string& lastError() const { return lastError_; }
    // A short text for the player (progress not read, not saved, where the old file was kept), or empty.
    // Each notice is given once.
    std::string takeNotice();
    bool hasNotice() const { return !notices_.empty(); }

    const std::filesystem::path& file() const { return file_; }
    // Blocks until every commit made so far has been synced to the disk (tests, and a quit).
    void waitDurable();
    // Commits that have been synced to the disk by the store's thread (for tests).
    uint64_t durableSyncs() const;

private:
    // Folds the write-ahead log into the file: once, when the file is opened for writing (what an earlier run
    // left). Afterwards the log is only synced (WalSyncer), never folded in play: a fold makes the next commit
    // start the log over, which syncs its header on the committing thread. The automatic fold is a far backstop.
    void checkpoint();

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
    struct Snapshot {
        Cache cache;
        std::set<std::string, std::less<>> dirty;
        bool clearPending;
    };
    enum class Access { Writable, Retrying, Temporary };

    KvStore(std::filesystem::path file, Log log);

    const Entry* find(std::string_view key) const;
    Entry& slot(std::string_view key);
    bool changed(std::string_view key);
    void beginBatch();
    bool commitBatch();
    void rollbackBatch();
    // Writes every unsaved change in one transaction. `fromCaller`: a failure is logged (background retries
    // stay quiet).
    bool flush(bool fromCaller, std::string_view key = {});
    bool writeRows(std::string& why);
    // The whole open sequence: look read-only, move aside or give up, then open for writing.
    void connect(bool atStart);
    enum class Look { Intact, Empty, Corrupt, Newer, NoAccess };
    // Reads the file through a read-only connection that never checkpoints: nothing of it changes.
    // `immutable`: for a file nobody can write (a read-only mount), read without locks or a -shm file.
    Look lookAt(Cache& out, std::string& reason, std::string& note, bool immutable = false) const;
    // Takes in values read late (after writes were made without them): what this run changed wins.
    void mergeRead(Cache loaded);
    void noAccess(const std::string& reason, bool atStart);
    bool openWriter(std::string& why);
    void say(const std::string& message) const;
    void notice(std::string text);
    void closeDb();
    // True when the crash hook stops the run's writes before `step` (the connection is dropped at once).
    bool crashBefore(std::string_view step);

    std::filesystem::path file_;
    Log log_;
    sqlite3* db_ = nullptr;
    sqlite3_stmt* upsert_ = nullptr;
    sqlite3_stmt* deleteKey_ = nullptr;
    sqlite3_stmt* deleteAll_ = nullptr;
    std::unique_ptr<WalSyncer> syncer_;  // lives with db_
    Cache cache_;
    std::set<std::string, std::less<>> dirty_;  // keys whose rows the file does not have as the cache does
    bool clearPending_ = false;                 // the file still holds rows a clearAll removed
    std::vector<Snapshot> batchSnapshots_;      // one per open transaction level
    Access access_ = Access::Retrying;
    bool read_ = false;         // the file's values are in the cache (else the file is still to be read)
    bool failing_ = false;      // the last write attempt failed (one notice per such stretch)
    int64_t lastAttemptMs_ = -1000000;
    int64_t retryEveryMs_ = 1000;
    std::string lastError_;
    std::vector<std::string> notices_;
    CrashHook crashHook_;
    bool crashed_ = false;  // the crash hook fired: this run writes nothing more
};

}  // namespace ke
