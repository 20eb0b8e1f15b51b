/*
 * Detaches the children before moving the parent, because attached children would move with it,
 * then attaches them again. Children at x = 0 and x = 4 put it at 2.
 */
#include "camera/GO_Extensions.hpp"

#include <vector>

#include "engine/game_object.hpp"

namespace kestrel::GO_Extensions {

void CenterOnChildred(ke::GameObject& parent) {
  std::vector<ke::GameObject*> kids = parent.children();  // a copy: detaching edits the list
  if (kids.empty()) return;
  ke::Vec3 sum;
  for (ke::GameObject* c : kids) {
    sum += c->position();
    c->setParent(nullptr, true);
  }
  parent.setPosition(sum / float(kids.size()));
  for (ke::GameObject* c : kids) c->setParent(&parent, true);
}

}  // namespace kestrel::GO_Extensions
