#include "level/deathFlash.hpp"

#include <algorithm>

#include "engine/engine.hpp"
#include "engine/ui/ui_image.hpp"
#include "level/lvMaster.hpp"

namespace kestrel {

void deathFlash::show(float alpha) {
  if (auto* img = gameObject().get<ke::UIImage>()) {
    img->color = color;
    img->color.a = color.a * alpha;
  }
}

void deathFlash::update() {
  ke::Engine& e = engine();
  if (lvMaster* m = master.get()) {
    const ke::GameObject* craft = m->currentplayer.get();
    const bool alive = craft && craft->activeInHierarchy();
    // The craft of this life went off the screen: a death when the respawn has begun (a finish does not start it).
    if (alive_ && !alive && craft == craft_ && m->sequenceRunning("Irespawn") && e.platform().qualityLevel == 0)
      left_ = std::max(seconds, 0.01f);
    craft_ = craft;
    alive_ = alive;
  }
  if (left_ <= 0) return;
  left_ = std::max(0.0f, left_ - e.time().unscaledDeltaTime());
  const float k = left_ / std::max(seconds, 0.01f);
  show(k * k);
}

}  // namespace kestrel
