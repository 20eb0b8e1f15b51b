#include "camera/ScreenEffect.hpp"

namespace kestrel {

void ScreenEffect::DestroyPostProcess() {
  removed_ = true;
  stopAllSequences();
  setEnabled(false);
}

void ScreenEffect::onEnable() {
  if (removed_) setEnabled(false);  // a removed effect stays off
}

}  // namespace kestrel
