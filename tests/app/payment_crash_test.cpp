// The end screen pays for newly met objectives in one transaction (the marks, the money, the count). Killed at a
// random moment around that payment, the game must leave all of it or none of it, and never a store moved aside.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <random>
#include <thread>

#include "app/level_check.hpp"
#include "build_paths.hpp"
#include "engine/kv_store.hpp"

namespace {

namespace fs = std::filesystem;

TEST(StoreCrashLoop, AKillDuringTheEndScreenPaymentLeavesAllOfItOrNone) {
  const fs::path assets = KESTREL_ASSETS;
  const kestrel::Proof proof = kestrel::loadProof(kestrel::proofPath(assets, "3"));
  std::mt19937 rng(20261223);
  int whole = 0, none = 0;
  for (int round = 0; round < 8; ++round) {
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      // The child flies level 3 by its proof, says where its store is, then idles on through the end screen.
      close(ready[0]);
      kestrel::LevelRun run(assets, proof.level, proof.seed, proof.fps, proof.prefs);
      size_t next = 0;
      std::vector<ke::Finger> fingers;
      while (run.frame() < proof.frames && !run.finished()) {
        while (next < proof.touches.size() && proof.touches[next].frame <= run.frame()) fingers = proof.touches[next++].fingers;
        run.step(fingers);
      }
      const std::string dir = run.dataDir().string() + "\n";
      if (write(ready[1], dir.data(), dir.size()) < 0) _exit(3);
      run.idle(400);
      _exit(0);
    }
    close(ready[1]);
    std::string dir;
    char c;
    while (read(ready[0], &c, 1) == 1 && c != '\n') dir += c;
    close(ready[0]);
    ASSERT_FALSE(dir.empty()) << "the child did not finish the level";
    // The payment comes 1.5 s of game time after the end zone; idle frames run far faster than that.
    std::this_thread::sleep_for(std::chrono::microseconds(std::uniform_int_distribution<int>(0, 25000)(rng)));
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);

    for (const auto& entry : fs::directory_iterator(dir))
      EXPECT_EQ(entry.path().filename().string().find(".corrupt-"), std::string::npos) << entry.path();
    std::vector<std::string> log;
    auto store = ke::KvStore::open(fs::path(dir) / "prefs.sqlite", [&](const std::string& l) { log.push_back(l); });
    EXPECT_TRUE(log.empty()) << log.front();
    int marks = 0;
    for (int i = 0; i < 3; ++i) marks += store->getInt("level3obj" + std::to_string(i));
    EXPECT_EQ(store->getInt("money"), marks) << "round " << round;
    EXPECT_EQ(store->getInt("objachievednum"), marks) << "round " << round;
    (marks > 0 ? whole : none)++;
    store.reset();
    fs::remove_all(dir);
  }
  std::printf("payment crash loop: %d kills after the payment, %d before it\n", whole, none);
}

}  // namespace
