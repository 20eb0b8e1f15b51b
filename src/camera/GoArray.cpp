/*
 * Stores offsets in a list parallel to arr, then adds them to this object's current local
 * position, so the set follows wherever this object has moved since.
 */
#include "camera/GoArray.hpp"

#include "engine/game_object.hpp"

namespace kestrel {

void GoArray::awake() {
  pos_.assign(arr.size(), ke::Vec3{});
  ke::Vec3 here = gameObject().localPosition();
  for (size_t i = 0; i < arr.size(); ++i)
    if (ke::GameObject* o = arr[i].get()) pos_[i] = o->localPosition() - here;
}

void GoArray::changepos() {
  ke::Vec3 here = gameObject().localPosition();
  for (size_t i = 0; i < arr.size() && i < pos_.size(); ++i)
    if (ke::GameObject* o = arr[i].get()) o->setLocalPosition(here + pos_[i]);
}

}  // namespace kestrel
