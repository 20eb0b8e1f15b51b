#include "player/changeSpawnpoint.hpp"

#include "engine/engine.hpp"
#include "engine/physics/collider2d.hpp"
#include "engine/render/camera.hpp"

namespace kestrel {

namespace {
// The camera rig lives in another library layer; its spawn framing is reached through its data field so the
// checkpoint does not depend on the rig's code. Runs once per checkpoint pass, never per frame.
void moveCameraOrigin(ke::Engine& e, ke::Vec3 p) {
  ke::Camera* cam = ke::Camera::main(e);
  if (!cam) return;
  const ke::ComponentType* rig = e.registry().find("CameraScript");
  if (!rig) return;
  ke::Component* c = cam->gameObject().getComponent(*rig);
  const ke::FieldInfo* f = c ? rig->field("origin") : nullptr;
  if (!f) return;
  ke::LoadContext ctx;
  ctx.engine = &e;
  ctx.file = "changeSpawnpoint";
  f->read(*c, ke::json::array({p.x, p.y, p.z}), ctx);
}
}  // namespace

void changeSpawnpoint::onTriggerEnter(ke::Collider2D& other) {
  if (other.gameObject().tag != "Player") return;
  if (LevelController* m = master.get()) m->moveSpawnPoint(gameObject());
  moveCameraOrigin(engine(), gameObject().position());
}

}  // namespace kestrel
