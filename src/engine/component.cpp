/*
 * Links a component to its surroundings: enable changes go to the object's world, and timed
 * sequences go to the engine's scheduler under an interned name.
 */
#include "engine/component.hpp"

#include "engine/engine.hpp"

namespace ke {

Component::~Component() = default;

Engine& Component::engine() const { return object_->engine(); }

void Component::setEnabled(bool on) {
  if (enabled_ == on) return;
  // Stored before the call, so the world finds the new state.
  enabled_ = on;
  if (object_) object_->world().componentEnabledChanged(this);
}

// Tests live_ rather than enabled_, so it depends on onEnable having run.
bool Component::isActiveAndEnabled() const { return live_ && object_ && object_->activeInHierarchy(); }

void Component::startSequence(Sequence seq, std::string_view name) {
  if (!object_ || object_->destroyed() || !object_->activeInHierarchy()) return;  // inactive objects run none
  engine().scheduler().start(*this, std::move(seq), intern(name));
}

void Component::stopSequence(std::string_view name) { engine().scheduler().stop(*this, intern(name)); }
void Component::stopAllSequences() { engine().scheduler().stopAll(*this); }
bool Component::sequenceRunning(std::string_view name) const { return engine().scheduler().running(*this, intern(name)); }

}  // namespace ke
