// The boss gallery's proof is the proof that every attack can be flown: replayed with the level started 0, 1 and 2
// frames later, the craft must meet each of the eight attacks, live through all of them and bring the boss down.
#include <gtest/gtest.h>

#include <set>

#include "build_paths.hpp"
#include "app/level_check.hpp"
#include "engine/anim/animator.hpp"
#include "hazards/BossScript.hpp"

namespace {

using namespace kestrel;

TEST(BossGalleryProof, MeetsEveryAttackAndSurvivesThemWhateverThePhase) {
  const std::filesystem::path assets = KESTREL_ASSETS;
  const Proof p = loadProof(proofPath(assets, "BossGallery"));
  for (int shift : kProofShifts) {
    LevelRun run(assets, p.level, p.seed, p.fps, p.prefs, false, shift);
    ASSERT_TRUE(run.ok()) << run.error();
    std::vector<ke::Finger> held;
    size_t next = 0;
    std::set<std::string> met;
    size_t attacks = 0;
    bool bossSeen = false, bossGone = false;
    for (int64_t f = 0; f < p.frames; ++f) {
      while (next < p.touches.size() && p.touches[next].frame <= f) held = p.touches[next++].fingers;
      if (!run.step(held)) break;
      ke::GameObject* boss = run.engine().world().find("Boss");
      if (!boss || boss->pendingDestroy()) {
        bossGone = bossSeen;
        continue;
      }
      bossSeen = true;
      const BossScript* bs = boss->get<BossScript>();
      ASSERT_NE(bs, nullptr);
      attacks = bs->attacks.size();
      for (const auto& a : bs->attacks)
        if (const ke::Animator* an = a.get(); an && an->isInState("run")) met.insert(an->gameObject().name);
    }
    const RunResult r = run.result();
    EXPECT_TRUE(r.finished) << "started " << shift << " frame(s) later";
    EXPECT_EQ(r.deaths, 0) << "started " << shift << " frame(s) later";
    EXPECT_TRUE(bossGone) << "the boss is brought down, started " << shift << " frame(s) later";
    EXPECT_EQ(attacks, 8u);
    EXPECT_EQ(met.size(), attacks) << "attacks met, started " << shift << " frame(s) later";
  }
}

}  // namespace
