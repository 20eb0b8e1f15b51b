#pragma once
// Makes a store's commits durable off the thread that made them. The store commits without waiting for the disk
// (WAL, synchronous=NORMAL: the commit is with the operating system, so a killed or crashed game loses nothing);
// this thread, on a connection of its own, then checkpoints the log, which syncs the log and the database file.
// Only a power cut in those few milliseconds could take the last commit back, and even then the file stays whole.
// It touches the file only, never the store's values or any game state.
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <mutex>
#include <thread>

struct sqlite3;

namespace ke {

class WalSyncer {
public:
    explicit WalSyncer(std::filesystem::path file) : file_(std::move(file)) {}
    WalSyncer(const WalSyncer&) = delete;
    WalSyncer& operator=(const WalSyncer&) = delete;
    // Runs a sync still asked for, then closes its connection.
    ~WalSyncer();

    // After a commit: the thread syncs it soon (started on the first call).
    void request();
    // Blocks until every sync asked for so far has run.
    void waitIdle();
    // Syncs that reached the disk (a checkpoint that ran), for tests.
    uint64_t synced() const;

private:
    void run();
    bool syncOnce(sqlite3*& db);

    std::filesystem::path file_;
    std::thread thread_;
    mutable std::mutex mutex_;
    std::condition_variable wake_, idle_;
    uint64_t asked_ = 0, done_ = 0, synced_ = 0;
    bool stop_ = false;
};

}  // namespace ke
