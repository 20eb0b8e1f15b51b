#include "player/changeSpawnpoint.hpp"

#include <algorithm>

#include "engine/audio/audio_source.hpp"
#include "engine/engine.hpp"
#include "engine/physics/box_collider2d.hpp"
#include "engine/physics/collider2d.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/sprite_renderer.hpp"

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

void setFill(ke::GameObject* o, ke::Color c) {
  if (auto* s = o ? o->get<ke::SpriteRenderer>() : nullptr) s->color = c;
}
}  // namespace

// The look's file is read during the load (the engine keeps it), so the level's first frame only copies it.
void changeSpawnpoint::awake() {
  if (look.empty()) return;
  try {
    engine().templateNamed(look);
  } catch (const ke::LoadError&) {
    // start() says what is wrong, when it is used
  }
}

void changeSpawnpoint::start() {
  if (look.empty()) return;
  ke::Engine& e = engine();
  ke::Prefab p = e.templateNamed(look);
  if (!p) {
    e.log().warn("changeSpawnpoint: no template \"" + look + "\" for the look of " + gameObject().path());
    return;
  }
  ke::GameObject* mark = e.instantiate(p, &gameObject());
  if (!mark) return;
  // The flag hangs from the top of the line (the trigger's span), the flash sits in its middle.
  float top = 2, mid = 0;
  if (auto* box = gameObject().get<ke::BoxCollider2D>()) {
    mid = box->offset.y;
    top = box->offset.y + box->size.y * 0.5f;
  }
  mark->setLocalPosition({0, 0, 0});
  flag_ = ke::ObjRef(mark->findChild("Flag"));
  flash_ = ke::ObjRef(mark->findChild("Flash"));
  chime_ = ke::ObjRef(mark->findChild("Chime"));
  if (ke::GameObject* f = flag_.get()) f->setLocalPosition({0, top - 1.2f, 0});
  if (ke::GameObject* f = flash_.get()) {
    f->setLocalPosition({0, mid, 0});
    f->setActive(false);
  }
  setFill(flag_.get(), lit_ ? litColor : unlitColor);
}

void changeSpawnpoint::light() {
  lit_ = true;
  setFill(flag_.get(), litColor);
  if (ke::GameObject* f = flash_.get()) {
    flashLeft_ = std::max(flashSeconds, 0.01f);
    f->setActive(true);
  }
  if (ke::GameObject* c = chime_.get())
    if (auto* a = c->get<ke::AudioSource>()) a->play();
}

void changeSpawnpoint::update() {
  if (flashLeft_ <= 0) return;
  flashLeft_ = std::max(0.0f, flashLeft_ - engine().time().unscaledDeltaTime());
  ke::GameObject* f = flash_.get();
  if (!f) return;
  // A ring of light that grows from the line and fades.
  const float k = 1 - flashLeft_ / std::max(flashSeconds, 0.01f);
  const float s = 1 + 5 * k;
  f->setLocalScale({s, s, 1});
  if (auto* r = f->get<ke::SpriteRenderer>()) r->color.a = 0.7f * (1 - k);
  if (flashLeft_ <= 0) f->setActive(false);
}

void changeSpawnpoint::onTriggerEnter(ke::Collider2D& other) {
  if (other.gameObject().tag != "Player") return;
  if (LevelController* m = master.get()) m->moveSpawnPoint(gameObject());
  moveCameraOrigin(engine(), gameObject().position());
  // Lit by the first pass; a respawn here enters it again and stays quiet.
  if (!lit_) light();
}

}  // namespace kestrel
