// Scene values a hazard cannot work with are refused at load, naming the file, the place and the reason.
#include <gtest/gtest.h>

#include <string>

#include "support/game_fixture.hpp"

using kestrel::test::GameFixture;

// Each case is loaded as a scene of its own, behind a harmless object "keep". The object under
// test is therefore the second one, and as places count from 0 they all begin with /objects/1. The
// load must fail, and one log line must hold file name, place and reason together.
TEST(HazardLoadErrors, ValuesThatCannotWorkRefuseTheScene) {
  const struct {
    const char* object;
    const char* place;
    const char* reason;
  } cases[] = {
      {R"({"template":"salvo","name":"S","overrides":{".":{"salve":{"points":[]}}}})", "/objects/1",
       "needs at least one muzzle"},
      {R"({"name":"L","components":[{"type":"laserScript"}]})", "/objects/1/components/0",
       "needs a parent object"},
      {R"({"name":"M","components":[{"type":"shootMissile"}]})", "/objects/1/components/0",
       "needs a missile template"},
      {R"({"name":"M","components":[{"type":"shootMissile","missile":"bulletHit"}]})", "/objects/1/components/0",
       "has no missileScript"},
      {R"({"name":"M","components":[{"type":"shootMissile","missile":"noSuchMissile"}]})",
       "/objects/1/components/0/missile", "noSuchMissile"},
      {R"({"template":"turret","name":"T","overrides":{".":{"tourelleScript":{"shootCooldown":0}}}})", "/objects/1",
       "shootCooldown must be above 0"},
      {R"({"name":"T","components":[{"type":"tourelleScript"}]})", "/objects/1/components/0",
       "needs a bullet template"},
      {R"({"name":"B","children":[{"name":"b","components":[{"type":"laserBeam","maxLength":-1}]}]})",
       "/objects/1/children/0/components/0", "maxLength must be above 0"},
  };
  GameFixture g;
  g.boot();
  int k = 0;
  for (const auto& c : cases) {
    // One fixture serves all cases and its log keeps growing, so each scene gets its own name
    // (Bad0, Bad1 and so on) to tell its message from earlier ones.
    const std::string name = "Bad" + std::to_string(k++);
    g.addScene(name, std::string(R"({"format":1,"objects":[{"name":"keep"},)") + c.object + "]}");
    EXPECT_FALSE(g.load(name)) << c.object;
    const std::string log = g.logText();
    // The last mention of the file is the one examined.
    const size_t at = log.rfind(name + ".json");
    ASSERT_NE(at, std::string::npos) << c.object << "\n" << log;
    // With no line break after it, the length comes out huge and substr stops at the end of the
    // log.
    const std::string line = log.substr(at, log.find('\n', at) - at);
    EXPECT_NE(line.find(c.place), std::string::npos) << line;
    EXPECT_NE(line.find(c.reason), std::string::npos) << line;
  }
}
