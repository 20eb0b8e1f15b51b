#pragma once
// Makes a store's commits durable off the thread that made them. The store commits without waiting for the disk
// (WAL, synchronous=NORMAL: the commit is with the operating system, so a killed or crashed game loses nothing);
// this thread then syncs the log file to the disk. Only a power cut in those few milliseconds could take the last
// commit back, and even then the file stays whole (SQLite's log checksums drop a torn tail).
// It syncs the log only, never folds it into the database: a fold would make the store's next commit start the log
// over, which syncs its header in the committing thread. It touches the file only, never the store's values.
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>

namespace ke {

class WalSyncer {
public:
    // `file`: the database; its log is "<file>-wal".
    explicit WalSyncer(const std::filesystem::path& file) : log_(file.string() + "-wal") {}
    WalSyncer(const WalSyncer&) = delete;
    WalSyncer& operator=(const WalSyncer&) = delete;
    // Runs a sync still asked for, then closes its connection.
    ~WalSyncer();

    // After a commit: the thread syncs it soon (started on the first call).
    void request();
    // Blocks until every sync asked for so far has run.
    void waitIdle();
    // Syncs of the log that reached the disk, for tests.
    uint64_t synced() const;

private:
    void run();
    bool syncOnce() const;

    std::string log_;
    std::thread thread_;
    mutable std::mutex mutex_;
    std::condition_variable wake_, idle_;
    uint64_t asked_ = 0, done_ = 0, synced_ = 0;
    bool stop_ = false;
};

}  // namespace ke
