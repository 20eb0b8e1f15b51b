#include "camera/CameraScript.hpp"

#include "camera/Parallax.hpp"
#include "camera/changeCamerSize.hpp"
#include "camera_fixture.hpp"
#include "engine/physics/box_collider2d.hpp"
#include "engine/physics/rigidbody2d.hpp"
#include "engine/render/camera.hpp"

namespace {

// A camera rig built by hand: camera, kinematic body, four edge zones under the first child, then the script.
struct CameraRigTest : kestrel::testing::EngineFixture {
  ke::GameObject* camObj = nullptr;
  ke::Camera* cam = nullptr;
  ke::Rigidbody2D* camBody = nullptr;
  kestrel::CameraScript* rig = nullptr;
  kestrel::cameraCollider* zone[4] = {};  // top, left, right, bottom
  ke::GameObject* craft = nullptr;
  ke::Rigidbody2D* craftBody = nullptr;
  ke::BoxCollider2D* craftHull = nullptr;

  void SetUp() override {
    EngineFixture::SetUp();
    camObj = e->world().createObject("Main Camera");
    camObj->tag = "MainCamera";
    camObj->setPosition({0, 0, -10});
    cam = camObj->addComponent<ke::Camera>();
    cam->orthographicSize = 5;
    camBody = camObj->addComponent<ke::Rigidbody2D>();
    camBody->bodyType = ke::BodyType::Kinematic;
    camBody->gravityScale = 0;
    auto* zones = e->world().createObject("zones", camObj);
    const char* names[4] = {"top", "left", "right", "bottom"};
    for (int i = 0; i < 4; ++i) zone[i] = e->world().createObject(names[i], zones)->addComponent<kestrel::cameraCollider>();
    rig = camObj->addComponent<kestrel::CameraScript>();
    // The craft: its hull is a child collider, its body on the root.
    craft = e->world().createObject("craft");
    craft->tag = "Player";
    craftBody = craft->addComponent<ke::Rigidbody2D>();
    auto* hull = e->world().createObject("hull", craft);
    hull->tag = "Player";
    craftHull = hull->addComponent<ke::BoxCollider2D>();
    frame();  // first frame: size0 and origin
  }
  // What the physics module does every step the craft's collider sits in a zone.
  void craftIn(int z) { zone[z]->onTriggerStay(*craftHull); }
  void craftOut(int z) { zone[z]->onTriggerExit(*craftHull); }
  void setFingers(int n) {
    std::vector<ke::Finger> f;
    for (int i = 0; i < n; ++i) f.push_back({i, {100.0f + 50 * i, 100}});
    e->input().setFingers(f);
  }
};

}  // namespace

TEST_F(CameraRigTest, EdgeZonesFoundInChildOrder) {
  EXPECT_EQ(rig->up.get(), zone[0]);
  EXPECT_EQ(rig->left.get(), zone[1]);
  EXPECT_EQ(rig->right.get(), zone[2]);
  EXPECT_EQ(rig->down.get(), zone[3]);
  EXPECT_FLOAT_EQ(rig->size0, 5);
  EXPECT_EQ(rig->origin, (ke::Vec3{0, 0, -10}));
}

TEST_F(CameraRigTest, ZoneNotesTheBodyAboveTheCraftsCollider) {
  craftIn(0);
  EXPECT_TRUE(zone[0]->inCollision);
  EXPECT_EQ(zone[0]->player.get(), craftBody);
  craftOut(0);
  EXPECT_FALSE(zone[0]->inCollision);
  EXPECT_EQ(zone[0]->player.get(), craftBody);  // kept after it leaves
  // Only the craft counts.
  auto* rock = e->world().createObject("rock");
  auto* rockHull = rock->addComponent<ke::BoxCollider2D>();
  zone[1]->onTriggerStay(*rockHull);
  EXPECT_FALSE(zone[1]->inCollision);
}

TEST_F(CameraRigTest, FollowsTowardTheZoneSpeed) {
  struct Case {
    int zone;
    ke::Vec2 craftVel;
    ke::Vec2 want;
  } cases[] = {{0, {0, 5}, {0, 6.05f}}, {2, {10, 0}, {11, 0}}, {1, {10, 0}, {9, 0}}, {3, {0, -5}, {0, -6.05f}}};
  for (const Case& c : cases) {
    camBody->setVelocity({0, 0});
    craftBody->setVelocity(c.craftVel);
    craftIn(c.zone);
    rig->launch();
    frame();
    // One frame eases a fifth of the way (rate 10 x the 0.02 s step).
    EXPECT_NEAR(camBody->velocity().x, c.want.x * 0.2f, 1e-4f) << "zone " << c.zone;
    EXPECT_NEAR(camBody->velocity().y, c.want.y * 0.2f, 1e-4f) << "zone " << c.zone;
    frame(80);
    EXPECT_NEAR(camBody->velocity().x, c.want.x, 1e-3f) << "zone " << c.zone;
    EXPECT_NEAR(camBody->velocity().y, c.want.y, 1e-3f) << "zone " << c.zone;
    craftOut(c.zone);
    rig->StopCamera();
    EXPECT_EQ(camBody->velocity(), (ke::Vec2{0, 0}));
  }
}

TEST_F(CameraRigTest, MiddleOfTheScreen) {
  // Never in a zone: horizontal speed kept, vertical speed eased to 0.
  camBody->setVelocity({3, 2});
  rig->launch();
  frame(80);
  EXPECT_NEAR(camBody->velocity().x, 3, 1e-4f);
  EXPECT_NEAR(camBody->velocity().y, 0, 1e-4f);
  // Seen once, then back in the middle: the camera moves with the craft horizontally.
  craftBody->setVelocity({7, 4});
  craftIn(2);
  frame();
  craftOut(2);
  frame(80);
  EXPECT_NEAR(camBody->velocity().x, 7, 1e-3f);
  EXPECT_NEAR(camBody->velocity().y, 0, 1e-3f);
}

TEST_F(CameraRigTest, StoppedCameraDoesNotFollow) {
  craftBody->setVelocity({0, 5});
  craftIn(0);
  frame(10);
  EXPECT_EQ(camBody->velocity(), (ke::Vec2{0, 0}));
}

TEST_F(CameraRigTest, DeadCraftIsSkipped) {
  craftBody->setVelocity({10, 0});
  craftIn(2);
  rig->launch();
  frame(80);
  ke::Vec2 before = camBody->velocity();
  e->destroy(craft);
  frame(80);
  // The zone still says "in" (the leave never came) but its body is gone: the camera keeps its speed.
  EXPECT_NEAR(camBody->velocity().x, before.x, 1e-4f);
}

TEST_F(CameraRigTest, ChangezoomGlidesInSixtyFramesAndStopsShort) {
  rig->changezoom(8);
  EXPECT_FLOAT_EQ(cam->orthographicSize, 5);
  frame();
  EXPECT_NEAR(cam->orthographicSize, 5.05f, 1e-5f);
  frame(58);
  EXPECT_NEAR(cam->orthographicSize, 7.95f, 1e-5f);
  frame(5);
  EXPECT_NEAR(cam->orthographicSize, 7.95f, 1e-5f);
}

TEST_F(CameraRigTest, ZoomWaitsForTheLiftedFingerAndANewTouch) {
  setFingers(1);
  frame();
  rig->cameraZoom(4, 2, -10, 3);
  frame(44);
  EXPECT_NEAR(cam->orthographicSize, 3 + 2.0f / 45, 1e-5f);
  EXPECT_NEAR(camObj->position().x, 4 - 4.0f / 45, 1e-5f);
  frame(30);  // the finger that was down still is: no restore
  EXPECT_NEAR(cam->orthographicSize, 3 + 2.0f / 45, 1e-5f);
  setFingers(0);
  frame(5);
  EXPECT_NEAR(cam->orthographicSize, 3 + 2.0f / 45, 1e-5f);
  setFingers(2);  // two fingers are not a tap
  frame(3);
  EXPECT_NEAR(cam->orthographicSize, 3 + 2.0f / 45, 1e-5f);
  setFingers(0);
  frame(2);
  setFingers(1);
  frame();
  EXPECT_FLOAT_EQ(cam->orthographicSize, 5);
  EXPECT_EQ(camObj->position(), (ke::Vec3{0, 0, -10}));
}

TEST_F(CameraRigTest, ZoomRunsWhileTheGameIsPaused) {
  e->time().timeScale = 0;
  rig->cameraZoom(4, 2, -10, 3);
  frame(45);
  EXPECT_NEAR(cam->orthographicSize, 3 + 2.0f / 45, 1e-5f);
}

TEST_F(CameraRigTest, NextZoomBeforeTheTapStartsFromTheOriginalFraming) {
  rig->cameraZoom(4, 2, -10, 3);
  frame(50);
  rig->cameraZoom(-6, 0, -10, 2);
  // The earlier zoom gave way and put the view back before the new one began.
  EXPECT_FLOAT_EQ(cam->orthographicSize, 5);
  frame(50);
  setFingers(1);
  frame();
  EXPECT_FLOAT_EQ(cam->orthographicSize, 5);
  EXPECT_EQ(camObj->position(), (ke::Vec3{0, 0, -10}));
  setFingers(0);
  frame(3);
  EXPECT_FLOAT_EQ(cam->orthographicSize, 5);  // nothing left to restore anything else
}

TEST_F(CameraRigTest, ResetPosEndsNearZMinusTenAndResetsLayers) {
  auto* layer = e->world().createObject("layer", camObj);
  layer->setLocalPosition({6, 0, 0});
  auto* px = camObj->addComponent<kestrel::Parallax>();
  px->obj = layer;
  px->limdist = 100;
  rig->origin = {2, 1, 0};
  camObj->setPosition({14, -5, 3});
  cam->orthographicSize = 8;
  rig->startResetPos();
  frame(70);
  const ke::Vec3 q{2, 1, -10};
  const ke::Vec3 e60 = (ke::Vec3{14, -5, 3} - q) / 60.0f;
  ke::Vec3 p = camObj->position();
  EXPECT_NEAR(p.x, q.x + e60.x, 1e-4f);
  EXPECT_NEAR(p.y, q.y + e60.y, 1e-4f);
  EXPECT_NEAR(p.z, q.z + e60.z, 1e-4f);
  EXPECT_NEAR(cam->orthographicSize, 5 + 3.0f / 60, 1e-5f);  // size glides back to size0 alongside
  EXPECT_NEAR(layer->localPosition().x, 0.1f, 1e-5f);
}

TEST_F(CameraRigTest, ZoomTriggerGlidesTheRenderingCamera) {
  auto* trig = e->world().createObject("zoomzone")->addComponent<kestrel::changeCamerSize>();
  trig->targetZoom = 7;
  auto* rock = e->world().createObject("rock")->addComponent<ke::BoxCollider2D>();
  trig->onTriggerEnter(*rock);
  frame(60);
  EXPECT_FLOAT_EQ(cam->orthographicSize, 5);
  trig->onTriggerEnter(*craftHull);
  frame(60);
  EXPECT_NEAR(cam->orthographicSize, 7 - 2.0f / 60, 1e-5f);
}
