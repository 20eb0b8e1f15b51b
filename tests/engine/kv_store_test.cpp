#include "engine/kv_store.hpp"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <bit>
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
        std::string tmpl = (fs::temp_directory_path() / "kv_store_test.XXXXXX").string();
        path = mkdtemp(tmpl.data()) ? fs::path(tmpl) : fs::path();
    }
    ~TempDir() {
        std::error_code ec;
        fs::remove_all(path, ec);
    }
};

struct Logged {
    std::vector<std::string> lines;
    KvStore::Log sink() {
        return [this](const std::string& s) { lines.push_back(s); };
    }
};

std::unique_ptr<KvStore> openQuiet(const fs::path& file) {
    Logged log;
    auto store = KvStore::open(file, log.sink());
    EXPECT_TRUE(log.lines.empty()) << log.lines.front();
    EXPECT_TRUE(store->persistent());
    return store;
}

std::string readFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeFile(const fs::path& p, const std::string& bytes) {
    std::ofstream(p, std::ios::binary | std::ios::trunc) << bytes;
}

// Runs SQL on the file through a connection of its own, as another process would.
void rawExec(const fs::path& file, const std::string& sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    char* err = nullptr;
    EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &err), SQLITE_OK) << (err ? err : "");
    sqlite3_free(err);
    sqlite3_close(db);
}

std::optional<std::string> rawQuery(sqlite3* db, const std::string& sql) {
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr) != SQLITE_OK) return std::nullopt;
    std::optional<std::string> out;
    if (sqlite3_step(stmt) == SQLITE_ROW && sqlite3_column_text(stmt, 0))
        out = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
    sqlite3_finalize(stmt);
    return out;
}

TEST(KvStore, KindsAreKeptApartAndSurviveReopen) {
    TempDir dir;
    const fs::path file = dir.path / "prefs.sqlite";
    {
        auto store = openQuiet(file);
        EXPECT_EQ(store->getInt("money"), 0);
        EXPECT_EQ(store->getFloat("money"), 0.0f);
        EXPECT_EQ(store->getString("money"), "");
        EXPECT_FALSE(store->hasKey("money"));

        store->setInt("both", 7);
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
        store->deleteKey("b");
        EXPECT_FALSE(store->hasKey("b"));
        EXPECT_EQ(store->getFloat("b"), 0.0f);
        store->deleteKey("never-written");
    }
    {
        auto store = openQuiet(file);
        EXPECT_FALSE(store->hasKey("b"));
        EXPECT_EQ(store->getString("b"), "");
        EXPECT_EQ(store->getInt("a"), 1);
        EXPECT_EQ(store->getString("c"), "1");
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
    if (child == 0) {
        close(pipeFds[0]);
        auto store = KvStore::open(file, nullptr);
        store->setInt("money", 42);
        store->setFloat("scorelv5", 31.2f);
        store->transaction([&] {
            store->setInt("money", 12);
            store->setInt("skin3", 1);
        });
        const char done = store->persistent() ? 'y' : 'n';
        if (write(pipeFds[1], &done, 1) != 1) _exit(2);
        for (;;) pause();
    }
    close(pipeFds[1]);
    char done = 0;
    const ssize_t got = read(pipeFds[0], &done, 1);
    close(pipeFds[0]);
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

TEST(KvStore, TransactionCommitsTogetherWhenItReturns) {
    TempDir dir;
    const fs::path file = dir.path / "prefs.sqlite";
    auto store = openQuiet(file);
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &other), SQLITE_OK);
    const std::string countSql = "SELECT count(*) FROM kv";
    store->setInt("money", 10);
    store->transaction([&] {
        store->setInt("money", 4);
        store->setInt("skin9", 1);
        EXPECT_EQ(store->getInt("money"), 4) << "reads inside see the pending values";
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
        EXPECT_THROW(store->transaction([&] {
            store->setInt("money", 5);
            store->setInt("skin2", 1);
            store->deleteKey("skin1");
            throw std::runtime_error("purchase refused");
        }),
                     std::runtime_error);
        EXPECT_EQ(store->getInt("money"), 10);
        EXPECT_FALSE(store->hasKey("skin2"));
        EXPECT_EQ(store->getInt("skin1"), 1);

        // An inner transaction that throws undoes only itself.
        store->transaction([&] {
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
            store->setInt("skin4", 1);
        });
        store->setInt("after", 1);  // the store is usable for plain writes afterwards
    }
    auto store = openQuiet(file);
    EXPECT_EQ(store->allInts(),
              (std::map<std::string, int32_t>{{"money", 8}, {"skin1", 1}, {"skin4", 1}, {"after", 1}}));
}

// Another connection holding the write lock makes our writes fail the way a full or
// read-only disk does: reported once, the values live on in memory.
TEST(KvStore, FailingWritesAreReportedOnceAndKeptInMemory) {
    TempDir dir;
    const fs::path file = dir.path / "prefs.sqlite";
    Logged log;
    auto store = KvStore::open(file, log.sink());
    ASSERT_TRUE(log.lines.empty());
    sqlite3* locker = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &locker), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(locker, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);

    store->setInt("money", 3);
    store->setFloat("scorelv2", 9.5f);
    store->transaction([&] { store->setInt("skin5", 1); });
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_NE(log.lines[0].find(file.string()), std::string::npos) << log.lines[0];
    EXPECT_NE(log.lines[0].find("money"), std::string::npos) << log.lines[0];
    EXPECT_EQ(store->getInt("money"), 3);
    EXPECT_EQ(store->getFloat("scorelv2"), 9.5f);
    EXPECT_EQ(store->getInt("skin5"), 1);

    sqlite3_exec(locker, "ROLLBACK", nullptr, nullptr, nullptr);
    store->setInt("sfx", 1);
    // After a write that succeeded, a new failure is news again.
    ASSERT_EQ(sqlite3_exec(locker, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    store->setInt("music", 1);
    EXPECT_EQ(log.lines.size(), 2u);
    sqlite3_exec(locker, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(locker);
    store.reset();
    store = openQuiet(file);
    EXPECT_EQ(store->allInts(), (std::map<std::string, int32_t>{{"sfx", 1}})) << "the failed writes never reached the file";
}

// A transaction whose start failed must not reach the disk piecemeal once the lock goes away.
TEST(KvStore, FailedTransactionReachesTheFileWholeOrNotAtAll) {
    TempDir dir;
    const fs::path file = dir.path / "prefs.sqlite";
    Logged log;
    auto store = KvStore::open(file, log.sink());
    store->setInt("money", 10);
    sqlite3* locker = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &locker), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(locker, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    store->transaction([&] {
        store->setInt("money", 2);
        sqlite3_exec(locker, "ROLLBACK", nullptr, nullptr, nullptr);
        store->setInt("skin7", 1);
    });
    sqlite3_close(locker);
    EXPECT_EQ(log.lines.size(), 1u);
    EXPECT_EQ(store->getInt("skin7"), 1);
    store.reset();
    EXPECT_EQ(openQuiet(file)->allInts(), (std::map<std::string, int32_t>{{"money", 10}}));
}

TEST(KvStore, RowsWithUnexpectedValuesAreSkippedWithAMessage) {
    TempDir dir;
    const fs::path file = dir.path / "prefs.sqlite";
    openQuiet(file)->setInt("money", 10);
    rawExec(file,
            "INSERT INTO kv VALUES('level1', 0, 'one'), ('huge', 0, 1099511627776), ('odd', 9, 1), ('f', 1, 'x'),"
            "('ok', 1, 0.5)");
    Logged log;
    auto store = KvStore::open(file, log.sink());
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_NE(log.lines[0].find(file.string()), std::string::npos) << log.lines[0];
    EXPECT_NE(log.lines[0].find("ignored 4"), std::string::npos) << log.lines[0];
    EXPECT_EQ(store->allInts(), (std::map<std::string, int32_t>{{"money", 10}}));
    EXPECT_EQ(store->allFloats(), (std::map<std::string, float>{{"ok", 0.5f}}));
    EXPECT_FALSE(store->hasKey("odd"));
}

struct BadFile {
    const char* name;
    void (*make)(const fs::path& file);
};

std::string randomBytes(size_t n) {
    std::mt19937 rng(1234);
    std::string s(n, '\0');
    for (char& c : s) c = static_cast<char>(rng());
    return s;
}

const BadFile kBadFiles[] = {
    {"RandomBytes",
     [](const fs::path& f) {
         writeFile(f, randomBytes(8192));
         writeFile(fs::path(f.string() + "-wal"), "stale log");
         writeFile(fs::path(f.string() + "-shm"), "stale shm");
     }},
    {"ForeignTable", [](const fs::path& f) { rawExec(f, "CREATE TABLE scores(name TEXT, points INTEGER)"); }},
    {"ForeignAppSameVersion",
     [](const fs::path& f) { rawExec(f, "CREATE TABLE kv(key, kind, value); PRAGMA user_version=1;"); }},
    {"NewerSchema",
     [](const fs::path& f) {
         KvStore::open(f, nullptr)->setInt("money", 5);
         rawExec(f, "PRAGMA user_version=2");
     }},
    {"WrongShapeOurVersion",
     [](const fs::path& f) {
         KvStore::open(f, nullptr)->setInt("money", 5);
         rawExec(f, "DROP TABLE kv; CREATE TABLE kv(key TEXT, value)");
     }},
    {"DamagedPage",
     [](const fs::path& f) {
         {
             auto store = KvStore::open(f, nullptr);
             for (int i = 0; i < 200; ++i) store->setInt("level" + std::to_string(i), i);
         }
         std::fstream io(f, std::ios::in | std::ios::out | std::ios::binary);
         io.seekp(4096 + 16);  // inside the table's first page, past page 1's schema
         io << std::string(2000, '\xA5');
     }},
    // Every value still reads; only the quick integrity check sees the damage.
    {"WrongFreelistCount",
     [](const fs::path& f) {
         {
             auto store = KvStore::open(f, nullptr);
             store->transaction([&] {
                 for (int i = 0; i < 2000; ++i) store->setString("k" + std::to_string(i), std::string(100, 'x'));
             });
             store->clearAll();  // leaves a long freelist behind
         }
         std::fstream io(f, std::ios::in | std::ios::out | std::ios::binary);
         io.seekp(36 + 3);  // low byte of the header's freelist page count
         io.put('\x01');
     }},
};

class KvStoreBadFile : public testing::TestWithParam<BadFile> {};

TEST_P(KvStoreBadFile, IsMovedAsideAndAFreshStoreWorks) {
    TempDir dir;
    const fs::path file = dir.path / "prefs.sqlite";
    GetParam().make(file);
    const std::string original = readFile(file);
    const std::string originalWal = readFile(file.string() + "-wal");
    const fs::path aside = file.string() + ".corrupt-1";

    Logged log;
    {
        auto store = KvStore::open(file, log.sink());
        ASSERT_EQ(log.lines.size(), 1u);
        EXPECT_NE(log.lines[0].find(file.string() + " is unreadable"), std::string::npos) << log.lines[0];
        EXPECT_NE(log.lines[0].find(aside.string()), std::string::npos) << log.lines[0];
        EXPECT_TRUE(store->persistent());
        EXPECT_TRUE(store->allInts().empty());
        EXPECT_EQ(store->getInt("money"), 0);
        store->setInt("money", 1);
    }
    EXPECT_EQ(readFile(aside), original) << "the unreadable file is kept as it was";
    EXPECT_EQ(readFile(aside.string() + "-wal"), originalWal);
    EXPECT_EQ(openQuiet(file)->getInt("money"), 1);
}

INSTANTIATE_TEST_SUITE_P(Cases, KvStoreBadFile, testing::ValuesIn(kBadFiles),
                         [](const testing::TestParamInfo<BadFile>& info) { return std::string(info.param.name); });

TEST(KvStore, MovingAsideNeverOverwritesAnEarlierCopy) {
    TempDir dir;
    const fs::path file = dir.path / "prefs.sqlite";
    writeFile(file, randomBytes(4096));
    KvStore::open(file, nullptr);
    writeFile(file, "second bad file, long enough to be looked at as a header .......................");
    Logged log;
    KvStore::open(file, log.sink());
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_NE(log.lines[0].find(".corrupt-2"), std::string::npos) << log.lines[0];
    EXPECT_EQ(readFile(file.string() + ".corrupt-1"), randomBytes(4096));
    EXPECT_EQ(readFile(file.string() + ".corrupt-2").substr(0, 6), "second");
}

TEST(KvStore, EmptyFileIsAFreshStoreNotACorruptOne) {
    TempDir dir;
    const fs::path file = dir.path / "prefs.sqlite";
    writeFile(file, "");
    openQuiet(file)->setInt("ff", 1);
    EXPECT_FALSE(fs::exists(file.string() + ".corrupt-1"));
    EXPECT_EQ(openQuiet(file)->getInt("ff"), 1);
}

TEST(KvStore, CreatesFoldersAndAVersionedWalFile) {
    TempDir dir;
    const fs::path file = dir.path / "a" / "b" / "prefs.sqlite";
    auto store = openQuiet(file);
    store->setInt("k", 1);
    store->setFloat("k", 0.5f);
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    EXPECT_EQ(rawQuery(db, "PRAGMA user_version"), std::to_string(KvStore::kSchemaVersion));
    EXPECT_EQ(rawQuery(db, "PRAGMA journal_mode"), "wal");
    EXPECT_EQ(rawQuery(db, "SELECT group_concat(kind || ':' || typeof(value)) FROM (SELECT * FROM kv ORDER BY kind)"),
              "0:integer,1:real");
    sqlite3_close(db);
}

TEST(KvStore, UnopenableLocationRunsFromMemory) {
    TempDir dir;
    writeFile(dir.path / "notADir", "x");
    const fs::path file = dir.path / "notADir" / "prefs.sqlite";
    Logged log;
    auto store = KvStore::open(file, log.sink());
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_NE(log.lines[0].find(file.string()), std::string::npos) << log.lines[0];
    EXPECT_FALSE(store->persistent());
    store->transaction([&] { store->setInt("money", 3); });
    store->setFloat("money", 1.5f);
    EXPECT_EQ(store->getInt("money"), 3);
    EXPECT_EQ(store->getFloat("money"), 1.5f);
    EXPECT_EQ(log.lines.size(), 1u);
}

TEST(KvStore, DefaultDataDirFollowsXdgThenHome) {
    struct Case {
        const char* xdg;
        const char* home;
        fs::path expected;
    };
    const Case cases[] = {
        {"/x/data", "/home/p", "/x/data/kestrel"},
        {"", "/home/p", "/home/p/.local/share/kestrel"},
        {"relative/dir", "/home/p", "/home/p/.local/share/kestrel"},
        {nullptr, "/home/p", "/home/p/.local/share/kestrel"},
        {nullptr, nullptr, fs::path(".") / "kestrel-data"},
        {nullptr, "", fs::path(".") / "kestrel-data"},
    };
    auto saved = [](const char* n) -> std::optional<std::string> {
        const char* v = std::getenv(n);
        return v ? std::optional<std::string>(v) : std::nullopt;
    };
    const auto savedXdg = saved("XDG_DATA_HOME"), savedHome = saved("HOME");
    auto set = [](const char* n, const char* v) { v ? setenv(n, v, 1) : unsetenv(n); };
    for (const Case& c : cases) {
        set("XDG_DATA_HOME", c.xdg);
        set("HOME", c.home);
        EXPECT_EQ(KvStore::defaultDataDir(), c.expected)
            << "XDG_DATA_HOME=" << (c.xdg ? c.xdg : "(unset)") << " HOME=" << (c.home ? c.home : "(unset)");
    }
    set("XDG_DATA_HOME", savedXdg ? savedXdg->c_str() : nullptr);
    set("HOME", savedHome ? savedHome->c_str() : nullptr);
}

}  // namespace
