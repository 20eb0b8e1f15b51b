/*
 * Checks the key-value store against real SQLite files, mostly by writing, closing, reopening and
 * comparing. Raw SQLite connections and plain byte access prepare or inspect a file behind the
 * store's back, and a replacement file system makes the disk full or read-only on demand. That
 * file system becomes SQLite's default when constructed, so it has to exist before the store under
 * test is opened. Many tests end a store's scope before they look at the file, because closing is
 * what folds the log into it.
 */
#include "engine/kv_store.hpp"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <bit>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <limits>
#include <optional>
#include <random>
#include <stdexcept>

namespace {

namespace fs = std::filesystem;
using ke::KvStore;

// A fresh directory per test; tests run in parallel processes under ctest.
struct TempDir {
    fs::path path;
    TempDir() {
        // mkdtemp replaces the X's in place, so it needs a writable buffer, and the same string
        // then holds the real name.
        std::string tmpl = (fs::temp_directory_path() / "kv_store_test.XXXXXX").string();
        path = mkdtemp(tmpl.data()) ? fs::path(tmpl) : fs::path();
    }
    ~TempDir() {
        // The error_code overload keeps a failed removal from throwing out of a destructor.
        std::error_code ec;
        fs::remove_all(path, ec);
    }
};

// Keeps the store's messages in order, so a test can count them as well as search their text.
struct Logged {
    std::vector<std::string> lines;
    KvStore::Log sink() {
        return [this](const std::string& s) { lines.push_back(s); };
    }
};

// Opens a store and requires that it said nothing and can write its file. Reading back through
// this therefore also shows that the file was accepted as it stood and not moved aside.
std::unique_ptr<KvStore> openQuiet(const fs::path& file) {
    Logged log;
    auto store = KvStore::open(file, log.sink());
    // gtest evaluates the streamed part only when the check fails, so front() is not reached on an
    // empty list.
    EXPECT_TRUE(log.lines.empty()) << log.lines.front();
    EXPECT_TRUE(store->persistent());
    return store;
}

// A file that does not exist reads as an empty string, which lets callers compare a -wal that may
// be absent both before and after.
std::string readFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeFile(const fs::path& p, const std::string& bytes) {
    // The temporary stream closes at the end of the statement, so the bytes are in the file before
    // the caller goes on.
    std::ofstream(p, std::ios::binary | std::ios::trunc) << bytes;
}

// Runs SQL on the file through a connection of its own, as another process would.
void rawExec(const fs::path& file, const std::string& sql) {
    sqlite3* db = nullptr;
    // An ASSERT in a helper returns from the helper alone; the calling test carries on with the
    // failure recorded.
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    char* err = nullptr;
    EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &err), SQLITE_OK) << (err ? err : "");
    // sqlite3_exec allocates the message, so SQLite has to free it; a null pointer is fine here.
    sqlite3_free(err);
    sqlite3_close(db);
}

// Gives the first column of the first row as text. Bad SQL, no row and a NULL value all come back
// as nullopt, which compares unequal to any expected string.
std::optional<std::string> rawQuery(sqlite3* db, const std::string& sql) {
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr) != SQLITE_OK) return std::nullopt;
    std::optional<std::string> out;
    if (sqlite3_step(stmt) == SQLITE_ROW && sqlite3_column_text(stmt, 0))
        out = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
    // The text belongs to the statement and was copied into out above. Finalizing also ends the
    // read, so the next query on this connection sees newer commits instead of an old snapshot.
    sqlite3_finalize(stmt);
    return out;
}

TEST(KvStore, KindsAreKeptApartAndSurviveReopen) {
    TempDir dir;
    const fs::path file = dir.path / "prefs.sqlite";
    {
        auto store = openQuiet(file);
        // Reading a missing key gives the zero value of the kind asked for and must not create the
        // key, which the hasKey check after the three reads confirms.
        EXPECT_EQ(store->getInt("money"), 0);
        EXPECT_EQ(store->getFloat("money"), 0.0f);
        EXPECT_EQ(store->getString("money"), "");
        EXPECT_FALSE(store->hasKey("money"));

        store->setInt("both", 7);
        // \"both\" holds an int alone at this point. The kind is part of a value's identity, so
        // there is no conversion: the float read gives 0, not 7.
        EXPECT_EQ(store->getFloat("both"), 0.0f) << "an int must not read as a float";
        store->setFloat("both", 2.5f);
        store->setString("both", "text");
        store->setInt("both", 8);  // overwrites only the int
        store->setFloat("onlyFloat", 1.25f);
        store->setString("", "empty key");
        EXPECT_TRUE(store->hasKey("onlyFloat"));
    }
    auto store = openQuiet(file);
    EXPECT_EQ(store->getInt("both"), 8);
    EXPECT_EQ(store->getFloat("both"), 2.5f);
    EXPECT_EQ(store->getString("both"), "text");
    EXPECT_EQ(store->getInt("onlyFloat"), 0);
    EXPECT_EQ(store->getFloat("onlyFloat"), 1.25f);
    EXPECT_EQ(store->getString(""), "empty key");
    // Comparing whole maps also catches stray entries, such as \"onlyFloat\" turning up among the
    // ints.
    EXPECT_EQ(store->allInts(), (std::map<std::string, int32_t>{{"both", 8}}));
    EXPECT_EQ(store->allFloats(), (std::map<std::string, float>{{"both", 2.5f}, {"onlyFloat", 1.25f}}));
}

TEST(KvStore, DeleteKeyRemovesEveryKindAndClearAllEverything) {
    TempDir dir;
    const fs::path file = dir.path / "prefs.sqlite";
    {
        auto store = openQuiet(file);
        for (const char* key : {"a", "b", "c"}) {
            store->setInt(key, 1);
            store->setFloat(key, 1.0f);
            store->setString(key, "1");
        }
        // One call has to remove the int, the float and the string stored under \"b\", both in
        // memory and, as the next scope checks, in the file.
        store->deleteKey("b");
        EXPECT_FALSE(store->hasKey("b"));
        EXPECT_EQ(store->getFloat("b"), 0.0f);
        // Deleting a key that does not exist must leave the store usable; the reopen below has to
        // be quiet.
        store->deleteKey("never-written");
    }
    {
        auto store = openQuiet(file);
        EXPECT_FALSE(store->hasKey("b"));
        EXPECT_EQ(store->getString("b"), "");
        EXPECT_EQ(store->getInt("a"), 1);
        EXPECT_EQ(store->getString("c"), "1");
        // The clear and the write after it must reach the file in this order. Swapped, the clear
        // would wipe skin0 as well.
        store->clearAll();
        EXPECT_FALSE(store->hasKey("a"));
        store->setInt("skin0", 1);  // written back right after a clear, as the shop does
    }
    auto store = openQuiet(file);
    EXPECT_EQ(store->allInts(), (std::map<std::string, int32_t>{{"skin0", 1}}));
    EXPECT_TRUE(store->allFloats().empty());
    EXPECT_FALSE(store->hasKey("c"));
}

TEST(KvStore, ValuesRoundTripBitExactThroughTheFile) {
    // The hard cases are those a plain REAL column may lose. SQLite stores a bound NaN as NULL,
    // and widening a signalling NaN to double can quiet it and so change its bits. Subnormals and
    // the sign of -0.0 must come back too.
    const float floats[] = {
        0.0f, -0.0f, 1e38f, -1e38f,
        std::numeric_limits<float>::max(), std::numeric_limits<float>::lowest(),
        std::numeric_limits<float>::min(), std::numeric_limits<float>::denorm_min(),
        -std::numeric_limits<float>::denorm_min(), 1e-40f, 0.1f, -1.0f / 3.0f, 31.2f, 16777217.0f,
        std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity(),
        std::numeric_limits<float>::quiet_NaN(),
        std::bit_cast<float>(0xFFC12345u),  // negative NaN with a payload
        std::bit_cast<float>(0x7F800001u),  // signalling NaN pattern
    };
    const int32_t ints[] = {0, 1, -1, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()};
    TempDir dir;
    const fs::path file = dir.path / "prefs.sqlite";
    {
        auto store = openQuiet(file);
        for (size_t i = 0; i < std::size(floats); ++i) store->setFloat("f" + std::to_string(i), floats[i]);
        for (size_t i = 0; i < std::size(ints); ++i) store->setInt("i" + std::to_string(i), ints[i]);
    }
    auto store = openQuiet(file);
    // Bits are compared rather than values, since a NaN is unequal to itself and 0.0 equals -0.0.
    for (size_t i = 0; i < std::size(floats); ++i)
        EXPECT_EQ(std::bit_cast<uint32_t>(store->getFloat("f" + std::to_string(i))), std::bit_cast<uint32_t>(floats[i]))
            << "float #" << i << " " << floats[i];
    for (size_t i = 0; i < std::size(ints); ++i) EXPECT_EQ(store->getInt("i" + std::to_string(i)), ints[i]);
}

// The child returns from its writes, tells the parent, and is killed without any shutdown:
// what it wrote must already be on disk.
TEST(KvStore, WritesSurviveTheWriterBeingKilled) {
    TempDir dir;
    const fs::path file = dir.path / "prefs.sqlite";
    int pipeFds[2];
    ASSERT_EQ(pipe(pipeFds), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    // The store is opened after the fork, so its connection and its thread belong to the child
    // alone. SQLite connections must not be carried across a fork, and threads do not survive one.
    if (child == 0) {
        close(pipeFds[0]);
        auto store = KvStore::open(file, nullptr);
        store->setInt("money", 42);
        store->setFloat("scorelv5", 31.2f);
        // Replaces the 42 written before, so the parent can tell from 12 that the transaction was
        // committed and not just the first write.
        store->transaction([&] {
            store->setInt("money", 12);
            store->setInt("skin3", 1);
        });
        const char done = store->persistent() ? 'y' : 'n';
        // _exit leaves without running the test program's exit handlers in the child.
        if (write(pipeFds[1], &done, 1) != 1) _exit(2);
        // Waiting here keeps the store's destructor from running, so nothing is flushed or closed
        // in an orderly way before the kill.
        for (;;) pause();
    }
    // With its own write end closed, the parent's read returns 0 if the child dies early;
    // otherwise it would block for good.
    close(pipeFds[1]);
    char done = 0;
    const ssize_t got = read(pipeFds[0], &done, 1);
    close(pipeFds[0]);
    // The child is killed and reaped before the ASSERTs below, because a failed ASSERT returns at
    // once and would leave it waiting forever.
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_EQ(got, 1);
    ASSERT_EQ(done, 'y');

    auto store = openQuiet(file);
    EXPECT_EQ(store->getInt("money"), 12);
    EXPECT_EQ(store->getInt("skin3"), 1);
    EXPECT_EQ(store->getFloat("scorelv5"), 31.2f);
}

// Commits do not wait for the disk; the store's own thread syncs the log right after. What the disk holds then
// (the file and its log, copied as they are) reads back every value.
TEST(KvStore, CommitsAreSyncedByTheStoresThreadAndReadBackFromTheDisk) {
    TempDir dir;
    const fs::path file = dir.path / "prefs.sqlite";
    auto store = openQuiet(file);
    // Creating the file is not counted as a sync, so a count above zero later comes from the
    // commits below.
    EXPECT_EQ(store->durableSyncs(), 0u);
    store->setInt("level3", 1);
    store->setFloat("scorelv3", 41.5f);
    store->transaction([&] {
        store->setInt("money", 7);
        store->setInt("skin2", 1);
    });
    // Blocks until the store's thread has caught up; without it the count below would depend on
    // timing.
    store->waitDurable();
    // Three commits may share one sync, so the check asks for at least one and not for three.
    EXPECT_GE(store->durableSyncs(), 1u);

    const fs::path copyDir = dir.path / "copy";
    fs::create_directories(copyDir);
    // The copy is taken while the store is open, since closing would fold the log into the file
    // and delete it. The -shm file is left out because SQLite rebuilds that index from the log.
    fs::copy_file(file, copyDir / "prefs.sqlite");
    fs::copy_file(file.string() + "-wal", copyDir / "prefs.sqlite-wal");
    auto copy = openQuiet(copyDir / "prefs.sqlite");
    EXPECT_EQ(copy->allInts(), (std::map<std::string, int32_t>{{"level3", 1}, {"money", 7}, {"skin2", 1}}));
    EXPECT_EQ(copy->getFloat("scorelv3"), 41.5f);
}

// A quit right after a write (the frame a level finishes, then the window closed): the store closes at once with
// the value in the file and no log left behind, and the next run reads it.
TEST(KvStore, AQuitRightAfterAWriteKeepsIt) {
    TempDir dir;
    const fs::path file = dir.path / "prefs.sqlite";
    for (int round = 0; round < 20; ++round) {
        auto store = openQuiet(file);
        // Each round reads what the one before left: round 0 finds 0 and writes 1, round 19 finds
        // 19 and writes 20.
        EXPECT_EQ(store->getInt("runs"), round);
        EXPECT_TRUE(store->setInt("runs", round + 1));
        // When the last connection closes cleanly, SQLite moves the log into the main file and
        // deletes it. A -wal still present below would mean that the close was cut short.
        store.reset();
        EXPECT_FALSE(fs::exists(file.string() + "-wal")) << "round " << round;
    }
    EXPECT_EQ(openQuiet(file)->getInt("runs"), 20);
}

TEST(KvStore, TransactionCommitsTogetherWhenItReturns) {
    TempDir dir;
    const fs::path file = dir.path / "prefs.sqlite";
    auto store = openQuiet(file);
    sqlite3* other = nullptr;
    // A second connection sees committed data alone, so it can tell pending values from saved ones
    // while the transaction is still open.
    ASSERT_EQ(sqlite3_open(file.c_str(), &other), SQLITE_OK);
    const std::string countSql = "SELECT count(*) FROM kv";
    store->setInt("money", 10);
    store->transaction([&] {
        store->setInt("money", 4);
        store->setInt("skin9", 1);
        EXPECT_EQ(store->getInt("money"), 4) << "reads inside see the pending values";
        // The file holds one row here, money = 10. The pending 4 and the new skin9 row appear
        // together after the commit, when the count becomes 2.
        EXPECT_EQ(rawQuery(other, countSql), "1") << "another connection must not see half of it";
        EXPECT_EQ(rawQuery(other, "SELECT value FROM kv WHERE key='money'"), "10");
    });
    EXPECT_EQ(rawQuery(other, countSql), "2");
    EXPECT_EQ(rawQuery(other, "SELECT value FROM kv WHERE key='money'"), "4");
    sqlite3_close(other);
}

TEST(KvStore, TransactionThatThrowsLeavesNoTrace) {
    TempDir dir;
    const fs::path file = dir.path / "prefs.sqlite";
    {
        auto store = openQuiet(file);
        store->setInt("money", 10);
        store->setInt("skin1", 1);
        // The exception has to come out of transaction() again after the rollback, so the caller
        // learns that nothing was done.
        EXPECT_THROW(store->transaction([&] {
            store->setInt("money", 5);
            store->setInt("skin2", 1);
            store->deleteKey("skin1");
            throw std::runtime_error("purchase refused");
        }),
                     std::runtime_error);
        // These reads come from the same store with no reopening, so the values in memory must
        // have been rolled back along with the file, including the deleted skin1.
        EXPECT_EQ(store->getInt("money"), 10);
        EXPECT_FALSE(store->hasKey("skin2"));
        EXPECT_EQ(store->getInt("skin1"), 1);

        // An inner transaction that throws undoes only itself.
        store->transaction([&] {
            // The outer transaction sets 8; the inner one sets 0, clears everything and throws.
            // Undoing the inner part must return to 8, the outer pending value, and not to the 10
            // from before both.
            store->setInt("money", 8);
            try {
                store->transaction([&] {
                    store->setInt("money", 0);
                    store->clearAll();
                    throw std::runtime_error("inner");
                });
            } catch (const std::runtime_error&) {
            }
            EXPECT_EQ(store->getInt("money"), 8);
            // Written after the inner rollback, this must still commit with the outer transaction,
            // which is why skin4 is in the final map.
            store->setInt("skin4", 1);
        });
        store->setInt("after", 1);  // the store is usable for plain writes afterwards
    }
    auto store = openQuiet(file);
    EXPECT_EQ(store->allInts(),
              (std::map<std::string, int32_t>{{"money", 8}, {"skin1", 1}, {"skin4", 1}, {"after", 1}}));
}

// A disk that can be made full or read-only, wrapped around SQLite's own file system as the default one: the
// store's real code meets the failures a phone's storage gives.
struct FaultyDisk {
    static inline bool full = false;      // every write fails as on a full disk
    static inline bool readOnly = false;  // files open read-only, as on a read-only mount
    static inline sqlite3_vfs* real = nullptr;
    static inline sqlite3_vfs vfs{};
    static inline sqlite3_io_methods io{};

    // SQLite allocates szOsFile bytes per open file and sees the start as an sqlite3_file, so base
    // has to come first. The real file system's own file object lies directly behind it in the
    // same block.
    struct File {
        sqlite3_file base;
        sqlite3_file* inner() { return reinterpret_cast<sqlite3_file*>(this + 1); }
    };
    // Goes from the handle SQLite passes in to the real one behind it. Each forwarding method
    // needs this, as the real methods expect their own object.
    static sqlite3_file* in(sqlite3_file* f) { return reinterpret_cast<File*>(f)->inner(); }

    FaultyDisk() {
        full = readOnly = false;
        // The tables are static and filled once. The real file system is looked up before the
        // wrapper is registered as default; otherwise the lookup would find the wrapper and it
        // would call itself.
        if (!real) {
            real = sqlite3_vfs_find(nullptr);
            // Starting from a copy keeps the real functions for whatever is not replaced below,
            // such as path handling and randomness.
            vfs = *real;
            vfs.zName = "faulty";
            // Room for both objects: the wrapper's header plus whatever the real file system
            // needs.
            vfs.szOsFile = int(sizeof(File)) + real->szOsFile;
            vfs.xOpen = [](sqlite3_vfs*, sqlite3_filename name, sqlite3_file* f, int flags, int* out) {
                // Takes the create flag away together with write access, as SQLite does not allow
                // creating with a read-only open. Opens that did not ask to write pass unchanged.
                if (readOnly && (flags & SQLITE_OPEN_READWRITE))
                    flags = (flags & ~(SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE)) | SQLITE_OPEN_READONLY;
                const int rc = real->xOpen(real, name, in(f), flags, out);
                // SQLite calls xClose on any file whose pMethods is set, even after a failed open,
                // so a failure must leave it null.
                f->pMethods = rc == SQLITE_OK ? &io : nullptr;
                return rc;
            };
            vfs.xDelete = [](sqlite3_vfs*, const char* name, int sync) {
                return readOnly ? SQLITE_IOERR_DELETE : real->xDelete(real, name, sync);
            };
            vfs.xAccess = [](sqlite3_vfs*, const char* name, int what, int* out) {
                const int rc = real->xAccess(real, name, what, out);
                // Answers \"not writable\" in read-only mode, while questions about whether a file
                // exists still get the true answer.
                if (readOnly && what == SQLITE_ACCESS_READWRITE) *out = 0;
                return rc;
            };
            // Tells SQLite how many of the methods exist: the xShm group counts from version 2 and
            // xFetch and xUnfetch from version 3. Connections sharing a WAL file need the xShm
            // group.
            io.iVersion = 3;
            io.xClose = [](sqlite3_file* f) { return in(f)->pMethods->xClose(in(f)); };
            io.xRead = [](sqlite3_file* f, void* b, int n, sqlite3_int64 o) { return in(f)->pMethods->xRead(in(f), b, n, o); };
            // The flag is read at each call, so a test can fill or free the disk under a store
            // that is already open. Reads go on working, as they do on a full disk.
            io.xWrite = [](sqlite3_file* f, const void* b, int n, sqlite3_int64 o) {
                return full ? SQLITE_FULL : in(f)->pMethods->xWrite(in(f), b, n, o);
            };
            io.xTruncate = [](sqlite3_file* f, sqlite3_int64 n) { return in(f)->pMethods->xTruncate(in(f), n); };
            // Syncs fail as well, so data cannot count as durable while the disk is full.
            io.xSync = [](sqlite3_file* f, int fl) { return full ? SQLITE_FULL : in(f)->pMethods->xSync(in(f), fl); };
            io.xFileSize = [](sqlite3_file* f, sqlite3_int64* s) { return in(f)->pMethods->xFileSize(in(f), s); };
            io.xLock = [](sqlite3_file* f, int l) { return in(f)->pMethods->xLock(in(f), l); };
            io.xUnlock = [](sqlite3_file* f, int l) { return in(f)->pMethods->xUnlock(in(f), l); };
            io.xCheckReservedLock = [](sqlite3_file* f, int* r) { return in(f)->pMethods->xCheckReservedLock(in(f), r); };
            io.xFileControl = [](sqlite3_file* f, int op, void* a) { return in(f)->pMethods->xFileControl(in(f), op, a); };
            io.xSectorSize = [](sqlite3_file* f) { return in(f)->pMethods->xSectorSize(in(f)); };
            io.xDeviceCharacteristics = [](sqlite3_file* f) { return in(f)->pMethods->xDeviceCharacteristics(in(f)); };
            io.xShmMap = [](sqlite3_file* f, int r, int sz, int ext, void volatile** p) {
                return in(f)->pMethods->xShmMap(in(f), r, sz, ext, p);
            };
            io.xShmLock = [](sqlite3_file* f, int o, int n, int fl) { return in(f)->pMethods->xShmLock(in(f), o, n, fl); };
            io.xShmBarrier = [](sqlite3_file* f) { in(f)->pMethods->xShmBarrier(in(f)); };
            io.xShmUnmap = [](sqlite3_file* f, int d) { return in(f)->pMethods->xShmUnmap(in(f), d); };
            io.xFetch = [](sqlite3_file* f, sqlite3_int64 o, int n, void** p) { return in(f)->pMethods->xFetch(in(f), o, n, p); };
            io.xUnfetch = [](sqlite3_file* f, sqlite3_int64 o, void* p) { return in(f)->pMethods->xUnfetch(in(f), o, p); };
        }
        // The 1 makes this the default, which is how a store that names no file system ends up
        // using it. Connections opened earlier keep the one they started with.
        sqlite3_vfs_register(&vfs, 1);
    }
    // Clears the shared flags and makes the real file system the default again before removing the
    // wrapper, so later tests in this process get an ordinary disk.
    ~FaultyDisk() {
        full = readOnly = false;
        sqlite3_vfs_register(real, 1);
        sqlite3_vfs_unregister(&vfs);
    }
};

bool anyContains(const std::vector<std::string>& lines, const std::string& part) {
    for (const std::string& l : lines)
        if (l.find(part) != std::string::npos) return true;
    return false;
}

// A full disk mid-session: every write says it was not saved, the values hold for the run, and all of them reach
// the file together as soon as it can be written, even those that never had a later write of their own.
TEST(KvStore, WritesThatFailAreKeptAndWrittenAgainOnceTheFileCanBeWritten) {
    TempDir dir;
    const fs::path file = dir.path / "prefs.sqlite";
    // Declared before the store, so the store opens through it and is destroyed first.
    FaultyDisk disk;
    Logged log;
    auto store = KvStore::open(file, log.sink());
    // With no interval between attempts, each retryPending() below tries at once and the test need
    // not sleep.
    store->setRetryInterval(0);
    ASSERT_TRUE(store->setInt("level1", 1));

    FaultyDisk::full = true;
    EXPECT_FALSE(store->setInt("money", 3));
    EXPECT_FALSE(store->setFloat("scorelv2", 9.5f));
    // A failed commit returns false instead of throwing, and the values stay in memory: money is
    // now 1, replacing the unsaved 3.
    EXPECT_FALSE(store->transaction([&] {
        store->setInt("skin5", 1);
        store->setInt("money", 1);
    }));
    EXPECT_NE(store->lastError().find("full"), std::string::npos) << store->lastError();
    EXPECT_TRUE(anyContains(log.lines, "\"money\"")) << "each failed write is reported with its key";
    EXPECT_TRUE(anyContains(log.lines, "\"scorelv2\""));
    EXPECT_EQ(store->getInt("money"), 1);
    EXPECT_TRUE(store->hasUnsaved());
    const std::string notice = store->takeNotice();
    EXPECT_NE(notice.find("cannot be saved"), std::string::npos) << notice;
    // A retry on a disk that is still full has to fail and keep the values for the next one.
    EXPECT_FALSE(store->retryPending());

    FaultyDisk::full = false;
    // This single retry must write all that is pending: money, skin5 and the float, though none of
    // them is set again.
    EXPECT_TRUE(store->retryPending());
    EXPECT_FALSE(store->hasUnsaved());
    EXPECT_TRUE(store->setInt("sfx", 1));
    store.reset();
    // Money is 1, the last value set, and not the 3 whose own write failed first. level1 was saved
    // before the disk filled up.
    EXPECT_EQ(openQuiet(file)->allInts(),
              (std::map<std::string, int32_t>{{"level1", 1}, {"money", 1}, {"skin5", 1}, {"sfx", 1}}));
}

TEST(KvStore, UnsavedValuesAreWrittenWhenTheRunEnds) {
    TempDir dir;
    const fs::path file = dir.path / "prefs.sqlite";
    FaultyDisk disk;
    {
        auto store = KvStore::open(file, nullptr);
        FaultyDisk::full = true;
        EXPECT_FALSE(store->setInt("money", 7));
        // Deletes report failure in the same way as writes, even for a key that was not there.
        EXPECT_FALSE(store->deleteKey("nothing"));
        // No store call follows before the scope ends, so the 7 read below can have been written
        // only while the store was closing.
        FaultyDisk::full = false;  // space came back; nothing else was written
    }
    EXPECT_EQ(openQuiet(file)->getInt("money"), 7);
}

// Another process holding the lock for a while: a write waits well past a quarter second before it counts as
// unsaved, and what is unsaved is written once the lock is gone.
TEST(KvStore, ALockHeldByAnotherProcessDelaysWritesButLosesNothing) {
    TempDir dir;
    const fs::path file = dir.path / "prefs.sqlite";
    Logged log;
    auto store = KvStore::open(file, log.sink());
    store->setRetryInterval(0);
    store->setInt("money", 10);
    sqlite3* locker = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &locker), SQLITE_OK);
    // IMMEDIATE takes the write lock right away; a plain BEGIN would wait for the first write and
    // block nobody.
    ASSERT_EQ(sqlite3_exec(locker, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    const auto t0 = std::chrono::steady_clock::now();
    EXPECT_FALSE(store->transaction([&] {
        store->setInt("money", 2);
        store->setInt("skin7", 1);
    }));
    // The 50 ms of slack allow for a wait that ends slightly early. The lower bound shows that the
    // store really waited for the lock instead of giving up at the first refusal.
    EXPECT_GE(std::chrono::steady_clock::now() - t0, std::chrono::milliseconds(KvStore::kBusyTimeoutMs - 50));
    EXPECT_GT(KvStore::kBusyTimeoutMs, 250);
    EXPECT_NE(store->lastError().find("locked"), std::string::npos) << store->lastError();
    {
        // Nothing of the transaction reached the file piecemeal.
        sqlite3_exec(locker, "ROLLBACK", nullptr, nullptr, nullptr);
        // Opened after the lock is released but before the retry, so it shows what the failed
        // transaction left in the file: money 10 and no skin7.
        auto other = openQuiet(dir.path / "prefs.sqlite");
        EXPECT_EQ(other->allInts(), (std::map<std::string, int32_t>{{"money", 10}}));
    }
    sqlite3_close(locker);
    // Both pending values go in now, giving money 2 together with skin7.
    EXPECT_TRUE(store->retryPending());
    store.reset();
    EXPECT_EQ(openQuiet(file)->allInts(), (std::map<std::string, int32_t>{{"money", 2}, {"skin7", 1}}));
}

// An intact store on a read-only mount is read (the player keeps every level and the money), and the store keeps
// trying for write access; what changed meanwhile joins the old values.
TEST(KvStore, AStoreThatCannotBeWrittenAtStartIsStillReadAndWrittenLater) {
    TempDir dir;
    const fs::path file = dir.path / "prefs.sqlite";
    {
        auto s = openQuiet(file);
        s->setInt("level3", 1);
        s->setInt("money", 12);
        s->setFloat("scorelv3", 18.25f);
    }
    // Taken after the scope above closed its store, so the bytes include everything written and no
    // log is left beside the file.
    const std::string before = readFile(file);
    FaultyDisk disk;
    // Set before the open, so the store does not get write access at any point until the flag is
    // cleared.
    FaultyDisk::readOnly = true;
    Logged log;
    auto store = KvStore::open(file, log.sink());
    store->setRetryInterval(0);
    EXPECT_EQ(store->getInt("level3"), 1) << (log.lines.empty() ? "" : log.lines[0]);
    EXPECT_EQ(store->getInt("money"), 12);
    EXPECT_EQ(store->getFloat("scorelv3"), 18.25f);
    EXPECT_FALSE(store->persistent());
    EXPECT_NE(store->takeNotice().find("cannot be saved"), std::string::npos);
    // The result says \"not saved\", yet 13 is kept in memory to be written later.
    EXPECT_FALSE(store->setInt("money", 13));
    EXPECT_FALSE(store->retryPending());
    // Neither the open nor the failed attempts may change a byte of the file.
    EXPECT_EQ(readFile(file), before);

    FaultyDisk::readOnly = false;
    EXPECT_TRUE(store->retryPending());
    EXPECT_TRUE(store->persistent());
    store.reset();
    auto again = openQuiet(file);
    // The late write merges with what was read: level3 is the old row, money the new 13 over the
    // old 12. Starting an empty store instead would have lost level3.
    EXPECT_EQ(again->allInts(), (std::map<std::string, int32_t>{{"level3", 1}, {"money", 13}}));
    EXPECT_EQ(again->getFloat("scorelv3"), 18.25f);
}

// A store from a newer version of the game is not ours to judge: it stays where it is, byte for byte, and this
// run uses a temporary store.
TEST(KvStore, AStoreFromANewerVersionIsLeftInPlace) {
    TempDir dir;
    const fs::path file = dir.path / "prefs.sqlite";
    // The temporary store is destroyed at the end of the statement, so the file is closed before
    // it is changed from outside.
    KvStore::open(file, nullptr)->setInt("money", 5);
    rawExec(file, "PRAGMA user_version=2");
    const std::string before = readFile(file);
    Logged log;
    {
        auto store = KvStore::open(file, log.sink());
        EXPECT_FALSE(store->persistent());
        // Reads 0 and not the 5 in the file: nothing is taken over from a layout this code does
        // not know.
        EXPECT_EQ(store->getInt("money"), 0);
        const std::string notice = store->takeNotice();
        EXPECT_NE(notice.find("newer version"), std::string::npos) << notice;
        EXPECT_NE(notice.find(file.string()), std::string::npos) << notice;
        // False because the value is not saved, though the temporary store still answers with it
        // on the next line.
        EXPECT_FALSE(store->setInt("money", 1));
        EXPECT_EQ(store->getInt("money"), 1);
    }
    // Checked after the store has closed, so a write made while closing would show as well.
    EXPECT_EQ(readFile(file), before);
    EXPECT_FALSE(fs::exists(file.string() + ".corrupt-1"));
}

// A -wal left by some other database beside the player's file: the file is judged through a connection that
// changes nothing, and the three files are moved aside exactly as they were.
TEST(KvStore, AStrayLogIsNeverFoldedIntoAFileBeingRejected) {
    TempDir dir;
    const fs::path file = dir.path / "prefs.sqlite";
    {
        auto s = openQuiet(file);
        s->transaction([&] {
            // 300 values of 100 bytes fill several pages, so pages from a foreign log would
            // overwrite real content if they were folded in.
            for (int i = 0; i < 300; ++i) s->setString("k" + std::to_string(i), std::string(100, 'p'));
        });
    }
    // Another program's database, caught with its -wal still there.
    const fs::path other = dir.path / "other.db";
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(other.c_str(), &db), SQLITE_OK);
    // Automatic checkpoints are off, so the new table and its row stay in the log.
    ASSERT_EQ(sqlite3_exec(db, "PRAGMA journal_mode=WAL; PRAGMA wal_autocheckpoint=0; CREATE TABLE notes(t);"
                               "INSERT INTO notes VALUES('x');", nullptr, nullptr, nullptr), SQLITE_OK);
    // Read while the database is still open, because closing it would delete the log.
    const std::string foreignWal = readFile(other.string() + "-wal");
    ASSERT_FALSE(foreignWal.empty());
    sqlite3_close(db);
    // A WAL has checksums of its own but nothing that names its database, so SQLite would take
    // this one as belonging to the file it lies beside.
    writeFile(file.string() + "-wal", foreignWal);
    const std::string original = readFile(file);

    Logged log;
    auto store = KvStore::open(file, log.sink());
    ASSERT_TRUE(anyContains(log.lines, "moved it to")) << (log.lines.empty() ? "" : log.lines[0]);
    const fs::path aside = file.string() + ".corrupt-1";
    // Equal bytes show that the file was judged without a checkpoint, which would have copied
    // pages from the log into it.
    EXPECT_EQ(readFile(aside), original) << "the player's file is kept untouched";
    EXPECT_EQ(readFile(aside.string() + "-wal"), foreignWal);
    EXPECT_NE(store->takeNotice().find(aside.string()), std::string::npos);
}

TEST(KvStore, RowsWithUnexpectedValuesAreSkippedWithAMessage) {
    TempDir dir;
    const fs::path file = dir.path / "prefs.sqlite";
    openQuiet(file)->setInt("money", 10);
    // Four rows are bad: text where kind 0 wants an int, 1099511627776 (2 to the 40th, beyond 32
    // bits), an unknown kind 9, and text where kind 1 wants a float. The last row, ('ok', 1, 0.5),
    // is valid.
    rawExec(file,
            "INSERT INTO kv VALUES('level1', 0, 'one'), ('huge', 0, 1099511627776), ('odd', 9, 1), ('f', 1, 'x'),"
            "('ok', 1, 0.5)");
    Logged log;
    auto store = KvStore::open(file, log.sink());
    // One message covers all four rows. The file itself is sound, so it stays in use and its good
    // rows are loaded.
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_NE(log.lines[0].find(file.string()), std::string::npos) << log.lines[0];
    EXPECT_NE(log.lines[0].find("ignored 4"), std::string::npos) << log.lines[0];
    EXPECT_EQ(store->allInts(), (std::map<std::string, int32_t>{{"money", 10}}));
    EXPECT_EQ(store->allFloats(), (std::map<std::string, float>{{"ok", 0.5f}}));
    EXPECT_FALSE(store->hasKey("odd"));
}

// One kind of file the store must reject. The name becomes part of the test's name, so it may hold
// letters, digits and underscores only; make is a plain function pointer, so its lambda cannot
// capture.
struct BadFile {
    const char* name;
    void (*make)(const fs::path& file);
};

std::string randomBytes(size_t n) {
    // The fixed seed gives the same bytes on every call, so a test can call this again to know
    // what a file held.
    std::mt19937 rng(1234);
    std::string s(n, '\0');
    for (char& c : s) c = static_cast<char>(rng());
    return s;
}

const BadFile kBadFiles[] = {
    {"RandomBytes",
     [](const fs::path& f) {
         // Leftover -wal and -shm files are put there too, so the test sees whether the log moves
         // along with the main file.
         writeFile(f, randomBytes(8192));
         writeFile(fs::path(f.string() + "-wal"), "stale log");
         writeFile(fs::path(f.string() + "-shm"), "stale shm");
     }},
    {"ForeignTable", [](const fs::path& f) { rawExec(f, "CREATE TABLE scores(name TEXT, points INTEGER)"); }},
    {"ForeignAppSameVersion",
     [](const fs::path& f) { rawExec(f, "CREATE TABLE kv(key, kind, value); PRAGMA user_version=1;"); }},
    {"WrongShapeOurVersion",
     [](const fs::path& f) {
         // The store creates the file, so its version number is right. The table that replaces kv
         // lacks the kind column, so checking the version alone would accept it.
         KvStore::open(f, nullptr)->setInt("money", 5);
         rawExec(f, "DROP TABLE kv; CREATE TABLE kv(key TEXT, value)");
     }},
    {"DamagedPage",
     [](const fs::path& f) {
         {
             // The inner scope closes the store before the bytes are changed, so the rows are in
             // the main file and not still in the log.
             auto store = KvStore::open(f, nullptr);
             for (int i = 0; i < 200; ++i) store->setInt("level" + std::to_string(i), i);
         }
         // Opening for both reading and writing keeps the existing content; output alone would
         // empty the file.
         std::fstream io(f, std::ios::in | std::ios::out | std::ios::binary);
         io.seekp(4096 + 16);  // inside the table's first page, past page 1's schema
         // Covers offsets 4112 to 6111, which with 4096-byte pages stays inside the second page
         // and leaves the header and schema readable.
         io << std::string(2000, '\xA5');
     }},
    // Every value still reads; only the quick integrity check sees the damage.
    {"WrongFreelistCount",
     [](const fs::path& f) {
         {
             auto store = KvStore::open(f, nullptr);
             // One transaction saves 2000 separate commits. The values take some 200,000 bytes, so
             // clearing them frees dozens of pages.
             store->transaction([&] {
                 for (int i = 0; i < 2000; ++i) store->setString("k" + std::to_string(i), std::string(100, 'x'));
             });
             store->clearAll();  // leaves a long freelist behind
         }
         std::fstream io(f, std::ios::in | std::ios::out | std::ios::binary);
         io.seekp(36 + 3);  // low byte of the header's freelist page count
         // The count is stored big-endian in four bytes at offset 36, so offset 39 is its low
         // byte. With dozens of pages on the list, a 1 there no longer matches it.
         io.put('\x01');
     }},
};

class KvStoreBadFile : public testing::TestWithParam<BadFile> {};

TEST_P(KvStoreBadFile, IsMovedAsideAndAFreshStoreWorks) {
    TempDir dir;
    const fs::path file = dir.path / "prefs.sqlite";
    GetParam().make(file);
    // Both files are read before the store sees them, to be compared with the copies afterwards.
    // In cases without a log both sides are empty.
    const std::string original = readFile(file);
    const std::string originalWal = readFile(file.string() + "-wal");
    const fs::path aside = file.string() + ".corrupt-1";

    Logged log;
    {
        auto store = KvStore::open(file, log.sink());
        // Exactly one message, and it names both the rejected file and the place it went to.
        ASSERT_EQ(log.lines.size(), 1u);
        EXPECT_NE(log.lines[0].find(file.string() + " is unreadable"), std::string::npos) << log.lines[0];
        EXPECT_NE(log.lines[0].find(aside.string()), std::string::npos) << log.lines[0];
        // Unlike a file from a newer version, a damaged one is replaced by a new store at the same
        // path, so this run can save.
        EXPECT_TRUE(store->persistent());
        EXPECT_NE(store->takeNotice().find(aside.string()), std::string::npos) << "the player is told where it went";
        EXPECT_TRUE(store->allInts().empty());
        EXPECT_EQ(store->getInt("money"), 0);
        store->setInt("money", 1);
    }
    EXPECT_EQ(readFile(aside), original) << "the unreadable file is kept as it was";
    EXPECT_EQ(readFile(aside.string() + "-wal"), originalWal);
    // The 1 was written into the new store, and a quiet reopen shows that this file is valid.
    EXPECT_EQ(openQuiet(file)->getInt("money"), 1);
}

// Runs the test once per table entry and names each run after the entry, so a failure shows which
// damage was missed.
INSTANTIATE_TEST_SUITE_P(Cases, KvStoreBadFile, testing::ValuesIn(kBadFiles),
                         [](const testing::TestParamInfo<BadFile>& info) { return std::string(info.param.name); });

TEST(KvStore, MovingAsideNeverOverwritesAnEarlierCopy) {
    TempDir dir;
    const fs::path file = dir.path / "prefs.sqlite";
    writeFile(file, randomBytes(4096));
    // The unnamed store closes at once. It has moved the first file to .corrupt-1 and left a fresh
    // one, which the next line overwrites with bad content.
    KvStore::open(file, nullptr);
    writeFile(file, "second bad file, long enough to be looked at as a header .......................");
    Logged log;
    KvStore::open(file, log.sink());
    ASSERT_EQ(log.lines.size(), 1u);
    // The number 1 is taken, so the second file must get 2; the check after it confirms that the
    // first copy still has its bytes.
    EXPECT_NE(log.lines[0].find(".corrupt-2"), std::string::npos) << log.lines[0];
    EXPECT_EQ(readFile(file.string() + ".corrupt-1"), randomBytes(4096));
    EXPECT_EQ(readFile(file.string() + ".corrupt-2").substr(0, 6), "second");
}

TEST(KvStore, EmptyFileIsAFreshStoreNotACorruptOne) {
    TempDir dir;
    const fs::path file = dir.path / "prefs.sqlite";
    // SQLite treats a file of zero bytes as a new database, so it is no sign of damage and there
    // is nothing worth keeping aside.
    writeFile(file, "");
    openQuiet(file)->setInt("ff", 1);
    EXPECT_FALSE(fs::exists(file.string() + ".corrupt-1"));
    EXPECT_EQ(openQuiet(file)->getInt("ff"), 1);
}

TEST(KvStore, CreatesFoldersAndAVersionedWalFile) {
    TempDir dir;
    // Neither \"a\" nor \"b\" exists yet, so opening has to create both levels.
    const fs::path file = dir.path / "a" / "b" / "prefs.sqlite";
    auto store = openQuiet(file);
    store->setInt("k", 1);
    store->setFloat("k", 0.5f);
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    EXPECT_EQ(rawQuery(db, "PRAGMA user_version"), std::to_string(KvStore::kSchemaVersion));
    EXPECT_EQ(rawQuery(db, "PRAGMA journal_mode"), "wal");
    // The ordered subquery puts kind 0 before kind 1 in the joined text. typeof shows how SQLite
    // stored each value, an int as integer and a float as real, under the same key.
    EXPECT_EQ(rawQuery(db, "SELECT group_concat(kind || ':' || typeof(value)) FROM (SELECT * FROM kv ORDER BY kind)"),
              "0:integer,1:real");
    sqlite3_close(db);
}

// The data dir is a file: the run goes on from memory, every write says it was not saved (and the log says so for
// each), and once the folder can be made the values are written.
TEST(KvStore, UnopenableLocationRunsFromMemoryAndKeepsTrying) {
    TempDir dir;
    // A plain file stands where a folder is needed, so creating the folder fails whatever rights
    // the user running the test has.
    writeFile(dir.path / "notADir", "x");
    const fs::path file = dir.path / "notADir" / "prefs.sqlite";
    Logged log;
    auto store = KvStore::open(file, log.sink());
    store->setRetryInterval(0);
    // Opening reports the problem once and still returns a store that can be used.
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_NE(log.lines[0].find(file.string()), std::string::npos) << log.lines[0];
    EXPECT_FALSE(store->persistent());
    EXPECT_FALSE(store->transaction([&] { store->setInt("money", 3); }));
    EXPECT_FALSE(store->setFloat("money", 1.5f));
    EXPECT_EQ(store->getInt("money"), 3);
    EXPECT_EQ(store->getFloat("money"), 1.5f);
    EXPECT_FALSE(store->takeNotice().empty());
    // With the file out of the way, the retry can create the folder and the database and write
    // what was held in memory.
    fs::remove(dir.path / "notADir");
    EXPECT_TRUE(store->retryPending());
    store.reset();
    auto again = openQuiet(file);
    // The int and the float share a key, so this also shows that kinds stay apart when values are
    // written late.
    EXPECT_EQ(again->getInt("money"), 3);
    EXPECT_EQ(again->getFloat("money"), 1.5f);
}

TEST(KvStore, DefaultDataDirFollowsXdgThenHome) {
    // A null pointer means the variable is unset, which is a different case from one set to an
    // empty string.
    struct Case {
        const char* xdg;
        const char* home;
        fs::path expected;
    };
    // An absolute XDG_DATA_HOME wins. Empty, relative and unset values all fall back to HOME, and
    // without a usable HOME the result is a folder under the current directory.
    const Case cases[] = {
        {"/x/data", "/home/p", "/x/data/kestrel"},
        {"", "/home/p", "/home/p/.local/share/kestrel"},
        {"relative/dir", "/home/p", "/home/p/.local/share/kestrel"},
        {nullptr, "/home/p", "/home/p/.local/share/kestrel"},
        {nullptr, nullptr, fs::path(".") / "kestrel-data"},
        {nullptr, "", fs::path(".") / "kestrel-data"},
    };
    // Copies the value, because the pointer from getenv may become invalid once setenv changes the
    // variable.
    auto saved = [](const char* n) -> std::optional<std::string> {
        const char* v = std::getenv(n);
        return v ? std::optional<std::string>(v) : std::nullopt;
    };
    const auto savedXdg = saved("XDG_DATA_HOME"), savedHome = saved("HOME");
    auto set = [](const char* n, const char* v) { v ? setenv(n, v, 1) : unsetenv(n); };
    for (const Case& c : cases) {
        set("XDG_DATA_HOME", c.xdg);
        set("HOME", c.home);
        // EXPECT rather than ASSERT, so a failing case does not return early and skip restoring
        // the two variables for later tests.
        EXPECT_EQ(KvStore::defaultDataDir(), c.expected)
            << "XDG_DATA_HOME=" << (c.xdg ? c.xdg : "(unset)") << " HOME=" << (c.home ? c.home : "(unset)");
    }
    set("XDG_DATA_HOME", savedXdg ? savedXdg->c_str() : nullptr);
    set("HOME", savedHome ? savedHome->c_str() : nullptr);
}

}  // namespace
