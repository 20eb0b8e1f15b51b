#include "engine/wal_syncer.hpp"

#include <fcntl.h>
#include <unistd.h>

namespace ke {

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

bool WalSyncer::syncOnce() const {
    // Opened afresh each time: the log is removed when the store closes and made again when it opens. A sync
    // through any descriptor of the file writes all of its data out.
    const int fd = ::open(log_.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool ok = ::fdatasync(fd) == 0;
    ::close(fd);
    return ok;
}

void WalSyncer::run() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [&] { return stop_ || done_ < asked_; });
        if (done_ >= asked_) break;  // stopping with nothing asked
        const uint64_t target = asked_;
        lock.unlock();
        const bool ok = syncOnce();
        lock.lock();
        done_ = target;
        if (ok) ++synced_;
        idle_.notify_all();
    }
}

}  // namespace ke
