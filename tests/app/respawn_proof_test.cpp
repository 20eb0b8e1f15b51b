// Flights from a checkpoint's respawn stored in a proof: read and written back unchanged, malformed ones refused
// with the place, and replayed the way the level checker proves a checkpoint fair.
#include <gtest/gtest.h>

#include <fstream>
#include <unistd.h>

#include "app/level_check.hpp"
#include "build_paths.hpp"
#include "engine/engine.hpp"

namespace {

namespace fs = std::filesystem;

struct ProofFile {
  fs::path path = fs::temp_directory_path() / ("kestrel-proof-" + std::to_string(::getpid()) + ".json");
  ~ProofFile() { fs::remove(path); }
  void write(const std::string& text) { std::ofstream(path) << text; }
};

const char* kHead = R"({"level":"2","levelHash":"fnv1a64:0","frames":100,"touches":[[0,[]],[5,[[0,10,20]]]])";

TEST(RespawnProof, SegmentsRoundTripThroughTheProofFile) {
  ProofFile f;
  f.write(std::string(kHead) + R"(,"respawns":[{"checkpoint":1,"at":40,"frames":90,"madeFor":"fnv1a64:1",)" +
          R"("touches":[[40,[]],[52,[[0,640,396]]],[53,[]]]}]})");
  kestrel::Proof p = kestrel::loadProof(f.path);
  ASSERT_EQ(p.respawns.size(), 1u);
  EXPECT_EQ(p.respawns[0].madeFor, "fnv1a64:1");
  EXPECT_EQ(p.respawns[0].checkpoint, 1);
  EXPECT_EQ(p.respawns[0].at, 40);
  EXPECT_EQ(p.respawns[0].frames, 90);
  ASSERT_EQ(p.respawns[0].touches.size(), 3u);
  EXPECT_EQ(p.respawns[0].touches[1].frame, 52);
  EXPECT_EQ(p.respawns[0].touches[1].fingers[0].position.x, 640);
  kestrel::saveProof(f.path, p);
  kestrel::Proof again = kestrel::loadProof(f.path);
  ASSERT_EQ(again.respawns.size(), 1u);
  EXPECT_EQ(again.respawns[0].touches.size(), 3u);
  EXPECT_EQ(again.touches.size(), p.touches.size());
  EXPECT_EQ(again.respawns[0].madeFor, "fnv1a64:1");
  // A proof without segments has none and writes none.
  f.write(std::string(kHead) + "}");
  EXPECT_TRUE(kestrel::loadProof(f.path).respawns.empty());
}

// A respawn flight belongs to the main flight it was cut from: the digest moves with any touch or the level file.
TEST(RespawnProof, TheFlightDigestFollowsTheMainFlightAndTheLevelFile) {
  ProofFile f;
  f.write(std::string(kHead) + "}");
  const kestrel::Proof p = kestrel::loadProof(f.path);
  const std::string d = kestrel::flightDigest(p);
  EXPECT_EQ(kestrel::flightDigest(p), d);
  kestrel::Proof moved = p;
  moved.touches[1].fingers[0].position.y += 0.5f;
  EXPECT_NE(kestrel::flightDigest(moved), d);
  kestrel::Proof later = p;
  later.touches[1].frame += 1;
  EXPECT_NE(kestrel::flightDigest(later), d);
  kestrel::Proof otherLevel = p;
  otherLevel.levelHash = "fnv1a64:1";
  EXPECT_NE(kestrel::flightDigest(otherLevel), d);
  kestrel::Proof respawned = p;
  respawned.respawns.push_back({});
  EXPECT_EQ(kestrel::flightDigest(respawned), d) << "its own respawn flights are not part of it";
}

TEST(RespawnProof, MalformedSegmentsAreRefusedWithTheirPlace) {
  const struct {
    const char* respawns;
    const char* where;
  } cases[] = {
      {R"({})", "/respawns"},
      {R"([3])", "/respawns/0"},
      {R"([{"checkpoint":"a","at":4,"frames":9,"touches":[]}])", "/respawns/0/checkpoint"},
      {R"([{"checkpoint":-1,"at":4,"frames":9,"touches":[]}])", "/respawns/0/checkpoint"},
      {R"([{"checkpoint":0,"at":0,"frames":9,"touches":[]}])", "/respawns/0/at"},
      {R"([{"checkpoint":0,"at":500,"frames":900,"touches":[]}])", "/respawns/0/at"},  // past the proof's flight
      {R"([{"checkpoint":0,"at":40,"frames":40,"touches":[]}])", "/respawns/0/frames"},
      {R"([{"checkpoint":0,"at":40,"frames":90}])", "/respawns/0/touches"},
      {R"([{"checkpoint":0,"at":40,"frames":90,"touches":[[39,[]]]}])", "/respawns/0/touches/0"},
      {R"([{"checkpoint":0,"at":40,"frames":90,"touches":[[41,[]],[41,[]]]}])", "/respawns/0/touches/1"},
      {R"([{"checkpoint":0,"at":40,"frames":90,"touches":[[41,[[0,1]]]]}])", "/respawns/0/touches/0"},
      {R"([{"checkpoint":0,"at":40,"frames":90,"madeFor":3,"touches":[]}])", "/respawns/0/madeFor"},
  };
  ProofFile f;
  for (const auto& c : cases) {
    f.write(std::string(kHead) + R"(,"respawns":)" + c.respawns + "}");
    try {
      kestrel::loadProof(f.path);
      ADD_FAILURE() << c.respawns << " was accepted";
    } catch (const ke::LoadError& e) {
      EXPECT_EQ(e.jsonPath(), c.where) << c.respawns << ": " << e.what();
    }
  }
}

// Level 2's shipped proof and its flight from the first checkpoint: finished with the forced death the only one.
// The same cut with the fingers lifted after the respawn stays on the death panel, and a kill before any craft is
// flying is refused.
TEST(RespawnProof, AFlightFromTheRespawnFinishesAndAnIdleOneDoesNot) {
  const fs::path assets = KESTREL_ASSETS;
  const kestrel::Proof p = kestrel::loadProof(kestrel::proofPath(assets, "2"));
  ASSERT_FALSE(p.respawns.empty()) << "level 2's proof has its respawn flights";
  const kestrel::RespawnSegment& seg = p.respawns.front();
  kestrel::RunResult r = kestrel::replayRespawn(assets, p, seg);
  EXPECT_TRUE(r.finished) << r.error;
  EXPECT_EQ(r.deaths, 1);

  kestrel::RespawnSegment idle = seg;
  idle.touches = {{seg.at, {}}};
  r = kestrel::replayRespawn(assets, p, idle);
  EXPECT_FALSE(r.finished);
  EXPECT_EQ(r.deaths, 1);

  kestrel::RespawnSegment early = seg;
  early.at = 1;  // the objectives panel is still up: no craft flies yet
  r = kestrel::replayRespawn(assets, p, early);
  EXPECT_FALSE(r.finished);
  EXPECT_NE(r.error.find("no live craft"), std::string::npos) << r.error;
}

}  // namespace
