#include "engine/wal_syncer.hpp"

#include <sqlite3.h>

#include <chrono>

namespace ke {
namespace {
// Another checkpoint (the store's own at close) holds the log for a moment; try again a few times.
constexpr int kBusyTries = 50;
constexpr auto kBusyPause = std::chrono::milliseconds(2);
}  // namespace

WalSyncer::~WalSyncer() {
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    wake_.notify_all();
    if (thread_.joinable()) thread_.join();
}

void WalSyncer::request() {
    {
        std::lock_guard lock(mutex_);
        ++asked_;
        if (!thread_.joinable()) thread_ = std::thread([this] { run(); });
    }
    wake_.notify_one();
}

void WalSyncer::waitIdle() {
    std::unique_lock lock(mutex_);
    idle_.wait(lock, [&] { return done_ >= asked_; });
}

uint64_t WalSyncer::synced() const {
    std::lock_guard lock(mutex_);
    return synced_;
}

bool WalSyncer::syncOnce(sqlite3*& db) {
    if (!db) {
        // No create: a file that went away is not made again here.
        if (sqlite3_open_v2(file_.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
            sqlite3_close_v2(db);
            db = nullptr;
            return false;
        }
        // The store's connection is the one that folds the log away at the end.
        sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
        sqlite3_exec(db, "PRAGMA synchronous=FULL", nullptr, nullptr, nullptr);
    }
    for (int i = 0; i < kBusyTries; ++i) {
        const int rc = sqlite3_wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
        if (rc == SQLITE_OK) return true;
        if ((rc & 0xff) != SQLITE_BUSY && (rc & 0xff) != SQLITE_LOCKED) return false;
        std::this_thread::sleep_for(kBusyPause);
    }
    return false;
}

void WalSyncer::run() {
    sqlite3* db = nullptr;
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [&] { return stop_ || done_ < asked_; });
        if (done_ >= asked_) break;  // stopping with nothing asked
        const uint64_t target = asked_;
        lock.unlock();
        const bool ok = syncOnce(db);
        lock.lock();
        done_ = target;
        if (ok) ++synced_;
        idle_.notify_all();
    }
    lock.unlock();
    sqlite3_close_v2(db);
}

}  // namespace ke
