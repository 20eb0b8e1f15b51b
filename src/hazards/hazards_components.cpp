#include "hazards/hazards_components.hpp"

#include "hazards/RotatingPlat.hpp"
#include "hazards/breakingWall.hpp"
#include "hazards/cubeDisplace.hpp"
#include "hazards/destroyAfterTime.hpp"
#include "hazards/floating.hpp"
#include "hazards/followLine.hpp"
#include "hazards/lineeditor.hpp"
#include "hazards/movingCircularSaw.hpp"
#include "hazards/movingSaw.hpp"
#include "hazards/rdmRotationOnStart.hpp"
#include "hazards/rotate.hpp"

namespace kestrel {

void registerHazardComponents(ke::ComponentRegistry& r) {
  r.add<destroyAfterTime>();
  r.add<movingSaw>();
  r.add<movingCircularSaw>();
  r.add<lineeditor>();
  r.add<followLine>();
  r.add<RotatingPlat>();
  r.add<cubeDisplace>();
  r.add<floating>();
  r.add<rotate>();
  r.add<rdmRotationOnStart>();
  r.add<breakingWall>();
}

}  // namespace kestrel
