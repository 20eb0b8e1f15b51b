/*
 * Loads the real camera and background templates through a small generated level and checks that
 * the parts find each other. The fixture copies the templates into the temporary asset folder,
 * registers the component types and adds physics; writeLevel must then run before loadSceneNow.
 * The tests look at the rig's edge zones, the background layers, the removal of post effects in
 * reduced quality, and a particle system that restarts whenever its object is shown.
 */
#include "build_paths.hpp"
#include <filesystem>
#include <fstream>

#include "camera/CameraScript.hpp"
#include "camera/CityMaker.hpp"
#include "camera/GlitchEffect.hpp"
#include "camera/Parallax.hpp"
#include "camera/cameraCollider.hpp"
#include "camera/noPostProcess.hpp"
#include "camera/playPSWhenShown.hpp"
#include "camera/translateTexture.hpp"
#include "camera_fixture.hpp"
#include "engine/particles/particle_system.hpp"
#include "engine/physics/box_collider2d.hpp"
#include "engine/physics/physics2d.hpp"
#include "engine/physics/rigidbody2d.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/post_effect.hpp"

namespace {

struct SceneWiringTest : kestrel::testing::EngineFixture {
  void SetUp() override {
    EngineFixture::SetUp();
    // Called without an error code, copy_file throws when a template cannot be copied, so a
    // missing asset shows up here and not as a puzzling load failure later.
    for (const char* t : {"camera", "background_stars", "background_grid", "background_city"})
      std::filesystem::copy_file(std::filesystem::path(KESTREL_ASSETS) / "templates" / (std::string(t) + ".json"),
                                 dir / "templates" / (std::string(t) + ".json"));
    // Scene files name components by type, so the types have to be registered before a level is
    // loaded.
    ke::registerEngineComponents(e->registry());
    auto& r = e->registry();
    r.add<kestrel::CameraScript>();
    r.add<kestrel::cameraCollider>();
    r.add<kestrel::Parallax>();
    r.add<kestrel::noPostProcess>();
    r.add<kestrel::GlitchEffect>();
    r.add<kestrel::translateTexture>();
    r.add<kestrel::CityMaker>();
    r.add<kestrel::playPSWhenShown>();
    e->addModule(std::make_unique<ke::Physics2D>(*e));
  }
  // Writes a build list with the single scene L and the scene itself. The chosen template is
  // spliced between two raw strings, but the child is always named Background, so the Parallax
  // paths stay the same for each background. Both streams are temporaries that close at the end of
  // their statement, so the files are complete when the level loads.
  void writeLevel(const std::string& background) {
    std::ofstream(dir / "scenes" / "build.json") << R"({"scenes":["L"]})";
    std::ofstream(dir / "scenes" / "L.json") << R"({"format":1,"settings":{"gravity":[0,-9.81]},"objects":[
      {"template":"camera","components":[{"type":"GlitchEffect","Glitch":0.3},
        {"type":"Parallax","obj":"Main Camera/Background/Far","speed":0.1,"limdist":6},
        {"type":"Parallax","obj":"Main Camera/Background/Near","speed":0.6,"limdist":6}],
       "children":[{"template":")" + background + R"(","name":"Background"}]}]})";
  }
};

// The pointers are borrowed from the camera's component list, so the tests call this again after a
// change instead of keeping an old result.
std::vector<ke::PostEffect*> liveEffects(ke::GameObject& cam) {
  std::vector<ke::PostEffect*> out;
  for (auto& c : cam.components())
    if (c->type().isA(ke::typeOf<ke::PostEffect>()) && c->isActiveAndEnabled()) out.push_back(static_cast<ke::PostEffect*>(c.get()));
  return out;
}

}  // namespace

TEST_F(SceneWiringTest, CameraTemplateWithEachBackgroundLoads) {
  // Each round overwrites L.json and loads it again into the same engine.
  for (const char* bg : {"background_stars", "background_grid", "background_city"}) {
    writeLevel(bg);
    ASSERT_TRUE(e->loadSceneNow("L")) << bg;
    ke::Camera* cam = ke::Camera::main(*e);
    ASSERT_NE(cam, nullptr) << bg;
    ke::GameObject& o = cam->gameObject();
    auto* rb = o.get<ke::Rigidbody2D>();
    ASSERT_NE(rb, nullptr);
    // The level sets gravity to -9.81, so a body that fell freely would drop about 4.9 units in
    // the second simulated below.
    EXPECT_EQ(rb->gravityScale, 0);
    EXPECT_NE(rb->bodyType, ke::BodyType::Dynamic);
    auto* rig = o.get<kestrel::CameraScript>();
    ASSERT_NE(rig, nullptr);
    ASSERT_TRUE(rig->up && rig->left && rig->right && rig->down) << bg;
    // Edge zones are triggers placed toward their own edge of a landscape view.
    auto zoneCentre = [](kestrel::cameraCollider* z) { return z->gameObject().get<ke::BoxCollider2D>()->offset; };
    EXPECT_GT(zoneCentre(rig->up.get()).y, 3);
    EXPECT_LT(zoneCentre(rig->down.get()).y, -3);
    EXPECT_LT(zoneCentre(rig->left.get()).x, -6);
    EXPECT_GT(zoneCentre(rig->right.get()).x, 6);
    EXPECT_TRUE(rig->up->gameObject().get<ke::BoxCollider2D>()->isTrigger);
    ASSERT_NE(o.findChild("Background/Far"), nullptr) << bg;
    ASSERT_NE(o.findChild("Background/Mid"), nullptr) << bg;
    ASSERT_NE(o.findChild("Background/Near"), nullptr) << bg;
    // The camera script looks for its edge zones under the first child, so the level's added
    // Background must come after them.
    EXPECT_EQ(o.child(0)->name, "zones");
    // Falls for nothing: still at z -10 and where it started after a second of physics.
    frame(60);
    EXPECT_NEAR(o.position().y, 0, 1e-4f) << bg;
    EXPECT_FLOAT_EQ(o.position().z, -10) << bg;
  }
}

TEST_F(SceneWiringTest, ReducedQualityLevelStartsWithoutEffects) {
  writeLevel("background_stars");
  ASSERT_TRUE(e->loadSceneNow("L"));
  ke::GameObject& cam = ke::Camera::main(*e)->gameObject();
  // The one live effect is the GlitchEffect that writeLevel puts on the camera; without this check
  // the empty list below would prove little.
  ASSERT_EQ(liveEffects(cam).size(), 1u);
  e->store().setInt("quality", 1);
  // The level's start in that setting, as its controller does it.
  if (e->store().getInt("quality") == 1) e->sendMessage(cam, "DestroyPostProcess", true);
  frame();
  EXPECT_TRUE(liveEffects(cam).empty());
  // A camera with no effect at all still answers, so nothing is logged as missing.
  e->log().drain();
  EXPECT_TRUE(e->sendMessage(cam, "DestroyPostProcess", true));
  EXPECT_TRUE(e->log().drain().empty());
}

TEST_F(SceneWiringTest, PlayPSWhenShownRestartsOnEveryEnable) {
  auto* fx = e->world().createObject("sparks");
  // Hidden before the components are added, so the first setActive(true) below is already a real
  // switch from hidden to shown.
  fx->setActive(false);
  auto* ps = fx->addComponent<ke::ParticleSystem>();
  // With playOnAwake off, the system does not start by itself, so the playing seen below comes
  // from playPSWhenShown.
  ps->playOnAwake = false;
  fx->addComponent<kestrel::playPSWhenShown>();
  for (int round = 0; round < 3; ++round) {
    fx->setActive(true);
    EXPECT_TRUE(ps->isPlaying()) << round;
    // Thirty frames bring the system to about 0.5 s, so a round that resumed instead of restarting
    // would fail this limit from the second pass on.
    EXPECT_LT(ps->systemTime(), 0.02f) << round;
    frame(30);
    EXPECT_GT(ps->systemTime(), 0.3f) << round;
    fx->setActive(false);
    frame();
  }
}
