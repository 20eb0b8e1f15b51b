// The level controller's light pause: the game stops with the top banner shown, and resumes half a real second
// after the resume button.
#include "engine/engine.hpp"
#include "level/lvMaster.hpp"
#include "services/pubmanager.hpp"

namespace kestrel {

void lvMaster::pause() {
  if (pubmanager* p = loaderPub()) p->showtop();
  engine().time().timeScale = 0;
}

void lvMaster::unPause() {
  if (pubmanager* p = loaderPub()) p->hidetop();
  startSequence(unpausenum(), "unpausenum");
}

void lvMaster::hideTopBanner() {
  if (pubmanager* p = loaderPub()) p->hidetop();
}

ke::Sequence lvMaster::unpausenum() {
  co_await ke::realSeconds(0.5f);
  engine().time().timeScale = 1;
}

}  // namespace kestrel
