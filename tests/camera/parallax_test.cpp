/*
 * Checks that a background layer drifts against its camera's velocity, stops at a distance limit,
 * glides home on resetParallax and stands still at time scale 0. Each test calls build once, sets
 * a velocity or sends the message, then steps frames. The layer is a child of the camera, so its
 * local position shows the drift without the camera's own travel.
 */
#include "camera/Parallax.hpp"

#include "camera_fixture.hpp"
#include "engine/physics/rigidbody2d.hpp"

namespace {

struct ParallaxTest : kestrel::testing::EngineFixture {
  ke::GameObject* cam = nullptr;
  ke::GameObject* layer = nullptr;
  ke::Rigidbody2D* body = nullptr;
  kestrel::Parallax* px = nullptr;
  void build(ke::Vec3 layerAt, float speed, float limdist) {
    cam = e->world().createObject("cam");
    body = cam->addComponent<ke::Rigidbody2D>();
    body->bodyType = ke::BodyType::Kinematic;
    body->gravityScale = 0;
    layer = e->world().createObject("layer", cam);
    layer->setLocalPosition(layerAt);
    px = cam->addComponent<kestrel::Parallax>();
    px->obj = layer;
    px->speed = speed;
    px->limdist = limdist;
  }
};

}  // namespace

TEST_F(ParallaxTest, LayerGivesWayToTheCameraUntilItsLimit) {
  build({0, 0, 0}, 1, 0.5f);
  body->setVelocity({10, 0});
  frame();
  // At speed 1 and 60 frames a second, 10 units/s gives 10/60 a frame, so three frames reach 0.5.
  EXPECT_NEAR(layer->localPosition().x, -10.0f / 60, 1e-4f);
  frame(2);
  EXPECT_NEAR(layer->localPosition().x, -30.0f / 60, 1e-4f);
  // Now at 0.5 = limdist: it stays.
  ke::Vec3 at = layer->localPosition();
  frame(5);
  EXPECT_EQ(layer->localPosition(), at);
}

TEST_F(ParallaxTest, LayerExactlyAtLimitDoesNotMove) {
  build({3, 0, 0}, 1, 3);
  body->setVelocity({-10, 4});
  // Unchecked, ten frames would shift x by about 1.67.
  frame(10);
  EXPECT_EQ(layer->localPosition(), (ke::Vec3{3, 0, 0}));
}

TEST_F(ParallaxTest, ResetGlidesBackInSixtyStepsAndStopsShort) {
  build({6, 0, 0}, 1, 100);
  e->sendMessage(*cam, "resetParallax", true);
  EXPECT_FLOAT_EQ(layer->localPosition().x, 6);  // step 0 leaves it where it was
  frame();
  EXPECT_NEAR(layer->localPosition().x, 5.9f, 1e-5f);
  frame(58);
  // Step 59 of 60 leaves 6 * 1/60 = 0.1.
  EXPECT_NEAR(layer->localPosition().x, 0.1f, 1e-5f);
  frame(10);
  EXPECT_NEAR(layer->localPosition().x, 0.1f, 1e-5f);
  EXPECT_FLOAT_EQ(layer->localPosition().y, 0);
}

TEST_F(ParallaxTest, StandsStillWhileTheGameIsPaused) {
  build({0, 0, 0}, 1, 5);
  body->setVelocity({10, 0});
  e->time().timeScale = 0;
  frame(5);
  EXPECT_EQ(layer->localPosition(), (ke::Vec3{0, 0, 0}));
}
