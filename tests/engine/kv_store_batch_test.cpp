// Several keys written as one (setInts), and the crash injection it is tested with.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/kv_store.hpp"
#include "support/game_fixture.hpp"

namespace {

namespace fs = std::filesystem;

struct TempDir {
  // Process id and test name together keep tests that run at the same time out of each other's
  // folder.
  fs::path dir = fs::temp_directory_path() / ("kv_batch_" + std::to_string(::getpid()) + "_" +
                                              ::testing::UnitTest::GetInstance()->current_test_info()->name());
  TempDir() { fs::remove_all(dir); }
  ~TempDir() { fs::remove_all(dir); }
  fs::path file() const { return dir / "prefs.sqlite"; }
};

TEST(KvStoreBatch, AllKeysOrNoneWhateverStepTheProcessDiesAt) {
  TempDir t;
  int completedAt = -1;
  // Each pass kills the write one step later than the pass before, until a pass finishes with no
  // crash.
  for (int step = 0; step < 20 && completedAt < 0; ++step) {
    fs::remove_all(t.dir);
    {
      auto s = ke::KvStore::open(t.file(), {});
      s->setInts({{"level4obj1", 0}, {"money", 5}, {"objachievednum", 9}});
      int seen = 0;
      bool died = false;
      // The hook returns true at the call whose number equals step: with step 2 the calls give
      // false, false, true. died keeps the last answer, so it stays true as long as no further
      // call follows the crash.
      s->setCrashHook([&](std::string_view) { return died = seen++ == step; });
      s->setInts({{"level4obj1", 1}, {"money", 6}, {"objachievednum", 10}});
      // The run goes on in memory after the "crash"; only the file matters for the next run.
      EXPECT_EQ(s->getInt("money"), 6);
      if (!died) completedAt = step;
    }
    auto next = ke::KvStore::open(t.file(), {});
    const int flag = next->getInt("level4obj1"), money = next->getInt("money"), count = next->getInt("objachievednum");
    // A mix such as flag 1 with money 5 is neither old nor fresh, and means that part of the batch
    // reached the file.
    const bool old = flag == 0 && money == 5 && count == 9, fresh = flag == 1 && money == 6 && count == 10;
    EXPECT_TRUE(old || fresh) << "died at step " << step << ": " << flag << " " << money << " " << count;
  }
  // Steps 0 to 4 each hit one of the five calls, so step 5 is the earliest that can pass
  // uncrashed.
  EXPECT_GE(completedAt, 5) << "begin, three writes and the commit each had their crash";
}

TEST(KvStoreBatch, AfterTheCrashNothingMoreReachesTheFile) {
  TempDir t;
  {
    auto s = ke::KvStore::open(t.file(), {});
    s->setInt("money", 1);
    s->setCrashHook([](std::string_view step) { return step == "skin3"; });
    s->setInt("skin3", 1);
    // Taking the hook away does not bring the file back: the later write of 2 must stay out of it,
    // and the next run reads 1.
    s->setCrashHook({});
    s->setInt("money", 2);
    EXPECT_FALSE(s->persistent());
  }
  auto next = ke::KvStore::open(t.file(), {});
  EXPECT_EQ(next->getInt("money"), 1);
  EXPECT_EQ(next->getInt("skin3"), 0);
}

}  // namespace
